// A titled group of radio buttons with one selected item (or none).
//
// Setting the item from code clamps it to -1 (none) .. last item and runs the
// click handler at once, but only when the selection changes; a user's click
// on another item does the same, a click on the selected item runs nothing.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

class QRadioButton;

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);

    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);  // clamps; runs OnClick(this) when the selection changes
    int ItemCount() const { return static_cast<int>(buttons_.size()); }
    QString ItemCaption(int index) const;
    QRadioButton* Button(int index) const { return buttons_.at(index); }

    std::function<void(QObject* sender)> OnClick;

    int ItemWidthNeeded(int index) const;  // the width that shows the item's whole caption

private:
    void layoutButtons();
    void resizeEvent(QResizeEvent* event) override;

    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
    int itemIndex_ = -1;
};
