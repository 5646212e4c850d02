// The settings file read and applied at scene start: which controls take
// the file's values, which handlers run, what the list holds afterwards and
// which of the world-dependent groups end enabled.
#include <optional>

#include "tests/settings/settings_fixture.h"
#include "toolkit/radio_group.h"

namespace {

// A full file whose values all differ from the window's design values where
// the control allows it; its line 10 chooses the detailed world.
std::vector<std::string> Custom() {
    return {"3", "0", "2", "0", "0", "0", "-250", "2000", "40", "120", "0", "55", "1"};
}
std::vector<std::string> With(std::vector<std::string> lines, int index, const std::string& text) {
    lines.at(index) = text;
    return lines;
}
std::vector<std::string> FirstOf(std::vector<std::string> lines, int n) {
    lines.resize(n);
    return lines;
}

struct StartCase {
    const char* name;
    std::optional<QByteArray> file;  // none: no settings file at all
    std::vector<std::string> read;   // the lines the file gives
    bool defaultsAppended;
    Values controls;                 // after the world rules
    std::string handlers;            // see SettingsTest::HandlersRun
    bool detailedRules;              // RGAtmos and RGLight enabled
    int lightingOn;
};

const std::string kAllHandlers = "speed scale zoom spin";

std::vector<StartCase> Cases() {
    const std::vector<std::string> custom = Custom();
    const Values customValues = {3, 0, 2, 0, 0, 0, -250, 2000, 40, 120, 0, 55, 1};
    const std::string customRun = "card1 gfx1228800 card1 gfx1228800 " + kAllHandlers;
    const std::string customUntilFailure = "card1 gfx1228800";
    // The light world forces "Nej" for the atmospheres and "Ja" for light and shadow.
    const Values customLight = {3, 0, 2, 0, 1, 0, -250, 2000, 40, 120, 0, 55, 0};
    const Values designLight = {0, 1, 0, 1, 1, 1, 0, 1000, 75, 90, 1, 20, 0};
    const std::vector<std::string> radios = {"3", "-3", "7", "-3", "0", "0", "-250", "2000", "40", "120", "0", "55", "-3"};
    std::vector<std::string> bars = With(With(With(With(With(custom, 6, "-20000"), 7, "5000"), 8, "1"), 9, "999"), 11, "101");
    const std::vector<std::string> negatives = {"-1", "-2", "-1", "-7", "-1", "-1", "-250", "2000", "40", "120", "0", "55", "-1"};
    std::vector<std::string> fourteen = custom;
    fourteen.push_back("99");

    return {
        {"no file", std::nullopt, {}, true, designLight, "", false, 1},
        {"empty file", QByteArray(), {}, true, designLight, "", false, 1},
        {"default lines", FileOf(DefaultLines()), DefaultLines(), false,
         {0, 0, 0, 1, 1, 1, 0, 1005, 75, 90, 1, 20, 0}, "card1 card1 gfx480000 " + kAllHandlers, false, 1},
        {"full file, detailed world", FileOf(custom), custom, false, customValues, customRun, true, 0},
        {"line 10 is 00", FileOf(With(custom, 10, "00")), With(custom, 10, "00"), false, customLight, customRun,
         false, 1},
        {"line 10 is blank and 0", FileOf(With(custom, 10, " 0")), With(custom, 10, " 0"), false, customLight,
         customRun, false, 1},
        // Short files: line 10 of the combined list is default line 10 - n.
        {"4 lines", FileOf(FirstOf(custom, 4)), FirstOf(custom, 4), true, {3, 0, 2, 0, 1, 1, 0, 1000, 75, 90, 1, 20, 1},
         customUntilFailure, true, 0},
        {"5 lines", FileOf(FirstOf(custom, 5)), FirstOf(custom, 5), true, {3, 0, 2, 0, 1, 1, 0, 1000, 75, 90, 1, 20, 0},
         customUntilFailure, false, 1},
        {"10 lines", FileOf(FirstOf(custom, 10)), FirstOf(custom, 10), true,
         {3, 0, 2, 0, 0, 0, -250, 2000, 40, 120, 1, 20, 1}, customUntilFailure, true, 0},
        {"letters on line 7", FileOf(With(custom, 7, "20x0")), With(custom, 7, "20x0"), true,
         {3, 0, 2, 0, 0, 0, -250, 1000, 75, 90, 1, 20, 1}, customUntilFailure, true, 0},
        {"blank after line 0", FileOf(With(custom, 0, "3 ")), With(custom, 0, "3 "), true,
         {0, 1, 0, 1, 1, 1, 0, 1000, 75, 90, 1, 20, 1}, "", true, 0},
        // -3 selects nothing; 7 is clamped to the last resolution. Hardware 3D
        // off also turns the atmospheres off, after line 4 was applied.
        {"radio lines out of range", FileOf(radios), radios, false, {3, -1, 5, -1, 1, 0, -250, 2000, 40, 120, 0, 55, -1},
         "card0 gfx1764000 card0 gfx1764000 " + kAllHandlers + " sun-off", true, 0},
        // Nothing chosen on any choice line: the card off, which sets the
        // atmospheres to "Nej" once more in the handlers' run, 1600x1200, the
        // Sun off, no light and shadow.
        {"every choice line negative", FileOf(negatives), negatives, false,
         {-1, -1, -1, -1, 1, -1, -250, 2000, 40, 120, 0, 55, -1},
         "card0 gfx1920000 card0 gfx1920000 " + kAllHandlers + " sun-off", true, 0},
        {"track bar lines out of range", FileOf(bars), bars, false, {3, 0, 2, 0, 0, 0, -10000, 4000, 2, 150, 0, 100, 1},
         customRun, true, 0},
        {"a 14th line", FileOf(fourteen), fourteen, false, customValues, customRun, true, 0},
        {"lone CR line ends", FileOf(custom, "\r"), custom, false, customValues, customRun, true, 0},
        {"lone LF line ends", FileOf(custom, "\n"), custom, false, customValues, customRun, true, 0},
        {"no end after the last line", FileOf(custom).chopped(2), custom, false, customValues, customRun, true, 0},
    };
}

using SceneStartSettingsTest = SettingsTest;

TEST_F(SceneStartSettingsTest, FileThroughApplyingAndWorldRules) {
    for (const StartCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        NextCase();
        if (c.file) WriteSettings(*c.file);
        MakeForm();
        rec::ClearLog();

        form->ApplySettingsAtStart(form.get());
        form->ApplyWorldRules();

        EXPECT_EQ(ControlValues(), c.controls);
        EXPECT_EQ(HandlersRun(), c.handlers);
        std::vector<std::string> lines = c.read;
        if (c.defaultsAppended) lines.insert(lines.end(), settings::kDefaultLines.begin(), settings::kDefaultLines.end());
        EXPECT_EQ(ListLines(), lines);
        EXPECT_EQ(form->RGAtmos->isEnabled(), c.detailedRules);
        EXPECT_EQ(form->RGLight->isEnabled(), c.detailedRules);
        EXPECT_EQ(LightingOn, c.lightingOn);
        // Reading never writes: a missing file stays missing.
        EXPECT_EQ(QFile::exists("Kretsi.ini"), c.file.has_value());
    }
}

TEST_F(SceneStartSettingsTest, HandlerThatThrowsStopsTheRemainingCalls) {
    WriteSettings(FileOf(Custom()));
    MakeForm();
    rec::ClearLog();
    // The second hardware-3D call is the explicit RG3DClick after the lines.
    int cardCalls = 0;
    rec::Config().onCall = [&](const rec::Call& call) {
        if (call.name == "STATE_3D_card_use" && ++cardCalls == 2) throw std::runtime_error("card gone");
    };

    form->ApplySettingsAtStart(form.get());
    rec::Config().onCall = nullptr;
    form->ApplyWorldRules();

    EXPECT_EQ(ControlValues(), (Values{3, 0, 2, 0, 0, 0, -250, 2000, 40, 120, 0, 55, 1}));
    EXPECT_EQ(HandlersRun(), "card1 gfx1228800 card1");  // nothing after the failing handler
    std::vector<std::string> lines = Custom();
    lines.insert(lines.end(), settings::kDefaultLines.begin(), settings::kDefaultLines.end());
    EXPECT_EQ(ListLines(), lines);
    EXPECT_TRUE(form->RGAtmos->isEnabled());
}

TEST_F(SceneStartSettingsTest, RGWorldFromTheFileAsksNothing) {
    WriteSettings(FileOf(With(Custom(), 10, "0")));
    MakeForm();
    form->ApplySettingsAtStart(form.get());
    EXPECT_EQ(form->RGWorld->ItemIndex(), 0);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_EQ(RestartCode, 0);
}

// The same reading through the whole scene start, whose earlier steps have
// already chosen the Sun (and with it "On" for RGSun) before the file is read.
struct FullStartCase {
    const char* name;
    std::optional<QByteArray> file;
    Values controls;
    int lineCount;
    bool detailedRules;
    int target;
    bool tour;
};

TEST_F(SceneStartSettingsTest, ThroughTheWholeSceneStart) {
    const FullStartCase cases[] = {
        {"no file", std::nullopt, {1, 1, 0, 0, 1, 1, 0, 1000, 75, 90, 1, 20, 0}, 13, false, kSun, false},
        {"default lines", FileOf(DefaultLines()), {0, 0, 0, 1, 1, 1, 0, 1005, 75, 90, 1, 20, 0}, 13, false, kMercury,
         true},
        {"full file", FileOf(Custom()), {3, 0, 2, 0, 0, 0, -250, 2000, 40, 120, 0, 55, 1}, 13, true, kVenus, false},
        {"5 lines", FileOf(FirstOf(Custom(), 5)), {3, 0, 2, 0, 1, 1, 0, 1000, 75, 90, 1, 20, 0}, 18, false, kVenus,
         false},
    };
    for (const FullStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        if (c.file) WriteSettings(*c.file);
        MakeForm();
        form->StartScene(form.get());

        EXPECT_EQ(ControlValues(), c.controls);
        EXPECT_EQ(form->SettingsLines().Count(), c.lineCount);
        EXPECT_EQ(form->RGAtmos->isEnabled(), c.detailedRules);
        EXPECT_EQ(form->RGLight->isEnabled(), c.detailedRules);
        EXPECT_TRUE(form->RGSun->isEnabled());
        EXPECT_TRUE(form->RGGFX->isEnabled());
        EXPECT_EQ(TargetIndex, c.target);
        EXPECT_EQ(TourMode, c.tour);
        EXPECT_TRUE(SceneStarted);
    }
}

}  // namespace
