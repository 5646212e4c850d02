#include "toolkit/radio_group.h"

#include <QRadioButton>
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

// Items fill the columns top to bottom, each column as wide as the next; the
// rows share the height below the caption.
void TRadioGroup::layoutButtons() {
    const int count = ItemCount();
    if (count == 0) return;
    const int rows = (count + columns_ - 1) / columns_;
    const int top = 14, left = 4, bottom = 2;
    const int columnWidth = std::max(1, (width() - left) / columns_);
    const int rowHeight = std::max(1, (height() - top - bottom) / rows);
    for (int i = 0; i < count; ++i) {
        const int column = i / rows, row = i % rows;
        buttons_[i]->setGeometry(left + column * columnWidth, top + row * rowHeight, columnWidth,
                                 std::min(rowHeight, 17));
    }
}
