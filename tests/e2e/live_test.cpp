// The real program as a person uses it: started from a folder with the
// worlds, on an X server of the test's own, driven with mouse clicks at the
// places of the window's design, and judged by what the screen shows and by
// what ends up in "Kretsi.ini".
//
// Where the controls lie is read from a window built here with the same
// design (it also renders what the facts panel must look like for each
// body); what the 3D view must show is judged by its content: stars as many
// small separate spots on black, a chosen body as a large area of its
// texture's colour in the middle of the screen.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "app/view_input.h"
#include "assets/texts.h"
#include "model/body_table.h"
#include "tests/support/form_fixture.h"
#include "tests/support/live_program.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);
const QString kProgram = kRunDir + "/kretsora3d";

constexpr int kStartMs = 90000;   // a start under llvmpipe on a loaded machine
constexpr int kSeeMs = 30000;     // for something to appear on the screen
constexpr int kBoxMs = 15000;     // for a box to open or close
constexpr int kStars = 30;        // separate bright spots that make a star field

// The radio items of the object choice for a few bodies.
constexpr int kTourItem = 0, kJupiterItem = 7;

// Chromaticity: the share of red and of green in a colour, which light and
// shade change far less than brightness.
struct Tint {
    double red = 0, green = 0;
};
Tint TintOf(double r, double g, double b) {
    const double sum = std::max(1.0, r + g + b);
    return {r / sum, g / sum};
}
double Distance(Tint a, Tint b) { return std::hypot(a.red - b.red, a.green - b.green); }

Tint TextureTint(const QString& file) {
    const QImage texture = QImage(file).convertToFormat(QImage::Format_RGB32);
    const live::AreaLook look = live::LookAt(texture, texture.rect());
    return TintOf(look.meanRed, look.meanGreen, look.meanBlue);
}

// Mean difference of the grey levels of two equally sized images, 0..255.
double GreyDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (double(a.width()) * a.height());
}

// Pixels white (text) in one of two equally sized images and not in the
// other: none for the same text, eight for a 7 in place of a 6.
int WhiteMismatches(const QImage& a, const QImage& b) {
    int mismatches = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) mismatches += (qGray(a.pixel(x, y)) > 200) != (qGray(b.pixel(x, y)) > 200);
    return mismatches;
}

class UserTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (!QFile::exists(kProgram) || !QFile::exists(kRunDir + "/3DKretsora.wld"))
            GTEST_SKIP() << "the program or its worlds are not built";
        const QString why = display_.Start();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(runFolder.LinkWorlds(kRunDir));
        program_ = std::make_unique<live::LiveProgram>(display_, kProgram, runFolder.Path());
    }
    void TearDown() override {
        program_.reset();
        FormTest::TearDown();
    }

    // The design window, made once the test's settings file is in place
    // (the window reads it), laid out as the screen shows the program's.
    TKretsoraForm& Design() {
        if (!form) live::LayOutAsOnScreen(&MakeForm());
        return *form;
    }
    QRect AreaOf(QWidget* w) { return {w->mapTo(&Design(), QPoint(0, 0)), w->size()}; }

    // Starts the program and waits for its scene, answering the start boxes.
    void StartProgram() {
        Design();
        ASSERT_TRUE(program_->Start());
        ASSERT_EQ(program_->WaitForScene(kStartMs), program_->Pid()) << "the scene did not start: the program " << program_->State().toStdString();
    }

    void Click(QWidget* w) { display_.Click(live::OnScreen(&Design(), w)); }
    void ClickItem(TRadioGroup* group, int item) { display_.Click(live::RadioMark(&Design(), group->Button(item))); }
    void ClickGroove(TTrackBar* bar, double along) {
        const std::optional<QPoint> at = live::GroovePoint(&Design(), bar, along);
        if (at) return display_.Click(*at);
        ADD_FAILURE() << "no groove found on " << bar->objectName().toStdString();
    }
    bool AnswerNextBox() { return display_.AnswerNextBox(kBoxMs); }

    // Polls screenshots until one satisfies `seen`; gives the last one taken.
    QImage WaitForScreen(const std::function<bool(const QImage&)>& seen, int ms = kSeeMs) {
        QImage shot;
        live::WaitUntil([&] { return seen(shot = display_.Screenshot()); }, ms, 200);
        return shot;
    }

    // ---- the facts panel ----

    // What the panel must look like with this body chosen, as the design
    // draws it: its name, its text and its picture over the star field; and
    // where on the screen its name and its text lie.
    struct Facts {
        QImage panel;
        QRect name, text;
    };
    const Facts& ExpectedFacts(int body) {
        auto found = expectedFacts_.find(body);
        if (found != expectedFacts_.end()) return found->second;
        TKretsoraForm& f = Design();
        // The facts panel's picture of each body, by control name.
        for (const BodyInfo& b : Bodies) f.findChild<TImage*>(b.pictureName)->hide();
        f.findChild<TImage*>(Bodies[body].pictureName)->show();
        f.Name->setText(QString::fromUtf8(texts::kBodyFacts[body].name));
        f.Name->adjustSize();
        f.rolltext->setText(QString::fromUtf8(texts::kBodyFacts[body].text));
        const bool settingsShown = f.Panelpref->isVisible();  // it would cover the panel's left part
        f.Panelpref->hide();
        Facts facts{f.grab(AreaOf(f.GBobj)).toImage().convertToFormat(QImage::Format_RGB32), AreaOf(f.Name),
                    AreaOf(f.rolltext)};
        f.Panelpref->setVisible(settingsShown);
        return expectedFacts_[body] = facts;
    }

    // The body whose facts the panel of this screenshot is closest to.
    int FactsShown(const QImage& shot) {
        const QImage seen = shot.copy(AreaOf(Design().GBobj));
        int closest = -1;
        double best = 1e9;
        for (int body = 0; body < kBodyCount; ++body) {
            const double d = GreyDifference(seen, ExpectedFacts(body).panel);
            if (d < best) best = d, closest = body;
        }
        return closest;
    }

    // Whether the white strokes of a text in the design's panel are white on
    // the screen too: the strokes of another text miss.
    bool TextShown(const QImage& shot, const QImage& expected, const QRect& area) {
        const QPoint panel = AreaOf(Design().GBobj).topLeft();
        int strokes = 0, hits = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(expected.pixel(QPoint(x, y) - panel)) < 230) continue;
                ++strokes;
                hits += qGray(shot.pixel(x, y)) > 180;
            }
        return strokes > 20 && hits >= strokes * 0.9;
    }

    // Keeps a screenshot for a look at what went wrong, in the folder that
    // KRETSORA_SHOTS names, if set.
    void Keep(const QImage& image, const QString& name) {
        const QString folder = qEnvironmentVariable("KRETSORA_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        const QString test = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        image.save(folder + "/" + QString(test).replace('/', '_') + "-" + name + ".png");
    }

    // The panel shows this body's name, text and picture.
    testing::AssertionResult FactsOf(const QImage& shot, int body) {
        Keep(shot, "facts-seen");
        const Facts& expected = ExpectedFacts(body);
        Keep(expected.panel, "facts-expected");
        const int shown = FactsShown(shot);
        if (shown != body)
            return testing::AssertionFailure() << "the facts panel looks like body " << shown << "'s, not " << body << "'s";
        // Beyond the Sun's moving picture, the panel is the design's to the pixel.
        const double off = GreyDifference(shot.copy(AreaOf(Design().GBobj)), expected.panel);
        if (body != kSun && off > 2) return testing::AssertionFailure() << "the panel differs from the design by " << off;
        if (!TextShown(shot, expected.panel, expected.name)) return testing::AssertionFailure() << "the name is not shown";
        if (!TextShown(shot, expected.panel, expected.text))
            return testing::AssertionFailure() << "the fact text is not shown";
        return testing::AssertionSuccess();
    }

    // ---- the 3D view ----

    // The part of the screen below the menu, which no panel covers.
    QRect View() {
        const int top = AreaOf(Design().Panelmenu).bottom() + 20;
        return {0, top, live::kScreenWidth, live::kScreenHeight - top};
    }
    static QRect Middle() {
        return {live::kScreenWidth / 2 - 60, live::kScreenHeight / 2 - 60, 120, 120};
    }
    // A body of this texture's colour covers the middle of the screen and a
    // good part of the whole view.
    bool BodyFillsView(const QImage& shot, const QString& texture) {
        const live::AreaLook middle = live::LookAt(shot, Middle());
        const live::AreaLook view = live::LookAt(shot, View());
        return middle.lit > 0.95 && view.lit > 0.15 &&
               Distance(TintOf(middle.meanRed, middle.meanGreen, middle.meanBlue), TextureTint(texture)) < 0.04;
    }

    // ---- a start without settings ----

    // No settings name a body, so the Sun is the target; with "Visa alla
    // objekt" on "Nej" and the large Sun object hidden, the view holds the
    // Sun the engine draws, straight below the camera, in the star field:
    // a bright disc in the middle, 10 to 40 % of the screen's height, and
    // many small separate spots on black round it. Gives that screen.
    static double SunDiscHeight(const QImage& shot) {
        const int x = live::kScreenWidth / 2;
        int top = live::kScreenHeight / 2, bottom = top;
        const auto bright = [&](int y) { return qGray(shot.pixel(x, y)) > 110; };
        if (shot.isNull() || !bright(top)) return 0;
        while (top > 0 && bright(top - 1)) --top;
        while (bottom < live::kScreenHeight - 1 && bright(bottom + 1)) ++bottom;
        return static_cast<double>(bottom - top + 1) / live::kScreenHeight;
    }
    QImage ExpectStarsAndSunsFacts() {
        const QImage shot = WaitForScreen([&](const QImage& s) {
            return SunDiscHeight(s) > 0.1 && live::BrightSpots(s, View()) > kStars;
        });
        const live::AreaLook view = live::LookAt(shot, View());
        EXPECT_GT(live::BrightSpots(shot, View()), kStars) << "no star field";
        const double disc = SunDiscHeight(shot);
        EXPECT_GE(disc, 0.10) << "the Sun is no clear disc in the middle";
        EXPECT_LE(disc, 0.40) << "the Sun fills the view";
        const live::AreaLook middle = live::LookAt(shot, Middle());
        EXPECT_GT(middle.meanRed, middle.meanBlue + 20) << "the Sun is not yellow-white";
        EXPECT_LT(view.lit, 0.25) << "the view is not mostly black space";
        EXPECT_TRUE(FactsOf(shot, kSun));
        return shot;
    }

    // The light world: its settings panel offers neither atmospheres nor a
    // choice of light, whose groups show grey texts beside the white ones of
    // "Visa alla objekt".
    void ExpectLightWorldSettings() {
        const QImage settings = OpenSettings();
        const double enabled = live::LookAt(settings, AreaOf(Design().RGObjectsVisible)).white;
        EXPECT_GT(enabled, 0.02);
        for (QWidget* group : {static_cast<QWidget*>(Design().RGAtmos), static_cast<QWidget*>(Design().RGLight)})
            EXPECT_LT(live::LookAt(settings, AreaOf(group)).white, enabled / 4) << group->objectName().toStdString();
        CloseSettings();
    }

    // ---- settings ----

    // Opens the settings panel, on the screen and in the design (whose
    // groups lay out their items only when shown), and gives the screen.
    QImage OpenSettings() {
        TKretsoraForm& f = Design();
        Click(f.Button5);  // "Visa inställningar"
        f.Panelpref->show();
        QCoreApplication::processEvents();
        return WaitForScreen([&](const QImage& s) { return live::LookAt(s, AreaOf(f.ButtonSave)).light > 0.5; });
    }
    void CloseSettings() {
        Click(Design().Button6);  // "Stäng"
        Design().Panelpref->hide();
    }

    void Save() {
        Click(Design().ButtonSave);  // "Spara ändringar"
        ASSERT_TRUE(AnswerNextBox()) << "no message after saving";
    }
    static QByteArray FileOf(const std::vector<int>& values) {
        QByteArray bytes;
        for (int v : values) bytes += QByteArray::number(v) + "\r\n";
        return bytes;
    }

    live::LiveDisplay display_;
    std::unique_ptr<live::LiveProgram> program_;
    std::map<int, Facts> expectedFacts_;
};

