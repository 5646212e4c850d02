// A titled group of radio buttons with one selected item (or none).
// Tab stops at the selected item, the arrows move the selection; a click
// does not take the keyboard.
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
    // The item Tab stops at: the selected one, or the first enabled one
    // when none is selected; nullptr when none can take the keyboard.
    QRadioButton* TabStop() const;

    std::function<void(QObject* sender)> OnClick;

    int ItemWidthNeeded(int index) const;  // the width that shows the item's whole caption

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();
    void ShowSelected(int index);  // checks the item, or none for -1

    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
    int itemIndex_ = -1;
};
