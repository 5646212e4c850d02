// The engine's GL objects and its context go when the GUI application ends,
// deleted while the context is still current, whether or not the
// application ran its event loop: afterwards the engine counts no GL object
// live. Each case runs in a process of its own, which must then end at once
// (a driver's threads left running could hold up the exit; the test's
// timeout catches that). Skipped without an OpenGL context.
#include "engine/state_engine.h"
#include "engine/world_names.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/gl_counts.h"
#include "tests/support/gl_test_main.h"
#include "tests/support/gl_window.h"
#include "tests/support/run_folder.h"

namespace {

enum class End { AfterItsEventLoop, WithoutAnEventLoop };

const char* NameOf(End end) { return end == End::AfterItsEventLoop ? "AfterItsEventLoop" : "WithoutAnEventLoop"; }
void PrintTo(End end, std::ostream* out) { *out << NameOf(end); }

class GlExitTest : public ::testing::TestWithParam<End> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.IsValid());
        ASSERT_TRUE(folder_.LinkTextures(KRETSORA_RUN_DIR));
    }

    RunFolder folder_;  // where error.log would go
};

TEST_P(GlExitTest, EveryGlObjectGoesWithTheApplication) {
    QElapsedTimer ending;
    {
        int argc = 1;
        char name[] = "state3d_gl_exit_test";
        char* argv[] = {name, nullptr};
        QGuiApplication app(argc, argv);
        if (STATE_3D_card_use(1) != 0) GTEST_SKIP() << "no OpenGL context";
        {
            QWindow window;
            window.resize(320, 240);
            window.show();
            for (int i = 0; i < 100 && !window.isExposed(); ++i) Pump(20);
            ASSERT_EQ(STATE_engine_load_world(world::kLightWorld, KRETSORA_RUN_DIR, world::kBitmapsFolder, 0), 0);
            const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
            for (int i = 0; i < 6; ++i)
                ASSERT_EQ(STATE_engine_render(static_cast<STATE_window>(window.winId()), camera), 0);
            Pump(100);  // the frames reach the window
            const auto drawing = EngineCounts();
            for (const char* kind : kGlObjectCounts) EXPECT_GT(drawing.at(kind), 0) << kind << " while drawing";
            if (GetParam() == End::AfterItsEventLoop) {
                QTimer::singleShot(0, &app, &QCoreApplication::quit);
                QGuiApplication::exec();
            }
        }
        ending.start();
    }
    std::printf("the application ended in %lld ms\n", static_cast<long long>(ending.elapsed()));
    const auto left = EngineCounts();
    for (const char* kind : kGlObjectCounts) EXPECT_EQ(left.at(kind), 0) << kind << " left after the application";
}

// The context the engine begins making on a thread of its own once the
// application exists (X11) is handed to the GUI thread with its share
// group: a group left on the thread that made it, which ends, would be
// handed to that thread's event loop for deletion, which never runs, and
// stay with the thread's own data for the rest of the process.
TEST(EarlyContext, ComesToTheGuiThreadWithItsShareGroup) {
    int argc = 1;
    char name[] = "state3d_gl_exit_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the early context is made on X11 only";
    QCoreApplication::sendPostedEvents();  // as the program does: the early start begins
    if (STATE_3D_card_use(1) != 0) GTEST_SKIP() << "no OpenGL context";
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    ASSERT_NE(context, nullptr) << "the engine's context is current once it is made";
    EXPECT_EQ(context->thread(), QThread::currentThread());
    EXPECT_EQ(context->shareGroup()->thread(), QThread::currentThread());
}

INSTANTIATE_TEST_SUITE_P(Ends, GlExitTest, ::testing::Values(End::AfterItsEventLoop, End::WithoutAnEventLoop),
                         [](const auto& test) { return std::string(NameOf(test.param)); });

}  // namespace

int main(int argc, char** argv) {
    OffscreenWithoutADisplay();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
