// The real program on an X display of its own: settings changed in the panel are
// saved, the world switch saves and starts the program anew, and the new
// program's panel holds what was saved (saving it again writes the same
// values). The program is driven like a user, with mouse clicks and the
// Return key through xdotool; where the controls lie is read from a window
// built here with the same design.
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QApplication>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

#include "assets/texts.h"
#include "tests/settings/settings_fixture.h"
#include "toolkit/controls.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);
const QString kProgram = kRunDir + "/kretsora3d";
const QString kBoxTitle = QString::fromUtf8(texts::kAppTitle);  // every box of the program
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;         // the test's own display

// The X display of this test: a server of its own, so that programs of
// other tests running at the same time can neither cover its windows nor
// take its clicks.
QString& Display() {
    static QString display;
    return display;
}

QProcessEnvironment DisplayEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display());
    env.remove("QT_QPA_PLATFORM");  // the program shows on the display
    return env;
}

QString Tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(DisplayEnvironment());
    p.start(program, args);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}
QString Xdo(const QStringList& args) { return Tool("xdotool", args); }

// A pattern for xdotool that matches exactly this name.
QString Exactly(const QString& name) {
    QString pattern = "^";
    for (QChar c : name) {
        if (QStringLiteral(".[]()*+?^$|\\{}").contains(c)) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QThread::msleep(100);
    }
    return true;
}

// Top-level windows with this exact name; without a window manager they are
// the root window's children.
QStringList TopWindows(const QString& name) {
    return Xdo({"search", "--maxdepth", "1", "--onlyvisible", "--name", Exactly(name)})
        .split('\n', Qt::SkipEmptyParts);
}

// The main window's title is "1" once the scene has started.
QString StartedWindowOf(qint64 notPid) {
    for (const QString& w : TopWindows("1"))
        if (Xdo({"getwindowpid", w}).toLongLong() != notPid) return w;
    return {};
}

// Answers the open box with its default button (OK, or Yes).
bool AnswerBox() {
    const QStringList boxes = TopWindows(kBoxTitle);
    if (boxes.isEmpty()) return false;
    Xdo({"windowfocus", "--sync", boxes.first()});
    Xdo({"key", "--clearmodifiers", "Return"});
    // The next box may open at once; until this one has closed, a second
    // Return would be taken as its answer again.
    WaitUntil([&] { return !TopWindows(kBoxTitle).contains(boxes.first()); }, 10000);
    return true;
}

// Waits for a program to reach its started scene, answering the boxes of its
// start (the no-hardware message) on the way. Gives the main window's pid.
qint64 WaitForStartedProgram(qint64 notPid) {
    qint64 pid = 0;
    WaitUntil(
        [&] {
            const QString w = StartedWindowOf(notPid);
            if (!w.isEmpty() && TopWindows(kBoxTitle).isEmpty()) {
                pid = Xdo({"getwindowpid", w}).toLongLong();
                return true;
            }
            AnswerBox();
            return false;
        },
        90000);
    return pid;
}

class RestartTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        for (const char* tool : {"Xvfb", "xdotool", "xdpyinfo"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is missing";
        if (!QFile::exists(kProgram) || !QFile::exists(kRunDir + "/3DKretsora.wld"))
            GTEST_SKIP() << "the program or its worlds are not built";
        // The server picks a free display number and writes it out; it does
        // not reset when its last client leaves, which would refuse a program
        // connecting at that moment.
        server_.start("Xvfb", {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0",
                               QString("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight)});
        if (!server_.waitForStarted() || !server_.waitForReadyRead(20000)) GTEST_SKIP() << "no X server could start";
        Display() = ":" + QString::fromLatin1(server_.readLine()).trimmed();
        if (!Tool("xdpyinfo", {}).split('\n').contains(QStringLiteral("    GLX")))
            GTEST_SKIP() << "the X server offers no OpenGL";
        for (const char* name : {"3DKretsora.wld", "3DKretsorasmall.wld", "Bitmaps"})
            ASSERT_TRUE(QFile::link(kRunDir + "/" + name, name));
        // Where the controls are: a window of the same design, at the screen's size.
        // Shown (off the display) so that the radio groups lay out their
        // items; in the program's style, on which the track bars' grooves depend.
        QApplication::setStyle(QStringLiteral("Fusion"));
        MakeForm();
        form->setGeometry(0, 0, kScreenWidth, kScreenHeight);
        form->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // End whatever is still running of the programs started here: a
        // process of this test works in this test's folder.
        const QString here = QFileInfo(QDir::currentPath()).canonicalFilePath();
        for (qint64 pid : pids_)
            if (pid > 0 && QFileInfo(QString("/proc/%1/cwd").arg(pid)).canonicalFilePath() == here)
                kill(pid_t(pid), SIGKILL);
        if (first_) first_->waitForFinished(5000);
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) server_.kill();
            server_.waitForFinished();
        }
        SettingsTest::TearDown();
    }

    qint64 StartProgram() {
        first_ = std::make_unique<QProcess>();
        first_->setProcessEnvironment(DisplayEnvironment());
        first_->setWorkingDirectory(QDir::currentPath());
        first_->start(kProgram, {});
        EXPECT_TRUE(first_->waitForStarted());
        pids_.push_back(first_->processId());
        return first_->processId();
    }

    // A click on the middle of a control, or at a point inside it.
    void Click(QWidget* w, QPoint at = {-1, -1}) {
        if (at.x() < 0) at = w->rect().center();
        const QPoint p = w->mapTo(form.get(), at);
        Xdo({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "1"});
        QThread::msleep(300);
    }
    // On the item's round mark: only the mark and the caption take clicks.
    void ClickItem(TRadioGroup* group, int item) {
        QWidget* button = group->Button(item);
        Click(button, {8, button->height() / 2});
    }

    // Saves through the button and answers its message.
    void Save() {
        Click(form->ButtonSave);
        ASSERT_TRUE(WaitUntil([] { return !TopWindows(kBoxTitle).isEmpty(); }, 10000)) << "no message after saving";
        AnswerBox();
        ASSERT_TRUE(WaitUntil([] { return TopWindows(kBoxTitle).isEmpty(); }, 10000));
    }

    // A click on a track bar's groove, three quarters along: a page up from
    // a position left of there. Only the groove itself takes such clicks.
    void ClickGroove(TTrackBar* bar) {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = opt.sliderValue = bar->value();
        opt.tickPosition = bar->tickPosition();
        opt.tickInterval = bar->tickInterval();
        opt.pageStep = bar->pageStep();
        opt.subControls = QStyle::SC_All;
        const int x = bar->width() * 3 / 4;
        for (int y = 0; y < bar->height(); ++y)
            if (bar->style()->hitTestComplexControl(QStyle::CC_Slider, &opt, {x, y}, bar) == QStyle::SC_SliderGroove)
                return Click(bar, {x, y});
        ADD_FAILURE() << "no groove found on " << bar->objectName().toStdString();
    }

    QProcess server_;
    std::vector<qint64> pids_;
    std::unique_ptr<QProcess> first_;
};

TEST_F(RestartTest, SavedSettingsComeBackAfterTheWorldSwitch) {
    WriteSettings(FileOf(DefaultLines()));  // the light world
    const qint64 started = StartProgram();
    ASSERT_EQ(WaitForStartedProgram(-1), started) << "the program did not start its scene";

    Click(form->Button5);                      // "Visa inställningar"
    ClickItem(form->RGObjectsVisible, 0);      // "Ja"
    ClickItem(form->RGAtmos, 0);               // disabled in the light world: stays "Nej"
    ClickGroove(form->RotateSpeed);            // a page (10) up
    Save();
    std::vector<std::string> saved = DefaultLines();
    saved[5] = "0";
    saved[11] = "30";
    EXPECT_EQ(ReadSettings(), FileOf(saved));

    // The other world: Yes to the question, OK to the save message, and the
    // program closes and starts anew.
    ClickItem(form->RGWorld, 0);
    ASSERT_TRUE(WaitUntil([] { return !TopWindows(kBoxTitle).isEmpty(); }, 10000)) << "no question";
    AnswerBox();
    ASSERT_TRUE(WaitUntil([] { return AnswerBox(); }, 10000)) << "no save message";
    ASSERT_TRUE(first_->waitForFinished(20000)) << "the first program did not close";
    saved[10] = "0";
    EXPECT_EQ(ReadSettings(), FileOf(saved));

    const qint64 second = WaitForStartedProgram(started);
    ASSERT_GT(second, 0) << "no new program started";
    pids_.push_back(second);
    EXPECT_EQ(TopWindows("1").size(), 1);  // exactly one new instance

    // The detailed world enables the atmospheres; everything else was
    // restored from the file, so saving again writes it back unchanged.
    Click(form->Button5);
    ClickItem(form->RGAtmos, 0);
    Save();
    saved[4] = "0";
    EXPECT_EQ(ReadSettings(), FileOf(saved));

    Click(form->Button1);  // "Avsluta"
    EXPECT_TRUE(WaitUntil([&] { return StartedWindowOf(-1).isEmpty(); }, 20000)) << "the program did not end";
}

}  // namespace
