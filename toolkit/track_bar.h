// A horizontal track bar with tick marks below it.
//
// A position set from code is clamped to the range and runs no handler; a
// user's move runs OnChange.
#pragma once

#include <QSlider>
#include <functional>

class TTrackBar : public QSlider {
public:
    TTrackBar(int minimum, int maximum, int position, QWidget* parent);

    int Position() const { return value(); }
    void SetPosition(int position);  // clamps, runs no handler

    std::function<void(QObject* sender)> OnChange;
};
