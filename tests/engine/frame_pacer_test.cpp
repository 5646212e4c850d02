// The presenter's clock, on made-up arrival times: when would each frame go
// on screen? Timer events of 100 ms each bring three frames drawn back to
// back; some events come late, as on a busy machine.
#include "state3d/render/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace {

using state3d::render::FramePacer;

constexpr double kTick = 100, kDraw = 9;  // ms between timer events, ms to draw a frame

// Arrival times of the frames of `ticks` timer events; event k comes
// `late(k)` ms after its time.
template <typename Late>
std::vector<double> Arrivals(int ticks, Late late) {
    std::vector<double> at;
    for (int k = 0; k < ticks; ++k)
        for (int f = 1; f <= 3; ++f) at.push_back(k * kTick + late(k) + f * kDraw);
    return at;
}

struct Shown {
    std::vector<double> times;  // when each shown frame went on screen
    std::vector<double> waits;  // how long each had waited
};

// The presenter's loop, event by event: it shows the oldest waiting frame
// when the clock says so, and takes in frames as they arrive; at most four
// wait, as in the presenter's queue.
Shown Present(const std::vector<double>& arrivals) {
    FramePacer pacer;
    std::deque<double> queue;
    Shown out;
    double now = 0;
    size_t next = 0;
    while (next < arrivals.size() || !queue.empty()) {
        const bool arrive = queue.empty() || (next < arrivals.size() &&
                                              arrivals[next] <= std::max(pacer.Due(now), queue.front()));
        if (arrive) {
            now = arrivals[next++];
            pacer.Arrived(now);
            queue.push_back(now);
            if (queue.size() > 4) queue.pop_front();
            continue;
        }
        now = std::max(pacer.Due(now), queue.front());
        out.times.push_back(now);
        out.waits.push_back(now - queue.front());
        queue.pop_front();
        pacer.Shown(now, queue.empty() ? -1 : queue.front());
    }
    return out;
}

// Gaps between frames shown from `from` ms on.
std::vector<double> Gaps(const Shown& shown, double from) {
    std::vector<double> gaps;
    for (size_t i = 1; i < shown.times.size(); ++i)
        if (shown.times[i - 1] >= from) gaps.push_back(shown.times[i] - shown.times[i - 1]);
    return gaps;
}

double Largest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }
double Smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

TEST(FramePacer, FramesDrawnInBurstsAreShownEvenlySpaced) {
    const Shown shown = Present(Arrivals(100, [](int) { return 0.0; }));
    ASSERT_EQ(shown.times.size(), 300u) << "no frame is dropped";
    EXPECT_EQ(shown.times[0], kDraw) << "the first frame is shown as it comes";
    const std::vector<double> gaps = Gaps(shown, 2000);  // settled
    EXPECT_LT(Largest(gaps), 34.5);
    EXPECT_GT(Smallest(gaps), 32.0);
    // Each frame waits for its slot, but never longer than a timer event.
    EXPECT_LT(Largest(shown.waits), kTick);
}

// One frame in hand: an event more than a frame period late still finds its
// first slot filled, and a later one stretches one gap only by what it is
// later than the frame in hand had waited: never by the whole of its delay.
TEST(FramePacer, ALateEventStretchesAGapOnlyByWhatItIsLaterThanTheFrameInHand) {
    for (double late : {10.0, 20.0, 30.0, 45.0, 60.0}) {
        const Shown shown = Present(Arrivals(60, [late](int k) { return k == 40 ? late : 0.0; }));
        const double largest = Largest(Gaps(shown, 2000));
        if (late <= 45) {
            EXPECT_LT(largest, 40.0) << late << " ms late";
        }
        // The clock runs a little slow for a while after a late event.
        EXPECT_LE(largest, std::max(100.0 / 3, late - FramePacer::kHandMs) + 7) << late << " ms late";
        // And the clock settles back to the pace of the events.
        EXPECT_LT(Largest(Gaps(shown, 5000)), 34.5) << late << " ms late";
    }
}

TEST(FramePacer, EventsThatComeAtRandomUpToTwentyMillisecondsLateLeaveNoGapOverForty) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> late(0, 20);
    const Shown shown = Present(Arrivals(300, [&](int) { return late(random); }));
    EXPECT_LE(Largest(Gaps(shown, 2000)), 40.0);
    // Frames wait for their slots at most a timer event and the lateness it
    // has to take up.
    EXPECT_LT(Largest(shown.waits), kTick + 20);
}

TEST(FramePacer, AfterAPauseTheFirstFrameIsShownAsItComes) {
    // Twenty events, a second without frames, twenty more.
    const Shown shown = Present(Arrivals(41, [](int k) { return k >= 20 ? 1000.0 : 0.0; }));
    const auto first = std::find_if(shown.times.begin(), shown.times.end(), [](double t) { return t > 2500; });
    ASSERT_NE(first, shown.times.end());
    EXPECT_EQ(*first, 20 * kTick + 1000 + kDraw);
}

}  // namespace