// The settings the program holds after a start without a settings file, in
// the file's line order: the design's controls with the light world's rules.
const std::vector<int> kNoFileValues = {1, 1, 0, 0, 1, 1, 0, 1000, 75, 90, 1, 20, 0};

TEST_F(UserTest, FirstStartWithoutSettingsShowsTheStarFieldAndTheSunsFacts) {
    StartProgram();
    const QImage shot = ExpectStarsAndSunsFacts();

    // The Sun's picture is animated: it changes while nothing else is done.
    const QRect sun = AreaOf(Design().sun);
    const live::AreaLook sunLook = live::LookAt(shot, sun);
    EXPECT_GT(sunLook.meanRed, sunLook.meanBlue + 40) << "the Sun's picture is not yellow";
    EXPECT_TRUE(live::WaitUntil([&] { return live::Changed(display_.Screenshot(), shot, sun) > 0.02; }, 10000))
        << "the Sun's picture does not move";

    ExpectLightWorldSettings();
    // Nothing is written without the user's save.
    EXPECT_FALSE(QFile::exists("Kretsi.ini"));
}

TEST_F(UserTest, ChoosingJupiterFliesThereAndShowsItsFacts) {
    StartProgram();
    ClickItem(Design().RGobj, kJupiterItem);

    const QString texture = kRunDir + "/Bitmaps/jupiter_s.png";  // the light world's
    const QImage shot = WaitForScreen([&](const QImage& s) { return BodyFillsView(s, texture); });
    EXPECT_TRUE(BodyFillsView(shot, texture)) << "Jupiter does not fill the middle of the view";
    EXPECT_TRUE(FactsOf(shot, kJupiter));
}

