// The installed program as a person starts it from the desktop's menu: the
// package this build makes, unpacked by package_test.sh, its launcher run
// with a home folder of the test's own on an X server of the test's own.
// The program must show its scene, keep the user's settings in the user's
// folder ~/.local/share/kretsora3d, start itself anew from its installed
// place when the world is switched, and write nothing into the installed
// tree. Skipped when the package was not unpacked or there is no display.
#include <signal.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

#include "tests/support/form_fixture.h"
#include "tests/support/live_program.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"

namespace {

const QString kRoot = QStringLiteral(KRETSORA_PACKAGE_ROOT);  // where the package was unpacked
constexpr int kStartMs = 90000;                               // a start under llvmpipe on a loaded machine
constexpr int kSeeMs = 30000;
constexpr int kBoxMs = 15000;
constexpr int kStars = 30;  // separate bright spots that make a star field

// Every file under a folder with its size and link target: what a run of the
// program must leave as it was.
QStringList Listing(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(info.symLinkTarget());
    }
    entries.sort();
    return entries;
}

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

class InstalledProgramTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (!QFile::exists(kLauncher) || !QFile::exists(kProgram))
            GTEST_SKIP() << "no unpacked package in " << kRoot.toStdString() << " (package_test.sh makes it)";
        const QString why = display_.Start();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        // The user's home: the program's folder goes into it, as it would
        // into a real user's.
        home_ = QDir::currentPath() + "/home";
        ASSERT_TRUE(QDir().mkpath(home_));
        qputenv("HOME", QFile::encodeName(home_));
        qunsetenv("XDG_DATA_HOME");
        userFolder_ = home_ + "/.local/share/kretsora3d";
        installed_ = Listing(kRoot);
        program_ = std::make_unique<live::LiveProgram>(display_, kLauncher, home_);
    }
    void TearDown() override {
        // The launcher hands over to the program, which works in the user's
        // folder: end every one of them there.
        if (!userFolder_.isEmpty())
            for (qint64 pid : live::ProcessesOf(kProgram, userFolder_)) kill(pid_t(pid), SIGKILL);
        program_.reset();
        FormTest::TearDown();
    }

    // The window of the program's design, for where its controls lie.
    TKretsoraForm& Design() {
        if (!form) live::LayOutAsOnScreen(&MakeForm());
        return *form;
    }
    QRect AreaOf(QWidget* w) { return {w->mapTo(&Design(), QPoint(0, 0)), w->size()}; }
    void Click(QWidget* w) { display_.Click(live::OnScreen(&Design(), w)); }

    QImage WaitForScreen(const std::function<bool(const QImage&)>& seen) {
        QImage shot;
        live::WaitUntil([&] { return seen(shot = display_.Screenshot()); }, kSeeMs, 300);
        return shot;
    }

    // The 3D view below the menu area.
    QRect View() {
        const int top = AreaOf(Design().Panelmenu).bottom() + 20;
        return {0, top, live::kScreenWidth, live::kScreenHeight - top};
    }

    // The process's executable and working directory.
    static QString ExeOf(qint64 pid) { return Canonical(QStringLiteral("/proc/%1/exe").arg(pid)); }
    static QString FolderOf(qint64 pid) { return Canonical(QStringLiteral("/proc/%1/cwd").arg(pid)); }

    const QString kLauncher = kRoot + "/usr/bin/kretsora3d";
    const QString kProgram = kRoot + "/usr/libexec/kretsora3d";
    live::LiveDisplay display_;
    std::unique_ptr<live::LiveProgram> program_;
    QString home_, userFolder_;
    QStringList installed_;
};

TEST_F(InstalledProgramTest, StartsInTheUsersFolderSavesThereAndSwitchesWorldsFromItsInstalledPlace) {
    TKretsoraForm& f = Design();
    ASSERT_TRUE(program_->Start());
    const qint64 first = program_->WaitForScene(kStartMs);
    ASSERT_EQ(first, program_->Pid()) << "the scene did not start: the program " << program_->State().toStdString();

    // The launcher made the user's folder with the installed worlds, maps
    // and README linked in, and handed over to the installed program there.
    for (const char* name : {"3DKretsora.wld", "3DKretsorasmall.wld", "Bitmaps"})
        EXPECT_EQ(Canonical(userFolder_ + "/" + name), Canonical(kRoot + "/usr/share/kretsora3d/" + name)) << name;
    EXPECT_EQ(Canonical(userFolder_ + "/README.md"), Canonical(kRoot + "/usr/share/doc/kretsora3d/README.md"));
    EXPECT_EQ(ExeOf(first), Canonical(kProgram));
    EXPECT_EQ(FolderOf(first), Canonical(userFolder_));

    // The first frame: a star field in the view.
    const QImage shot = WaitForScreen([&](const QImage& s) { return live::BrightSpots(s, View()) > kStars; });
    EXPECT_GT(live::BrightSpots(shot, View()), kStars) << "no star field on the screen";

    // The world switch saves the settings and starts the program anew.
    Click(f.Button5);  // "Visa inställningar"
    f.Panelpref->show();
    QCoreApplication::processEvents();
    WaitForScreen([&](const QImage& s) { return live::LookAt(s, AreaOf(f.ButtonSave)).light > 0.5; });
    display_.Click(live::RadioMark(&Design(), f.RGWorld->Button(0)));  // "Ja": the detailed world
    ASSERT_TRUE(display_.AnswerNextBox(kBoxMs)) << "no question after choosing the other world";
    ASSERT_TRUE(display_.AnswerNextBox(kBoxMs)) << "no message after saving";
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the first program did not end";

    const QList<QByteArray> lines = live::ReadFile(userFolder_ + "/Kretsi.ini").split('\n');
    ASSERT_EQ(lines.size(), 14) << "no settings file of thirteen lines in the user's folder";
    EXPECT_EQ(lines[10], "0\r") << "the saved world is not the detailed one";
    EXPECT_FALSE(QFile::exists(home_ + "/Kretsi.ini")) << "the settings went into the folder the launcher ran in";

    const qint64 second = program_->WaitForScene(kStartMs, first);
    ASSERT_GT(second, 0) << "no new program started";
    EXPECT_EQ(ExeOf(second), Canonical(kProgram)) << "the relaunch started another executable";
    EXPECT_EQ(FolderOf(second), Canonical(userFolder_)) << "the relaunch did not start in the user's folder";

    EXPECT_EQ(Listing(kRoot), installed_) << "the program wrote into its installed place";
}

}  // namespace
