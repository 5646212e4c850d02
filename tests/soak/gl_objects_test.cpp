// The engine's live GL objects and tracks stay flat while the program's
// repeated work goes on: reloading worlds, laying a fresh track on every
// pass, changing the resolution. Counted by the engine itself (its
// statistics line) around real frames in a real window; without an OpenGL
// context every test here is skipped.
#include "engine/state_engine.h"
#include "engine/world_names.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include "tests/support/gl_counts.h"
#include "tests/support/gl_test_main.h"
#include "tests/support/gl_window.h"

namespace {

namespace fs = std::filesystem;


struct Case {
    const char* name;
    std::function<void(std::uintptr_t window)> pass;  // one round of the work, frames included
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::int32_t Camera() { return STATE_camera_get_using_name(world::kCameraName); }

void Frames(std::uintptr_t window, int count, bool show = true) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(STATE_engine_render(window, Camera()), 0);
    if (show) Pump(40);  // the queued frames reach the window
}

void Load(const char* world) {
    ASSERT_EQ(STATE_engine_load_world(world, KRETSORA_RUN_DIR, world::kBitmapsFolder, 0), 0);
}

// The tick's camera work: the old track goes, a two-point one is laid.
void LayTrack() {
    STATE_track_delete_all();
    double points[6] = {0, 0, 1000000, 5000, 5000, 1000000};
    const std::int32_t track = STATE_track_create("track", 0, points, 2);
    ASSERT_NE(track, 0);
    STATE_camera_set_track(Camera(), track);
}

const Case kCases[] = {
    {"ReloadTheLightWorld", [](std::uintptr_t w) { Load(world::kLightWorld); Frames(w, 3); }},
    {"DetailedWorldAndBack",
     [](std::uintptr_t w) {
         Load(world::kDetailedWorld);
         Frames(w, 3);
         Load(world::kLightWorld);
         Frames(w, 3);
     }},
    {"AFreshTrackEveryPass",
     [](std::uintptr_t w) {
         for (int i = 0; i < 60; ++i) {
             LayTrack();
             Frames(w, 1, i % 10 == 9);
         }
     }},
    {"ResolutionBackAndForth",
     [](std::uintptr_t w) {
         STATE_engine_set_resolution(1600, 1200, 32);
         Frames(w, 3);
         STATE_engine_set_resolution(800, 600, 32);
         Frames(w, 3);
     }},
};

// The frame queue has a pool of four frame buffers (a framebuffer and a
// renderbuffer each) and makes one only when frames first outrun the
// renderer, which on a busy machine can happen in any round. So the pool is
// counted apart: every other object must stay flat, and the pool may only
// fill up to its four.
constexpr long kFramePool = 4;

std::map<std::string, long> CountsBesideThePool() {
    auto counts = EngineCounts();
    const long pool = counts.at("frame_pool");
    EXPECT_LE(pool, kFramePool) << "the frame queue's pool grew past its size";
    counts.erase("frame_pool");
    counts.at("framebuffers") -= pool;
    counts.at("renderbuffers") -= pool;
    return counts;
}

class GlObjectsTest : public GlWindowTest<::testing::TestWithParam<Case>> {};

TEST_P(GlObjectsTest, CountsStayFlat) {
    const std::uintptr_t w = Window();
    Load(world::kLightWorld);
    STATE_engine_set_resolution(800, 600, 32);
    LayTrack();
    // The first round makes what is made once (the draw target at each
    // size); from then on every round must leave the counts as it found them.
    GetParam().pass(w);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(EngineCounts().at("frame_pool"), 0) << "frames were drawn, so the pool has a buffer";
    const auto before = CountsBesideThePool();
    ASSERT_GT(before.at("textures"), 0);
    ASSERT_GT(before.at("programs"), 0);
    for (int round = 0; round < 3; ++round) {
        GetParam().pass(w);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(CountsBesideThePool(), before) << "after round " << round + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Work, GlObjectsTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

int main(int argc, char** argv) {
    OffscreenWithoutADisplay();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RunTestsThenQuit(app);
}
