// The real program on an X server or a Wayland compositor of a test's
// own, driven like a user.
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
// focused, then Return. LiveCompositor does the same on a Wayland
// compositor of its own (sway, headless): grim reads its screen, and a box
// is answered as a person can answer it through the compositor, closed by
// its kill command (swaymsg), which for the program's boxes is their OK.
// LiveProgram starts kretsora3d on either in a working directory (a
// RunFolder, tests/support/run_folder.h) and waits for its scene. Every
// wait polls its condition up to a generous time-out, so a slow, loaded
// machine makes a test slower, not red.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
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

// A screen of a test's own that the program shows its windows on.
class LiveScreen {
public:
    LiveScreen() = default;
    LiveScreen(const LiveScreen&) = delete;
    LiveScreen& operator=(const LiveScreen&) = delete;
    virtual ~LiveScreen() = default;

    // The program's environment, and the command that starts it (the
    // program itself, or run as another user).
    virtual QProcessEnvironment Environment() const = 0;
    virtual QStringList Command(const QString& program) const { return {program}; }
    virtual QImage Screenshot() const = 0;  // the whole screen, empty if it could not be read
    // Visible top-level windows with exactly this caption, and their owners' pids.
    virtual QStringList TopWindows(const QString& caption) const = 0;
    virtual qint64 PidOf(const QString& window) const = 0;
    // Answers the first open box of the program; false when none is open.
    virtual bool AnswerBox(int ms = 15000) const = 0;
};

class LiveDisplay : public LiveScreen {
public:
    LiveDisplay() = default;
    ~LiveDisplay() override;

    // Starts the server. Gives the reason when the display cannot be had
    // (a tool missing, no server, no OpenGL on it), empty on success.
    QString Start();
    QString Name() const { return name_; }
    QProcessEnvironment Environment() const override;

    // Runs a tool on this display and gives its standard output.
    QByteArray Run(const QString& program, const QStringList& args, int ms = 15000) const;
    QString Xdo(const QStringList& args) const;

    QImage Screenshot() const override;
    void Click(QPoint at) const;
    void Key(const QString& key) const;

    // Visible top-level windows with exactly this caption (without a window
    // manager they are the root window's children), and their owners' pids.
    QStringList TopWindows(const QString& caption) const override;
    qint64 PidOf(const QString& window) const override;

    // Waits for a box with this caption; empty after `ms` or once `stop`
    // holds (the program ended, say).
    QString WaitForBox(int ms, const QString& caption = QString::fromUtf8(kBoxTitle),
                       const std::function<bool()>& stop = {}) const;
    // Answers this box (of this caption) with Return, its default button
    // (OK or Yes), and waits until that very box has closed: the program's
    // next box may open at once, and a second Return must not be taken for
    // its answer.
    bool Answer(const QString& box, int ms, const QString& caption = QString::fromUtf8(kBoxTitle)) const;
    bool AnswerBox(int ms = 15000) const override;
    // Waits for the program's next box and answers it.
    bool AnswerNextBox(int ms) const { return Answer(WaitForBox(ms), ms); }

private:
    QProcess server_;
    QString name_;
    QTemporaryDir shots_;  // where the snapshot tool leaves its screenshots
};

// A Wayland compositor of a test's own: sway, headless, drawing with its
// software renderer, with a runtime folder (and so socket names) of its own,
// and XWayland beside it if asked for, as in a usual Wayland session. sway
// refuses to run as root: then it and the program run as the unprivileged
// user nobody, in folders made theirs (GiveToUser). Or weston, headless,
// with its desktop shell, whose panel keeps part of the screen: it offers
// no commands to find or close windows, so there only the screen is read.
class LiveCompositor : public LiveScreen {
public:
    enum class X11 { Without, WithXWayland };
    // A window as the compositor shows it: where its content lies on the
    // screen, and whether it is the program's own Wayland window
    // ("xdg_shell") or an X11 one through XWayland ("xwayland").
    struct Window {
        QRect content;
        QString shell;
        qint64 pid = 0;
    };

    LiveCompositor() = default;
    ~LiveCompositor() override;

    // Starts the compositor on a screen of kScreenWidth x kScreenHeight.
    // Gives the reason when it cannot be had (a tool missing, it did not
    // start), empty on success.
    QString Start(X11 x11);
    QString StartWeston();                             // its panel at the foot of the screen, no XWayland
    QProcessEnvironment Environment() const override;  // of a Wayland session
    QStringList Command(const QString& program) const override;
    QImage Screenshot() const override;  // read with grim
    // The windows' ids are the compositor's container ids.
    QStringList TopWindows(const QString& caption) const override;
    qint64 PidOf(const QString& window) const override;
    // Closes the box through the compositor (its kill command) and waits
    // until it has gone.
    bool AnswerBox(int ms = 15000) const override;
    std::optional<Window> WindowOf(const QString& id) const;

    // Makes a folder the test made, and the files in it, the program's user's.
    bool GiveToUser(const QString& folder) const;
    // A run folder the program's user can start the program from: `runDir`
    // itself, or a copy of what the program needs from it in a folder of
    // this compositor's.
    QString RunFolderForUser(const QString& runDir);
    QString Log() const;  // what the compositor wrote, for failure messages

private:
    QByteArray SwayMsg(const QStringList& args) const;
    // Starts the compositor (`command`, with its configuration `config`) as
    // the program's user; ready once `ready` holds.
    QString Launch(const QString& name, const QStringList& command, const QByteArray& config,
                   const QProcessEnvironment& extra, const std::function<bool()>& ready);
    std::vector<QJsonObject> Views() const;  // every window in the compositor's tree

    QProcess compositor_;
    QTemporaryDir runtime_;  // its runtime folder: sockets, configuration, screenshots
    QTemporaryDir copy_;     // a run folder's copy, when the user cannot reach it
    bool asNobody_ = false, weston_ = false;
    QString wayland_, ipc_, x11Display_;
};

class LiveProgram {
public:
    // `program` runs in `workDir` on `display`.
    LiveProgram(const LiveScreen& display, QString program, QString workDir);
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;
    ~LiveProgram();  // ends every process of the program that works in its folder

    // A variable of the program's environment, for the next Start.
    void SetEnvironment(const QString& name, const QString& value) { extraEnvironment_.insert(name, value); }
    // The program's error output goes to this file, not to the test's.
    void SetErrorFile(const QString& file) { errorFile_ = file; }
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
    const LiveScreen& display_;
    QString program_, workDir_;
    QProcessEnvironment extraEnvironment_;
    QString errorFile_;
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
