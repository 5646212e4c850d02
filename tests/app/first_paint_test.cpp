// The first paint: world choice, 3D card set-up, camera, the scene-start
// trigger and the guards against paints that arrive while it is busy.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assets/texts.h"
#include "tests/support/form_fixture.h"
#include "tests/support/settings_file.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"

namespace {

int CountOf(const std::string& name) { return static_cast<int>(rec::Log(name).size()); }

// The engine calls made before the scene start's first one, which places the camera.
std::vector<std::string> FirstPaintCalls() {
    std::vector<std::string> out;
    for (const rec::Call& call : rec::Calls()) {
        if (call.name == "STATE_camera_set_location") break;
        out.push_back(call.str);
    }
    return out;
}

bool SceneStartReached(TKretsoraForm& form) {
    return SceneStarted && form.Button4->isEnabled() && CountOf("STATE_camera_set_location") == 1;
}

// Runs the event loop, and nothing else, until `done` holds; false when it
// does not within a time-out far beyond any retry.
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000) return false;
        QEventLoop loop;  // asleep while nothing happens
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

}  // namespace

struct WorldCase {
    const char* name;
    bool writeFile;
    QByteArray line10;
    int lineCount;
    const char* world;
};

class WorldChoiceTest : public FormTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(WorldChoiceTest, Line10ChoosesTheWorldExactly) {
    const WorldCase& c = GetParam();
    if (c.writeFile) WriteSettings(SettingsFile({{settings::kWorldLine, c.line10.toStdString()}}, c.lineCount));
    StartedForm();
    EXPECT_EQ(rec::Log("STATE_engine_load_world"),
              std::vector<std::string>{"STATE_engine_load_world(\"" + std::string(c.world) + "\",\"\",\"Bitmaps\",0)"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldChoiceTest,
    ::testing::Values(WorldCase{"zero", true, "0", 13, "3DKretsora.wld"},
                      WorldCase{"two_zeros", true, "00", 13, "3DKretsorasmall.wld"},
                      WorldCase{"blank_before", true, " 0", 13, "3DKretsorasmall.wld"},
                      WorldCase{"blank_after", true, "0 ", 13, "3DKretsorasmall.wld"},
                      WorldCase{"one", true, "1", 13, "3DKretsorasmall.wld"},
                      WorldCase{"ten_lines", true, "0", 10, "3DKretsorasmall.wld"},
                      WorldCase{"no_file", false, "", 0, "3DKretsorasmall.wld"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FormTest, FirstPaintSwitchesTheCardOffAndTakesTheCamera) {
    auto& f = StartedForm();
    const std::vector<std::string> expected = {
        "STATE_3D_card_check_hardware_support()",
        "STATE_engine_load_world(\"3DKretsorasmall.wld\",\"\",\"Bitmaps\",0)",
        "STATE_3D_card_use(1)",  // the switch-on whose result is examined
        "STATE_3D_card_use(1)",  // RG3DClick, run by selecting "På"
        "STATE_3D_card_use(0)",
        "STATE_3D_card_use(0)",  // RG3DClick, run by selecting "Av"
        "STATE_engine_set_atmospheric_effect_intensity(0.01)",
        "STATE_camera_get_using_name(\"camera\")",
        "STATE_camera_set_chase_softness(201,0.1)",
        "STATE_camera_set_elasticity(201,0.1)",
    };
    EXPECT_EQ(FirstPaintCalls(), expected);
    EXPECT_EQ(f.FirstPaint, 0);
    EXPECT_EQ(f.CameraHandle, rec::kCamera);
    EXPECT_TRUE(f.RG3D->isEnabled());
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_TRUE(SceneStartReached(f));
}

TEST_F(FormTest, NoHardwareIsToldOnceAndTheSceneStillStarts) {
    rec::Config().hardware = 0;
    auto& f = StartedForm();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].kind, "message");
    EXPECT_EQ(platform.boxes[0].text, QString::fromUtf8(texts::kNoHardware));
    const auto calls = FirstPaintCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "STATE_3D_card_use(1)"), 0);
    EXPECT_EQ(CountOf("STATE_engine_load_world"), 1);
    EXPECT_FALSE(f.RG3D->isEnabled());
    EXPECT_EQ(f.CameraHandle, rec::kCamera);
    EXPECT_TRUE(SceneStartReached(f));
}

TEST_F(FormTest, FailedLoadReportsOnceAndEndsWithoutScene) {
    rec::Config().loadResult = 1;
    auto& f = StartedForm();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].kind, "warning");
    EXPECT_EQ(platform.boxes[0].caption, "Error");
    EXPECT_EQ(platform.boxes[0].text, "Failed to load world, aborting.\r\nLook at error.log to see why");
    EXPECT_EQ(platform.terminations, 1);
    EXPECT_EQ(rec::Log().back(), "STATE_engine_load_world(\"3DKretsorasmall.wld\",\"\",\"Bitmaps\",0)");

    // The paints that still come before the end start nothing.
    rec::ClearLog();
    f.FormPaint(&f);
    f.FormPaint(&f);
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_EQ(platform.boxes.size(), 1u);
    EXPECT_FALSE(SceneStarted);
    EXPECT_FALSE(f.Timer2->isActive());
}

