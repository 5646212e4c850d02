// The engine's statistics line: what the performance scripts read off it.
#include "state3d/diagnostics.h"
#include "state3d/stats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace state3d::stats;
using namespace std::chrono_literals;

double Field(const std::string& name) {
    std::istringstream fields(STATE3D_stats_line());
    std::string field;
    while (fields >> field)
        if (field.rfind(name + "=", 0) == 0) return std::strtod(field.c_str() + name.size() + 1, nullptr);
    ADD_FAILURE() << "no field " << name;
    return 0;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A frame shown in the middle of drawing one (a waiting frame that was due)
// is showing time, not drawing time: the two add up to the wall time.
TEST(Stats, TimeShowingAFrameInsideDrawingOneIsCountedOnce) {
    const double render0 = Field("render_s"), present0 = Field("present_s");
    const auto start = std::chrono::steady_clock::now();
    {
        const Timed drawing(Work::Render);
        std::this_thread::sleep_for(20ms);
        {
            const Timed showing(Work::Present);
            std::this_thread::sleep_for(30ms);
        }
    }
    const double wall = Seconds(std::chrono::steady_clock::now() - start);
    const double render = Field("render_s") - render0, present = Field("present_s") - present0;
    EXPECT_GE(present, 0.029);
    EXPECT_GE(render, 0.019);
    // The line rounds to milliseconds.
    EXPECT_LE(render + present, wall + 0.002) << "the inner time was counted in both";
}

TEST(Stats, EachLineGivesTheLargestGapBetweenShownFramesSinceTheLineBefore) {
    FramePresented();
    Field("gap_ms");  // composing a line starts the span afresh
    const double presented = Field("presented"), longGaps = Field("gaps_over_50");
    std::this_thread::sleep_for(60ms);
    FramePresented();
    EXPECT_GE(Field("gap_ms"), 59.0);
    EXPECT_EQ(Field("gap_ms"), 0.0) << "no frame since the last line";
    EXPECT_EQ(Field("presented"), presented + 1);
    EXPECT_EQ(Field("gaps_over_50"), longGaps + 1);
}

}  // namespace
