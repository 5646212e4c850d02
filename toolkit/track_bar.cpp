#include "toolkit/track_bar.h"

#include <QSignalBlocker>
#include <algorithm>

TTrackBar::TTrackBar(int minimum, int maximum, int position, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setRange(minimum, maximum);
    setValue(std::clamp(position, minimum, maximum));
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setPageStep(std::max(1, (maximum - minimum) / 10));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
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
