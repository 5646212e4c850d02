#include "toolkit/radio_group.h"

#include <QKeyEvent>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), columns_(std::max(1, columns)) {
    // Opaque, so that a group laid over another hides it completely.
    setAutoFillBackground(true);
    for (int i = 0; i < items.size(); ++i) {
        // Exclusive, so that the arrows move the selection among the items
        // and a screen reader names them radio buttons; ShowSelected lets the
        // group have none selected all the same.
        auto* button = new QRadioButton(items[i], this);
        // Tab reaches the group, a click does not take the keyboard from the view.
        button->setFocusPolicy(Qt::TabFocus);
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
    ShowSelected(index);
    if (index == itemIndex_) return;
    itemIndex_ = index;
    if (OnClick) OnClick(this);
}

// Checking one exclusive item unchecks the others. The one checked cannot
// be unchecked while it is exclusive, so for "none" it is made an ordinary
// item for a moment.
void TRadioGroup::ShowSelected(int index) {
    if (index >= 0) return buttons_[index]->setChecked(true);
    for (QRadioButton* b : buttons_) {
        if (!b->isChecked()) continue;
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

QRadioButton* TRadioGroup::TabStop() const {
    if (itemIndex_ >= 0) return buttons_[itemIndex_];
    for (QRadioButton* b : buttons_)
        if (b->isEnabled()) return b;
    return nullptr;
}

// The arrows move among the items; at the group's edge, where there is no
// item to move to, they stay the group's rather than reaching the window,
// whose arrows choose another object.
void TRadioGroup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: event->accept(); break;
        default: QGroupBox::keyPressEvent(event);
    }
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
