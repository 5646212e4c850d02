// The real program in a Wayland session: on a compositor of the test's own
// (sway, headless, with XWayland beside it as a desktop has), started as a
// person's desktop starts it, its start box closed through the compositor.
//
// Natively on Wayland the start box is the program's own Wayland window,
// the main window fills the screen as the compositor lays it out, and once
// the box is closed the scene is drawn beneath the panels. Where OpenGL
// cannot run on the compositor (EGL without a driver for it: here EGL is
// given no driver at all), the program says so and its windows go to
// XWayland before any is made, where the same holds. Under weston, whose
// panel makes the maximised size smaller than the screen, the window takes
// the size the shell gives it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "assets/texts.h"
#include "tests/support/form_fixture.h"
#include "tests/support/live_program.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);

constexpr int kStartMs = 90000;  // a start under llvmpipe on a loaded machine
constexpr int kSeeMs = 30000;    // for something to appear on the screen
constexpr int kStars = 30;       // separate bright spots that make a star field

struct Session {
    const char* name;
    const char* shell;   // how the compositor shows the program's windows
    const char* notice;  // what the program says on its error output, or nullptr for nothing of Wayland
    bool withoutEglDriver;
};

void PrintTo(const Session& s, std::ostream* out) { *out << s.name; }

// The screen shows the window of this design at `window`: the menu's light
// buttons and the object list's white texts in their places.
bool PanelsShown(TKretsoraForm& design, const QImage& shot, QPoint window) {
    const auto area = [&](QWidget* w) { return QRect(w->mapTo(&design, QPoint(0, 0)) + window, w->size()); };
    return live::LookAt(shot, area(design.Button1)).light > 0.5 &&
           live::LookAt(shot, area(design.Button5)).light > 0.5 && live::LookAt(shot, area(design.RGobj)).white > 0.02;
}

// The real program on a compositor of the test's own, ready to start from
// a working folder of the compositor's user, its error output kept, beside
// a window of its design that says where its controls lie.
class CompositorTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (!QFile::exists(kRunDir + "/kretsora3d") || !QFile::exists(kRunDir + "/3DKretsora.wld"))
            GTEST_SKIP() << "the program or its worlds are not built";
        const QString why = StartCompositor();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        const QString run = compositor_.RunFolderForUser(kRunDir);
        ASSERT_FALSE(run.isEmpty()) << "the program cannot be started as the compositor's user";
        ASSERT_TRUE(runFolder.LinkWorlds(run));
        ASSERT_TRUE(compositor_.GiveToUser(runFolder.Path()));
        ASSERT_TRUE(errors_.isValid());
        program_ = std::make_unique<live::LiveProgram>(compositor_, run + "/kretsora3d", runFolder.Path());
        program_->SetErrorFile(errors_.filePath("errors.txt"));
        live::LayOutAsOnScreen(&MakeForm());
    }
    virtual QString StartCompositor() = 0;  // empty once started, else why not

    QString Errors() const { return QString::fromLocal8Bit(live::ReadFile(errors_.filePath("errors.txt"))); }
    QString Failure() const {
        return QString("the program %1; it wrote: %2; the compositor wrote: %3")
            .arg(program_->State(), Errors(), compositor_.Log());
    }
    // Keeps a screenshot in the folder KRETSORA_SHOTS names, if set.
    static void Keep(const QImage& image, const QString& name) {
        const QString folder = qEnvironmentVariable("KRETSORA_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        image.save(QString("%1/%2.png").arg(folder, name));
    }

    live::LiveCompositor compositor_;
    QTemporaryDir errors_;
    std::unique_ptr<live::LiveProgram> program_;
};

class WaylandTest : public CompositorTest, public ::testing::WithParamInterface<Session> {
protected:
    void SetUp() override {
        CompositorTest::SetUp();
        if (program_ && GetParam().withoutEglDriver)
            program_->SetEnvironment("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent.json");
    }
    QString StartCompositor() override { return compositor_.Start(live::LiveCompositor::X11::WithXWayland); }
    void Keep(const QImage& image, const QString& name) const {
        CompositorTest::Keep(image, QString("wayland-%1-%2").arg(QString::fromUtf8(GetParam().name), name));
    }

