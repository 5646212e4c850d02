// A horizontal track bar with tick marks below it.
//
// A position set from code is clamped to the range and runs no handler; a
// user's move runs OnChange: a drag, a click on the groove, the wheel, and
// the keys of a desktop slider once a click or Tab has given it the focus
// (arrows a step, Page Up / Page Down a page, Home / End the ends).
#pragma once

#include <QSlider>
#include <functional>

class TTrackBar : public QSlider {
public:
    TTrackBar(int minimum, int maximum, int position, QWidget* parent);

    int Position() const { return value(); }
    void SetPosition(int position);  // clamps, runs no handler

    // Moves as a user moves the bar, through the same path as its own keys,
    // wheel and drag: `steps` single steps (negative: towards the minimum),
    // `pages` page steps, or a drag of the handle to `position`. Runs OnChange when the position
    // changes.
    void StepAsUser(int steps);
    void PageAsUser(int pages);
    void DragAsUser(int position);

    // The bar has a tick for every unit of its range; where those would lie
    // closer than a few pixels and merge into a solid band, every n-th is
    // drawn, n the smallest of 1, 2, 5, 10, 20, 50 ... that keeps them apart.
    int DrawnTickInterval() const;

    std::function<void(QObject* sender)> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
};
