// The program against the real engine, headless (no window, no GL): the
// scene starts in both worlds, every body is found, and after some ticks the
// bodies have moved along their circles while the camera flies to them.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>

#include "app/kretsora3dUnit.h"
#include "engine/state_engine.h"
#include "model/body_table.h"
#include "state3d/diagnostics.h"
#include "tests/support/recording_platform.h"
#include "tests/support/run_folder.h"
#include "tests/support/settings_file.h"

namespace {

class LiveTest : public ::testing::TestWithParam<const char*> {
protected:
    // A working folder with the built worlds and the given world line.
    void SetUp() override {
        ASSERT_TRUE(folder_.IsValid());
        ASSERT_TRUE(folder_.LinkWorlds(KRETSORA_RUN_DIR));
        ASSERT_TRUE(folder_.WriteSettings(SettingsFile({{settings::kWorldLine, GetParam()}})));
        STATE3D_testing_set_headless(1);
        form_ = std::make_unique<TKretsoraForm>(&platform_);
        form_->FormPaint(form_.get());
        form_->Timer2->stop();
        form_->Timerfact->stop();
    }
    void TearDown() override {
        form_.reset();
        STATE3D_testing_set_headless(0);
    }

    RunFolder folder_;
    RecordingPlatform platform_;
    std::unique_ptr<TKretsoraForm> form_;
};

TEST_P(LiveTest, BodiesMoveAlongTheirCirclesAndTheCameraFollows) {
    ASSERT_TRUE(SceneStarted);
    ASSERT_EQ(STATE_engine_is_engine_empty(), 0);
    for (int i = 0; i < kBodyCount; ++i) EXPECT_NE(HandleInSequence(i), 0) << "handle " << i;

    std::array<double, kBodyCount> before{};
    for (int r = 0; r < kBodyCount; ++r) before[r] = BodyOrbits[r].Angle;
    double x0, y0, z0;
    STATE_camera_get_location(form_->CameraHandle, &x0, &y0, &z0);

    constexpr int kTicks = 20;
    for (int t = 0; t < kTicks; ++t) form_->Timer2Timer(form_->Timer2);

    for (int r = 0; r < kSunRecord; ++r) {
        const BodyOrbit& body = BodyOrbits[r];
        EXPECT_NEAR(body.Angle, before[r] + 3 * kTicks * 0.01 * body.AngleStep, 1e-9) << "record " << r;
        // The last step placed the body at the angle before its advance.
        const BodyOrbit& centre = OrbitOfBody(Bodies[BodyOfRecord(r)].centre);
        const double a = body.Angle - 0.01 * body.AngleStep;
        // The Sun moves after the planets, by its y radius.
        const bool aroundSun = Bodies[BodyOfRecord(r)].centre == kSun;
        const double dx = body.PosX - centre.PosX;
        const double dy = body.PosY - (centre.PosY - (aroundSun ? centre.RadiusY : 0));
        EXPECT_NEAR(dx, body.RadiusX * std::sin(a), 1e-6) << "record " << r;
        EXPECT_NEAR(dy, body.RadiusY * std::cos(a), 1e-6) << "record " << r;
    }
    double x1, y1, z1;
    STATE_camera_get_location(form_->CameraHandle, &x1, &y1, &z1);
    EXPECT_NE(std::hypot(x1 - x0, y1 - y0), 0.0) << "the camera did not fly";
}

INSTANTIATE_TEST_SUITE_P(Worlds, LiveTest, ::testing::Values("0", "1"),
                         [](const auto& test) { return std::string(test.param[0] == '0' ? "Detailed" : "Light"); });

}  // namespace
