// The settings panel's radio groups and their enabled states.
#include "assets/texts.h"
#include "tests/settings/settings_fixture.h"

namespace {

using PanelTest = SettingsTest;

TEST_F(PanelTest, ResolutionRowsAndFallback) {
    // The quality figure is the pixel count of the mode, for example 1280 * 768 = 983040 for item
    // 4. The row before -1 is 1280x768, so the 1600x1200 expected for -1 cannot be left over from
    // it.
    const struct {
        int item;
        const char* quality;
        const char* resolution;
        double width, height;
    } rows[] = {
        {0, "STATE_engine_set_picture_quality(480000)", "STATE_engine_set_resolution(800,600,16)", 800, 600},
        {1, "STATE_engine_set_picture_quality(786432)", "STATE_engine_set_resolution(1024,768,16)", 1024, 768},
        {2, "STATE_engine_set_picture_quality(1228800)", "STATE_engine_set_resolution(1280,960,16)", 1280, 960},
        {3, "STATE_engine_set_picture_quality(1920000)", "STATE_engine_set_resolution(1600,1200,16)", 1600, 1200},
        {5, "STATE_engine_set_picture_quality(1764000)", "STATE_engine_set_resolution(1680,1050,16)", 1680, 1050},
        {4, "STATE_engine_set_picture_quality(983040)", "STATE_engine_set_resolution(1280,768,16)", 1280, 768},
        // No item selected takes the 1600x1200 row.
        {-1, "STATE_engine_set_picture_quality(1920000)", "STATE_engine_set_resolution(1600,1200,16)", 1600, 1200},
    };
    MakeForm();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        form->RGGFX->SetItemIndex(r.item);
        // Changing the item can already run the handler, so the log is emptied here and holds just
        // the calls of the explicit click below.
        rec::ClearLog();
        form->RGGFXClick(form.get());
        EXPECT_EQ(rec::Log(), (std::vector<std::string>{r.quality, r.resolution}));
        // The Sun, and with it the centre of the planets' orbits, moves to the screen size.
        EXPECT_EQ(OrbitOfBody(kSun).PosX, r.width);
        EXPECT_EQ(OrbitOfBody(kSun).PosY, r.height);
    }
    EXPECT_TRUE(platform.boxes.empty());
}

// The handler sets the quality, then the resolution, then moves the Sun. A throw in the second
// step must leave the first done, skip the third and end in one message box instead of an escaping
// exception.
TEST_F(PanelTest, ResolutionFailureSaysSoAndKeepsWhatWasDone) {
    MakeForm();
    // Differs from the 1280 that item 4 would set, so a move of the Sun would show.
    OrbitOfBody(kSun).PosX = 1024;
    rec::Config().onCall = [](const rec::Call& call) {
        if (call.name == "STATE_engine_set_resolution") throw std::runtime_error("mode refused");
    };
    // No explicit click follows: the change of item runs the handler by itself.
    form->RGGFX->SetItemIndex(4);
    rec::Config().onCall = nullptr;
    EXPECT_EQ(rec::Log("STATE_engine_set_picture_quality").size(), 1u);
    EXPECT_EQ(OrbitOfBody(kSun).PosX, 1024);  // not reached
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, QString::fromUtf8(texts::kResolutionError));
}

TEST_F(PanelTest, HardwareSunAndLightChoices) {
    MakeForm();
    const struct {
        const char* name;
        TRadioGroup* group;
        int item;
        std::vector<std::string> calls;
        int atmos;       // RGAtmos item afterwards
        // The light and shadow rows expect no engine call; their handler shows its work through
        // LightingOn alone.
        int lightingOn;  // 7: left alone
    } cases[] = {
        {"3D on", form->RG3D, 0, {"STATE_3D_card_use(1)"}, 0, 7},
        {"3D off turns the atmospheres off", form->RG3D, 1, {"STATE_3D_card_use(0)"}, 1, 7},
        {"3D with no item", form->RG3D, -1, {"STATE_3D_card_use(0)"}, 1, 7},
        {"Sun on hides nothing", form->RGSun, 0, {}, 0, 7},
        {"Sun off", form->RGSun, 1, {"STATE_object_disable(1)"}, 0, 7},
        {"Sun with no item", form->RGSun, -1, {"STATE_object_disable(1)"}, 0, 7},
        {"light and shadow on", form->RGLight, 0, {}, 0, 1},
        {"light and shadow off", form->RGLight, 1, {}, 0, 0},
        {"light and shadow with no item", form->RGLight, -1, {}, 0, 0},
    };
    // The expected STATE_object_disable(1) names the Sun by its handle, so the table holds only
    // while "bigsun" has handle 1.
    ASSERT_EQ(rec::HandleOf("bigsun"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.group->SetItemIndex(c.item);
        // Reset after the group's item is set, because switching 3D off there may already have
        // moved RGAtmos to 1. The explicit OnClick below then has to do it again to pass.
        form->RGAtmos->SetItemIndex(0);
        LightingOn = 7;  // neither 0 nor 1: shows whether the handler set it
        rec::ClearLog();
        c.group->OnClick(c.group);
        EXPECT_EQ(rec::Log(), c.calls);
        EXPECT_EQ(form->RGAtmos->ItemIndex(), c.atmos);
        EXPECT_EQ(LightingOn, c.lightingOn);
    }
}

// Four groups stay disabled until the first paint starts the scene; afterwards the world line
// decides whether RGAtmos and RGLight join the others.
TEST_F(PanelTest, EnabledStatesOverTime) {
    const struct {
        const char* name;
        const char* worldLine;
        bool worldGroups;  // RGAtmos and RGLight
    } cases[] = {{"light world", "1", false}, {"detailed world", "0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        std::vector<std::string> lines = DefaultLines();
        // The two cases differ in this line alone, so a difference in the enabled states comes
        // from the world.
        lines[settings::kWorldLine] = c.worldLine;
        WriteSettings(FileOf(lines));
        MakeForm();
        for (QWidget* w : std::initializer_list<QWidget*>{form->RGGFX, form->RGSun, form->RGAtmos, form->RGLight})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(form->RGObjectsVisible->isEnabled());
        EXPECT_TRUE(form->RGWorld->isEnabled());

        form->FormPaint(form.get());
        // The states below hold only after the scene start, so the test stops here if painting did
        // not bring it about.
        ASSERT_TRUE(SceneStarted);
        EXPECT_TRUE(form->RGGFX->isEnabled());
        EXPECT_TRUE(form->RGSun->isEnabled());
        EXPECT_EQ(form->RGAtmos->isEnabled(), c.worldGroups);
        EXPECT_EQ(form->RGLight->isEnabled(), c.worldGroups);
        // isHidden tells an explicit hide from a child that is invisible merely because its window
        // is not shown.
        EXPECT_TRUE(form->RG3D->isHidden());
    }
}

}  // namespace