TEST_F(UserTest, TheTourShowsTheBodiesInTheirOrder) {
    StartProgram();
    ClickItem(Design().RGobj, kTourItem);  // "Besök alla": from the Sun the tour begins at Mercury

    // Every body the panel shows, in the order they appear.
    std::vector<int> shown;
    QImage shot;
    live::WaitUntil(
        [&] {
            const int body = FactsShown(shot = display_.Screenshot());
            if (shown.empty() || shown.back() != body) shown.push_back(body);
            return shown.size() >= 4 || (shown.size() == 3 && shown.back() == kEarth);
        },
        90000, 200);
    // The first looks may still catch the Sun's panel, before the click's
    // pass, over the Sun's glow and the sky behind the panel.
    while (!shown.empty() && shown.front() != kMercury) shown.erase(shown.begin());
    EXPECT_EQ(shown, (std::vector<int>{kMercury, kVenus, kEarth}));
    EXPECT_TRUE(FactsOf(shot, shown.back()));
}

TEST_F(UserTest, SavedScaleAndZoomComeBackAfterARestart) {
    StartProgram();
    TKretsoraForm& f = Design();
    OpenSettings();
    ClickGroove(f.ModelScale, 0.1);   // a page (9) down from 75
    ClickGroove(f.ZoomScale, 0.95);   // a page (14) up from 90
    Save();
    std::vector<int> saved = kNoFileValues;
    saved[8] = 66;
    saved[9] = 104;
    const QByteArray file = FileOf(saved);
    ASSERT_EQ(live::ReadFile("Kretsi.ini"), file);

    CloseSettings();
    Click(f.Button1);  // "Avsluta"
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "\"Avsluta\" did not end the program";

    // The second start shows the saved values in the settings panel, and
    // saving them unchanged writes the same file.
    program_ = std::make_unique<live::LiveProgram>(display_, kProgram, runFolder.Path());
    StartProgram();
    const QImage shot = OpenSettings();
    for (auto [label, old, now] : {std::tuple{f.ModelLabel, "(75)", "(66)"}, std::tuple{f.ZoomLabel, "(90)", "(104)"}}) {
        // The value label as the design draws it with the saved value.
        QString caption = label->text();
        label->setText(caption.replace(old, now));
        label->adjustSize();
        const QImage expected = f.grab(AreaOf(label)).toImage();
        EXPECT_LE(WhiteMismatches(shot.copy(AreaOf(label)), expected.convertToFormat(QImage::Format_RGB32)), 2)
            << "the label does not read " << caption.toStdString();
    }
    Save();
    EXPECT_EQ(live::ReadFile("Kretsi.ini"), file);
}

