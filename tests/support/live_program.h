// The real program on an X server of a test's own, driven like a user.
//
// Every test that runs the built program (tests/e2e, the restart test, the
// installed-package test) goes through here; the scripts (the screen
// layout test, the soak, the performance report, the contact sheets) have
// the same in bench/live_run.sh, with the same way of claiming a display.
//
// LiveDisplay starts an Xvfb on a display number of its own, so programs
// of tests running at the same time can neither cover each other's windows
// nor take each other's clicks. It reads the screen with the X server's
// GetImage request (the snapshot tool: the server is never grabbed, so a
// busy one cannot hang), clicks and presses keys through XTEST (xdotool),
// and finds and answers the program's boxes as a person does: the box
// focused, then Return. LiveProgram starts kretsora3d in a working
// directory (a RunFolder, tests/support/run_folder.h) and waits for its
// scene. Every wait polls its condition up to a generous time-out, so a
// slow, loaded machine makes a test slower, not red.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "assets/texts.h"

class QSlider;
class QWidget;

namespace live {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
inline const char* const kBoxTitle = texts::kAppTitle;  // the caption of every box of the program
inline const char* const kStartedTitle = "1";           // the main window's caption once the scene runs

// Polls `done` every `pollMs` until it holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& done, int ms, int pollMs = 150);

class LiveDisplay {
public:
    LiveDisplay() = default;
    LiveDisplay(const LiveDisplay&) = delete;
    LiveDisplay& operator=(const LiveDisplay&) = delete;
    ~LiveDisplay();

    // Starts the server. Gives the reason when the display cannot be had
    // (a tool missing, no server, no OpenGL on it), empty on success.
    QString Start();
    QString Name() const { return name_; }
    QProcessEnvironment Environment() const;

    // Runs a tool on this display and gives its standard output.
    QByteArray Run(const QString& program, const QStringList& args, int ms = 15000) const;
    QString Xdo(const QStringList& args) const;

    QImage Screenshot() const;  // the whole screen, empty if it could not be read
    void Click(QPoint at) const;
    void Key(const QString& key) const;

    // Visible top-level windows with exactly this caption (without a window
    // manager they are the root window's children), and their owners' pids.
    QStringList TopWindows(const QString& caption) const;
    qint64 PidOf(const QString& window) const;

    // Waits for a box with this caption; empty after `ms` or once `stop`
    // holds (the program ended, say).
    QString WaitForBox(int ms, const QString& caption = QString::fromUtf8(kBoxTitle),
                       const std::function<bool()>& stop = {}) const;
    // Answers this box (of this caption) with Return, its default button
    // (OK or Yes), and waits until that very box has closed: the program's
    // next box may open at once, and a second Return must not be taken for
    // its answer.
    bool Answer(const QString& box, int ms, const QString& caption = QString::fromUtf8(kBoxTitle)) const;
    // Answers the first open box of the program; false when none is open.
    bool AnswerBox(int ms = 15000) const;
    // Waits for the program's next box and answers it.
    bool AnswerNextBox(int ms) const { return Answer(WaitForBox(ms), ms); }

private:
    QProcess server_;
    QString name_;
    QTemporaryDir shots_;  // where the snapshot tool leaves its screenshots
};

class LiveProgram {
public:
    // `program` runs in `workDir` on `display`.
    LiveProgram(const LiveDisplay& display, QString program, QString workDir);
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;
    ~LiveProgram();  // ends every process of the program that works in its folder

    // A variable of the program's environment, for the next Start.
    void SetEnvironment(const QString& name, const QString& value) { extraEnvironment_.insert(name, value); }
    // A program that starts the program in its own process (setpriv, say),
    // with its arguments before the program's path, for the next Start.
    void SetLauncher(const QStringList& launcher) { launcher_ = launcher; }
    bool Start();
    qint64 Pid() const { return pid_; }
    bool Running() const;
    QString State() const;  // "running", "crashed", "ended with exit code N": for failure messages
    bool WaitForEnd(int ms);

    // Waits until a main window with a started scene belongs to a process
    // other than `notPid`, answering the boxes of the start (the missing 3D
    // hardware message) on the way, and until no box is open. Gives that
    // process's pid, 0 after the time-out or once the program has ended. A
    // relaunched program is found this way too.
    qint64 WaitForScene(int ms, qint64 notPid = -1);

    // The main windows with a started scene on the display.
    QStringList StartedWindows() const;

private:
    const LiveDisplay& display_;
    QString program_, workDir_;
    QProcessEnvironment extraEnvironment_;
    QStringList launcher_;
    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
};

// A window of the program's design laid out as the program shows it on the
// test's screen: at the screen's size and top left, in the program's style
// (on which the track bars' grooves depend), and shown, off the display, so
// that the radio groups lay out their items.
void LayOutAsOnScreen(QWidget* design);

// Where a person clicks, on a screen that shows a window of the same design
// as `root` at the screen's top left: the point `at` of `w` (its middle
// if not given), the round mark of a radio item, and a point on a track
// bar's groove at a share of its width (a click there moves the bar a page
// towards it; only the groove itself takes such clicks).
QPoint OnScreen(const QWidget* root, const QWidget* w, QPoint at = {-1, -1});
QPoint RadioMark(const QWidget* root, const QWidget* item);
std::optional<QPoint> GroovePoint(const QWidget* root, const QSlider* bar, double along);

QByteArray ReadFile(const QString& path);

// The running processes of this executable that work in this directory.
std::vector<qint64> ProcessesOf(const QString& program, const QString& workDir);

// What a person sees in a part of a screenshot.
struct AreaLook {
    double meanRed = 0, meanGreen = 0, meanBlue = 0;  // 0..255
    double lit = 0;    // share of pixels brighter than a faint star's glow
    double light = 0;  // share of light pixels: light buttons, text
    double white = 0;  // share of white pixels: enabled text, not the grey of disabled text
};
AreaLook LookAt(const QImage& shot, const QRect& area);
// Share of differing pixels between the same area of two screenshots.
double Changed(const QImage& a, const QImage& b, const QRect& area);
// Separate bright spots (4-connected groups of lit pixels) in the area.
int BrightSpots(const QImage& shot, const QRect& area);

}  // namespace live
