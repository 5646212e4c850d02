// A fixture for tests that draw with the real engine into a window of their
// own: a fresh working folder (where error.log would go) with the built
// texture folder linked in, the 3D card switched on (or the test skipped
// when no OpenGL context can be made) and a small window on screen.
#pragma once

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/state_engine.h"
#include "engine/world_names.h"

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
        previous_ = std::filesystem::current_path();
        char pattern[] = "/tmp/state3d-gl-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        std::filesystem::create_symlink(std::filesystem::path(KRETSORA_RUN_DIR) / world::kBitmapsFolder,
                                        world::kBitmapsFolder);
        if (STATE_3D_card_use(1) != 0) GTEST_SKIP() << "no OpenGL context";
        window_ = std::make_unique<QWindow>();
        window_->resize(320, 240);
        window_->show();
        for (int i = 0; i < 100 && !window_->isExposed(); ++i) Pump(20);
    }
    void TearDown() override {
        window_.reset();
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::uintptr_t Window() const { return static_cast<std::uintptr_t>(window_->winId()); }

    std::filesystem::path previous_, dir_;
    std::unique_ptr<QWindow> window_;
};
