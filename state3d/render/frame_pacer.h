// When each drawn frame goes on screen: the presenter's clock.
//
// The program draws its frames in bursts, three back to back in each 100 ms
// timer event, and on a busy machine an event can come late. Shown as they
// come, frames would bunch up and a late event would leave one long gap.
// Instead frames are shown on a steady clock of slots one average frame
// period apart, and the clock keeps one frame in hand: when a frame is
// shown, the next one should already be waiting, so that an event that comes
// up to a frame period late still finds its slot filled, and a later one
// stretches one gap only by what it is later than that. The clock steers
// itself towards keeping that frame in hand, a little at a time: it runs a
// little slow while too little is in hand, so that the program's lateness
// is taken up over many slots, and a little fast while more is than needed,
// so that frames do not wait longer than they must.
//
// Plain arithmetic on times in milliseconds, so that it can be tested
// without a clock or a screen.
#pragma once

#include <array>
#include <deque>

namespace state3d::render {

class FramePacer {
public:
    // How long before a frame's slot the next frame should have arrived.
    static constexpr double kHandMs = 12.0;
    // Too little in hand lengthens a slot by at most this share of a period.
    static constexpr double kStretch = 0.15;
    // Catching up (too much in hand) shortens a slot by at most this share.
    static constexpr double kCatchUp = 0.05;
    // No frame for this long: the drawing paused; start afresh.
    static constexpr double kPauseMs = 250.0;

    // A frame was drawn and joined the queue at `t`.
    void Arrived(double t);
    // When the oldest waiting frame is due; never before `now`'s clock
    // says so, at once (`now`) after a pause or at the start.
    double Due(double now) const;
    // The oldest frame was shown at `t`. `nextArrival` is when the frame now
    // oldest in the queue arrived, or a negative number when none waits.
    void Shown(double t, double nextArrival);
    // Forget the pace (the picture window changed, frames were dropped).
    void Reset();

private:
    void KeepHand(double hand);

    double period_ = 100.0 / 3;  // the average spacing of arrivals
    bool measured_ = false;
    std::deque<double> arrivals_;
    double lastArrival_ = -1;
    bool running_ = false;  // nextSlot_ holds a slot
    double nextSlot_ = 0;
    // How far ahead of each of the last slots the next frame arrived; the
    // smallest of the last three (one timer event's frames) counts.
    std::array<double, 3> hands_{};
    int handCount_ = 0;
    double emptyHandedAt_ = -1;  // a frame shown with none behind it, at this time
};

}  // namespace state3d::render
