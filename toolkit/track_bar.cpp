#include "toolkit/track_bar.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {
constexpr int kMinTickGap = 5;  // pixels between drawn ticks
}

TTrackBar::TTrackBar(int minimum, int maximum, int position, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(minimum, maximum);
    setValue(std::clamp(position, minimum, maximum));
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setPageStep(std::max(1, (maximum - minimum) / 10));
    setCursor(Qt::PointingHandCursor);
    // A click or Tab gives the bar the keyboard; the wheel works without.
    setFocusPolicy(Qt::StrongFocus);
    // The style draws the tick marks in a shade of the window colour, which
    // on a black panel would be black: the bar keeps a light window colour.
    QPalette light = palette();
    light.setColor(QPalette::Window, QColor(0xd4, 0xd0, 0xc8));
    setPalette(light);
    // Only a user's move reaches the handler; SetPosition blocks the signal.
    connect(this, &QSlider::valueChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
}

void TTrackBar::SetPosition(int position) {
    const QSignalBlocker quiet(this);
    setValue(std::clamp(position, minimum(), maximum()));
}

void TTrackBar::StepAsUser(int steps) {
    const SliderAction action = steps < 0 ? SliderSingleStepSub : SliderSingleStepAdd;
    for (int i = std::abs(steps); i > 0; --i) triggerAction(action);
}

void TTrackBar::PageAsUser(int pages) {
    const SliderAction action = pages < 0 ? SliderPageStepSub : SliderPageStepAdd;
    for (int i = std::abs(pages); i > 0; --i) triggerAction(action);
}

void TTrackBar::DragAsUser(int position) { setSliderPosition(std::clamp(position, minimum(), maximum())); }

int TTrackBar::DrawnTickInterval() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const int span = std::max(1, style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &opt, this));
    const double range = std::max(1, maximum() - minimum());
    const int base = std::max(1, tickInterval());
    for (int scale = 1;; scale *= 10)
        for (int factor : {1, 2, 5}) {
            const int interval = base * factor * scale;
            if (interval * span / range >= kMinTickGap || interval >= range) return interval;
        }
}

// As the slider paints itself, with the tick interval that can be seen.
void TTrackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
    opt.tickInterval = DrawnTickInterval();
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &painter, this);
}
