#include "toolkit/radio_group.h"

#include <QRadioButton>
#include <QStyle>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), columns_(std::max(1, columns)) {
    // Opaque, so that a group laid over another hides it completely.
    setAutoFillBackground(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // Exclusivity is ours: the group may have no item selected at all.
        button->setAutoExclusive(false);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QRadioButton::clicked, this, [this, i] {
            // A click on the selected item leaves it selected and runs nothing.
            if (i == itemIndex_) buttons_[i]->setChecked(true);
            else SetItemIndex(i);
        });
        buttons_.push_back(button);
    }
    layoutButtons();
}

QString TRadioGroup::ItemCaption(int index) const {
    return index >= 0 && index < ItemCount() ? buttons_[index]->text() : QString();
}

void TRadioGroup::SetItemIndex(int index) {
    index = std::clamp(index, -1, ItemCount() - 1);
    for (int i = 0; i < ItemCount(); ++i) buttons_[i]->setChecked(i == index);
    if (index == itemIndex_) return;
    itemIndex_ = index;
    if (OnClick) OnClick(this);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    layoutButtons();
}

// The width an item needs to show its whole caption: the round mark, the
// gap after it and the text.
int TRadioGroup::ItemWidthNeeded(int index) const {
    const QRadioButton* b = buttons_.at(index);
    return b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
           b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b) +
           b->fontMetrics().horizontalAdvance(b->text()) + 2;
}

// Items fill the columns top to bottom and the rows share the height below
// the caption. The columns are equally wide; when a caption would not fit
// its column that way, each column is as wide as its widest item and the
// room left over is shared out evenly.
void TRadioGroup::layoutButtons() {
    const int count = ItemCount();
    if (count == 0) return;
    const int rows = (count + columns_ - 1) / columns_;
    const int top = 14, left = 4, bottom = 2;
    const int room = std::max(1, width() - left);
    std::vector<int> widths(columns_, room / columns_), needed(columns_, 0);
    for (int i = 0; i < count; ++i) needed[i / rows] = std::max(needed[i / rows], ItemWidthNeeded(i));
    bool tooNarrow = false;
    for (int c = 0; c < columns_; ++c) tooNarrow |= needed[c] > widths[c];
    if (tooNarrow) {
        int sum = 0;
        for (int n : needed) sum += n;
        const int spare = std::max(0, room - sum) / columns_;
        for (int c = 0; c < columns_; ++c) widths[c] = needed[c] + spare;
    }
    const int rowHeight = std::max(1, (height() - top - bottom) / rows);
    int x = left;
    for (int c = 0; c < columns_; ++c) {
        for (int row = 0; row < rows && c * rows + row < count; ++row)
            buttons_[c * rows + row]->setGeometry(x, top + row * rowHeight, widths[c], std::min(rowHeight, 17));
        x += widths[c];
    }
}