TEST_F(UserTest, TheWorldSwitchStartsOneNewProgramInTheDetailedWorld) {
    StartProgram();
    TKretsoraForm& f = Design();
    // In the light world "Visa atmosfär" is disabled: its texts are grey.
    const QImage light = OpenSettings();
    const QRect atmos = AreaOf(f.RGAtmos);

    ClickItem(f.RGWorld, 0);  // "Ja (Snabb dator)"
    if (!AnswerNextBox()) {  // Yes: save and start again
        Keep(display_.Screenshot(), "no-question");
        FAIL() << "no question after choosing the other world";
    }
    ASSERT_TRUE(AnswerNextBox()) << "no save message";
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the first program did not end";
    std::vector<int> saved = kNoFileValues;
    saved[10] = 0;
    EXPECT_EQ(live::ReadFile("Kretsi.ini"), FileOf(saved));

    const qint64 second = program_->WaitForScene(kStartMs, program_->Pid());
    ASSERT_GT(second, 0) << "no new program started";
    EXPECT_EQ(program_->StartedWindows().size(), 1) << "not exactly one program shows its scene";
    EXPECT_EQ(live::ProcessesOf(kProgram, runFolder.Path()), std::vector<qint64>{second})
        << "not exactly one program runs";

    // In the detailed world the atmospheres can be chosen: the same group's
    // texts are now white.
    const QImage detailed = OpenSettings();
    EXPECT_GT(live::LookAt(detailed, atmos).white, live::LookAt(light, atmos).white + 0.01)
        << "\"Visa atmosfär\" is not enabled after the switch";
}

// ---- the mouse in the 3D view ----

// A wheel notch and a drag over the view move the zoom and height bars, as
// their captions on the open settings panel show.
TEST_F(UserTest, WheelAndDragOverTheViewMoveZoomAndHeight) {
    StartProgram();
    TKretsoraForm& f = Design();
    Click(f.Button5);  // "Visa inställningar": the captions in sight
    f.Panelpref->show();
    QCoreApplication::processEvents();
    // The caption as the design draws it with this value in place of the design's.
    auto reads = [&](QLabel* label, const char* design, int value) {
        const QString old = label->text();
        label->setText(QString(old).replace(design, QString("(%1)").arg(value)));
        const QImage expected = f.grab(AreaOf(label)).toImage().convertToFormat(QImage::Format_RGB32);
        label->setText(old);
        return [this, label, expected](const QImage& shot) {
            return !shot.isNull() && WhiteMismatches(shot.copy(AreaOf(label)), expected) <= 2;
        };
    };
    auto seen = [&](const std::function<bool(const QImage&)>& caption) {
        QImage shot;
        const bool ok = live::WaitUntil([&] { return caption(shot = display_.Screenshot()); }, kSeeMs, 200);
        Keep(shot, "captions");
        return ok;
    };
    ASSERT_TRUE(seen(reads(f.ZoomLabel, "(90)", 90))) << "the settings panel does not show the zoom";

    const QPoint view = View().center();  // below every panel
    display_.Xdo({"mousemove", "--sync", QString::number(view.x()), QString::number(view.y()), "click", "4"});
    EXPECT_TRUE(seen(reads(f.ZoomLabel, "(90)", 89))) << "a notch forwards did not zoom in one step";

    // Pulled down by 100 pixels on a view as high as the screen.
    const int height = HeightChangeOfDrag(100, live::kScreenHeight);
    display_.Xdo({"mousedown", "1"});
    for (int down : {25, 50, 75, 100})
        display_.Xdo({"mousemove", "--sync", QString::number(view.x()), QString::number(view.y() + down)});
    display_.Xdo({"mouseup", "1"});
    EXPECT_TRUE(seen(reads(f.Labeldist, "(0)", height))) << "the drag did not lift the camera to " << height;
}

