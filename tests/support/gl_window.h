// A fixture for tests that draw with the real engine into a window of their
// own: a fresh working folder (RunFolder: where error.log would go) with the
// built texture folder linked in, the 3D card switched on (or the test skipped
// when no OpenGL context can be made) and a small window on screen.
#pragma once

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <memory>

#include "engine/state_engine.h"
#include "tests/support/run_folder.h"

// Runs the event loop for `ms`, asleep while nothing happens.
inline void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Base = ::testing::Test>
class GlWindowTest : public Base {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.IsValid());
        ASSERT_TRUE(folder_.LinkTextures(KRETSORA_RUN_DIR));
        if (STATE_3D_card_use(1) != 0) GTEST_SKIP() << "no OpenGL context";
        window_ = std::make_unique<QWindow>();
        window_->resize(320, 240);
        window_->show();
        for (int i = 0; i < 100 && !window_->isExposed(); ++i) Pump(20);
    }
    void TearDown() override { window_.reset(); }
    std::uintptr_t Window() const { return static_cast<std::uintptr_t>(window_->winId()); }

    RunFolder folder_;
    std::unique_ptr<QWindow> window_;
};