    // The start box, once the compositor shows it; empty if none came.
    QString WaitForBox() {
        QString box;
        live::WaitUntil(
            [&] {
                box = compositor_.TopWindows(QString::fromUtf8(texts::kAppTitle)).value(0);
                return !box.isEmpty() || !program_->Running();
            },
            kStartMs);
        return box;
    }

    // The scene, drawn beneath the panels: the panels shown, and many stars
    // below the menu.
    bool SceneBeneathPanels(const QImage& shot, QPoint window) {
        const int top = form->Panelmenu->geometry().bottom() + window.y() + 20;
        const QRect view(window.x(), top, live::kScreenWidth - window.x(), live::kScreenHeight - top);
        return PanelsShown(*form, shot, window) && live::BrightSpots(shot, view) > kStars;
    }
};

TEST_P(WaylandTest, TheScenesWindowFillsTheScreenWithThePanelsOverTheScene) {
    const Session& session = GetParam();
    ASSERT_TRUE(program_->Start());
    const QString box = WaitForBox();
    ASSERT_FALSE(box.isEmpty()) << "no start box: " << Failure().toStdString();
    const std::optional<live::LiveCompositor::Window> boxWindow = compositor_.WindowOf(box);
    ASSERT_TRUE(boxWindow);
    EXPECT_EQ(boxWindow->shell.toStdString(), session.shell) << "the start box";
    Keep(compositor_.Screenshot(), "box");

    // WaitForScene closes the box as a person would, through the compositor.
    ASSERT_EQ(program_->WaitForScene(kStartMs), program_->Pid()) << "no scene: " << Failure().toStdString();
    const QString main = program_->StartedWindows().value(0);
    const std::optional<live::LiveCompositor::Window> window = compositor_.WindowOf(main);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->shell.toStdString(), session.shell) << "the main window";
    // Laid out by the compositor over the whole screen, less its own frame
    // and title (a few pixels and a line).
    EXPECT_GE(window->content.width(), live::kScreenWidth - 8);
    EXPECT_GE(window->content.height(), live::kScreenHeight - 40);

    QImage shot;
    live::WaitUntil([&] { return SceneBeneathPanels(shot = compositor_.Screenshot(), window->content.topLeft()); },
                    kSeeMs, 250);
    Keep(shot, "scene");
    EXPECT_TRUE(SceneBeneathPanels(shot, window->content.topLeft()))
        << "the scene is not drawn beneath the panels; " << Failure().toStdString();
    EXPECT_TRUE(program_->Running()) << Failure().toStdString();

    if (session.notice)
        EXPECT_TRUE(Errors().contains(QString::fromUtf8(session.notice))) << Errors().toStdString();
    else
        EXPECT_FALSE(Errors().contains(QStringLiteral("Wayland"))) << Errors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sessions, WaylandTest,
                         ::testing::Values(Session{"Native", "xdg_shell", nullptr, false},
                                           Session{"XWaylandWithoutOpenGlOnWayland", "xwayland",
                                                   "the windows go to X11 (XWayland", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// weston's desktop shell keeps its panel on the screen, so that a maximised
// window is smaller than the screen, and it ends a program whose window
// takes another size than the maximised one with a protocol error. The
// program's window comes on the screen at the size the shell gives it, and
// the program goes on (its start box open: weston has no command to close
// it).
class WestonTest : public CompositorTest {
protected:
    QString StartCompositor() override { return compositor_.StartWeston(); }
};

TEST_F(WestonTest, TheMaximisedWindowTakesTheSizeTheShellGivesIt) {
    ASSERT_TRUE(program_->Start());
    QImage shot;
    // The panel lies at the foot of the screen: the window at the top left.
    live::WaitUntil([&] { return PanelsShown(*form, shot = compositor_.Screenshot(), {}) || !program_->Running(); },
                    kStartMs, 250);
    Keep(shot, "weston-maximised");
    EXPECT_TRUE(PanelsShown(*form, shot, {})) << "the window is not shown; " << Failure().toStdString();
    EXPECT_TRUE(program_->Running()) << Failure().toStdString();
    EXPECT_FALSE(Errors().contains(QStringLiteral("Protocol error"))) << Errors().toStdString();
}

}  // namespace