// The keyboard alone, keys through XTEST as a person types them: three Tabs
// from the view (the menu button, the lock, then "Visa inställningar") put
// the focus mark on that button only, and Space presses it: the settings
// open, and nothing is locked, as Space in the view would have done.
// Escape closes them again, and Ctrl+Q ends the program.
TEST_F(UserTest, TheKeyboardAloneOpensTheSettingsAndQuits) {
    StartProgram();
    TKretsoraForm& f = Design();
    // The window focused, as a window manager focuses it once the start box
    // has closed (the display has none); nothing is clicked.
    const QStringList windows = program_->StartedWindows();
    ASSERT_EQ(windows.size(), 1);
    display_.Xdo({"windowfocus", "--sync", windows.front()});
    // The menu column as it stands once painted: two screenshots alike there.
    const QRect menu = AreaOf(f.Panel1).united(AreaOf(f.Panel2));
    QImage before = display_.Screenshot();
    ASSERT_TRUE(live::WaitUntil(
        [&] {
            const QImage previous = before;
            before = display_.Screenshot();
            return !before.isNull() && !previous.isNull() && live::Changed(before, previous, menu) == 0;
        },
        kSeeMs, 300));
    Keep(before, "before");
    auto marked = [&](const QImage& shot, QWidget* button) {
        return live::Changed(shot, before, AreaOf(button)) > 0.02;
    };
    for (int i = 0; i < 3; ++i) display_.Key("Tab");
    const QImage focused = WaitForScreen([&](const QImage& s) { return marked(s, f.Button5); });
    Keep(focused, "focus-mark");
    EXPECT_TRUE(marked(focused, f.Button5)) << "no focus mark on \"Visa inställningar\"";
    for (QWidget* other : {static_cast<QWidget*>(f.Button4), static_cast<QWidget*>(f.Freezebutton),
                           static_cast<QWidget*>(f.Button2), static_cast<QWidget*>(f.Button1)})
        EXPECT_FALSE(marked(focused, other)) << other->objectName().toStdString() << " looks marked or pressed";

    display_.Key("space");
    f.Panelpref->show();
    QCoreApplication::processEvents();
    const auto settingsOpen = [&](const QImage& s) { return live::LookAt(s, AreaOf(f.ButtonSave)).light > 0.5; };
    const QImage settings = WaitForScreen(settingsOpen);
    Keep(settings, "settings");
    ASSERT_TRUE(settingsOpen(settings)) << "Space did not press \"Visa inställningar\"";
    // The lock button still reads "(ja/NEJ)", as before.
    EXPECT_LT(live::Changed(settings, before, AreaOf(f.Freezebutton)), 0.005) << "Space locked the objects";

    display_.Key("Escape");
    const QImage closed = WaitForScreen([&](const QImage& s) { return !settingsOpen(s); });
    Keep(closed, "closed");
    EXPECT_FALSE(settingsOpen(closed)) << "Escape did not close the settings";

    // Ctrl+Q ends the program as "Avsluta" does.
    display_.Key("ctrl+q");
    EXPECT_TRUE(program_->WaitForEnd(kSeeMs)) << "Ctrl+Q did not end the program: " << program_->State().toStdString();
}

// ---- settings files that are not settings ----

struct BadFile {
    const char* name;
    QByteArray (*bytes)();
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class BadSettingsTest : public UserTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadSettingsTest, StartsAsWithoutAFileAndKeepsTheFile) {
    const QByteArray bytes = GetParam().bytes();
    WriteSettings(bytes);
    StartProgram();

    ExpectStarsAndSunsFacts();
    ExpectLightWorldSettings();
    EXPECT_EQ(live::ReadFile("Kretsi.ini"), bytes) << "the file was changed";
}

// Bytes of a fixed pseudo-random sequence; the first is no digit, so the
// first line cannot read as a number by chance.
QByteArray Junk(int size) {
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char& c : bytes) c = char((state = state * 1664525u + 1013904223u) >> 24);
    bytes[0] = char(0xff);
    return bytes;
}
QByteArray BinaryJunk() { return Junk(4096); }
QByteArray SixMegabytesOfJunk() { return Junk(6 * 1024 * 1024); }
QByteArray SixMegabytesOfLineEnds() { return QByteArray(6 * 1024 * 1024, '\n'); }

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsTest,
                         testing::Values(BadFile{"BinaryJunk", BinaryJunk}, BadFile{"SixMegabytesOfJunk", SixMegabytesOfJunk},
                                         BadFile{"SixMegabytesOfLineEnds", SixMegabytesOfLineEnds}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