// The card's error box closes without a paint of the main window, as a real
// box does: the scene still starts, with nothing but the event loop running,
// and with the camera, which the first paint did not take.
TEST_F(FormTest, CardFailureIsReportedAndTheSceneStartsAfterTheBox) {
    rec::Config().cardResult = -1;
    auto& f = MakeForm();
    platform.whileOpen = [&] {
        EXPECT_EQ(f.CameraHandle, 0);
        EXPECT_EQ(CountOf("STATE_camera_get_using_name"), 0);
    };
    f.show();
    ASSERT_TRUE(RunUntil([&] { return SceneStarted; })) << "the scene never started: hung";
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].caption, "Error");
    EXPECT_TRUE(platform.boxes[0].text.startsWith("An error occured when try to init 3D accellerator card\r\n"));
    EXPECT_EQ(platform.terminations, 0);
    EXPECT_EQ(CountOf("STATE_engine_set_atmospheric_effect_intensity"), 0);
    EXPECT_EQ(CountOf("STATE_engine_load_world"), 1);  // the initialisation is not repeated
    EXPECT_TRUE(SceneStartReached(f));
    // The camera is taken just before the scene start places it.
    EXPECT_EQ(f.CameraHandle, rec::kCamera);
    const std::vector<std::string> log = rec::Log();
    const auto taken = std::find(log.begin(), log.end(), "STATE_camera_get_using_name(\"camera\")");
    ASSERT_NE(taken, log.end());
    EXPECT_EQ(*(taken + 1), "STATE_camera_set_chase_softness(201,0.1)");
    EXPECT_EQ(*(taken + 2), "STATE_camera_set_elasticity(201,0.1)");
    EXPECT_EQ(rec::Calls()[taken - log.begin() + 3].name, "STATE_camera_set_location");
}

TEST_F(FormTest, PaintAfterTheSceneStartedCallsNothing) {
    auto& f = StartedForm();
    ASSERT_TRUE(SceneStarted);
    rec::ClearLog();
    f.FormPaint(&f);
    f.FormPaint(&f);
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_TRUE(platform.boxes.empty());
}

// A paint delivered while the "no hardware" box is open, before FirstPaint
// becomes 0, must neither repeat the initialisation nor start the scene.
TEST_F(FormTest, PaintUnderTheFirstPaintBoxIsSwallowed) {
    rec::Config().hardware = 0;
    int paintsUnderBox = 0;
    platform.whileOpen = [&] {
        ++paintsUnderBox;
        form->FormPaint(form.get());
        EXPECT_EQ(CountOf("STATE_engine_load_world"), 0);
        EXPECT_EQ(CountOf("STATE_camera_set_location"), 0);
    };
    auto& f = StartedForm();
    EXPECT_EQ(paintsUnderBox, 1);
    EXPECT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(CountOf("STATE_3D_card_check_hardware_support"), 1);
    EXPECT_EQ(CountOf("STATE_engine_load_world"), 1);
    EXPECT_TRUE(SceneStartReached(f));
}

// A paint that arrives while the scene start runs does not start it again.
TEST_F(FormTest, PaintDuringTheSceneStartIsSwallowed) {
    bool painted = false;
    rec::Config().onCall = [&](const rec::Call& call) {
        if (call.name != "STATE_camera_set_location" || painted) return;
        painted = true;
        form->FormPaint(form.get());
    };
    auto& f = StartedForm();
    EXPECT_TRUE(painted);
    EXPECT_TRUE(SceneStartReached(f));
}

// An error inside the scene start is reported, and the scene start is tried
// again by itself: no paint comes when the box closes.
TEST_F(FormTest, SceneStartErrorIsReportedAndRetriedAfterTheBox) {
    bool fail = true;
    rec::Config().onCall = [&](const rec::Call& call) {
        if (call.name == "STATE_camera_set_location" && fail) throw std::runtime_error("engine gone");
    };
    platform.whileOpen = [&] {
        EXPECT_FALSE(SceneStarted);
        fail = false;  // what failed has passed by the time the box is answered
    };
    auto& f = MakeForm();
    f.show();
    ASSERT_TRUE(RunUntil([&] { return SceneStarted; })) << "the scene never started: hung";
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_TRUE(platform.boxes[0].text.contains("engine gone"));
    EXPECT_TRUE(f.Button4->isEnabled());
    EXPECT_EQ(CountOf("STATE_engine_load_world"), 1);
    EXPECT_EQ(CountOf("STATE_camera_set_location"), 2);
    EXPECT_EQ(platform.terminations, 0);
}

// A scene start that fails every time is tried a few times, each reported,
// and then the program ends rather than ask again for ever.
TEST_F(FormTest, SceneStartThatAlwaysFailsIsTriedAFewTimesThenTheProgramEnds) {
    rec::Config().onCall = [&](const rec::Call& call) {
        if (call.name == "STATE_camera_set_location") throw std::runtime_error("engine gone");
    };
    auto& f = MakeForm();
    f.show();
    ASSERT_TRUE(RunUntil([&] { return platform.terminations > 0; })) << "the program never ended: hung";
    EXPECT_EQ(platform.boxes.size(), 3u);
    for (const auto& box : platform.boxes) EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(texts::kSceneStartFailed)));
    EXPECT_EQ(CountOf("STATE_camera_set_location"), 3);
    EXPECT_FALSE(SceneStarted);
    EXPECT_FALSE(f.Timer2->isActive());

    // Paints that still come before the end try nothing more.
    rec::ClearLog();
    f.update();
    QCoreApplication::processEvents();
    f.FormPaint(&f);
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_EQ(platform.boxes.size(), 3u);
    EXPECT_EQ(platform.terminations, 1);
}
