#include "tests/support/live_program.h"

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QThread>
#include <QWidget>

namespace live {

bool WaitUntil(const std::function<bool()>& done, int ms, int pollMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QThread::msleep(pollMs);
    }
    return true;
}

namespace {

// A pattern for xdotool that matches exactly this text.
QString Exactly(const QString& text) {
    QString pattern = "^";
    for (QChar c : text) {
        if (QStringLiteral(".[]()*+?^$|\\{}").contains(c)) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// Without an event loop a QProcess learns of its end only when waited for
// (and waiting for one that has already ended gives false, as a time-out does).
bool Ended(QProcess& p) { return p.state() == QProcess::NotRunning || p.waitForFinished(0); }

void EndProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

}  // namespace

// ---- LiveDisplay ----

LiveDisplay::~LiveDisplay() { EndProcess(server_); }

QString LiveDisplay::Start() {
    for (const char* tool : {"Xvfb", "xdotool", "xdpyinfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) return QString("%1 is missing").arg(tool);
    if (!QFileInfo(QStringLiteral(KRETSORA_SNAPSHOT)).isExecutable()) return "the snapshot tool is not built";
    if (!shots_.isValid()) return "no folder for screenshots";
    // A display number of its own, guarded by the server's own lock file
    // (bench/live_run.sh claims its displays the same way). A server that
    // picks its number itself (-displayfd) can remove the socket of another
    // starting at the same moment. Numbers from 200 on stay clear of
    // xvfb-run's (99 on); a number that is taken makes the server end at
    // once, and the next is tried.
    const int first = 200 + int(QCoreApplication::applicationPid() % 400);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    for (int n = first; n < first + 200; ++n) {
        const QString name = ":" + QString::number(n);
        // Without -noreset the server resets whenever its last client leaves,
        // and a program connecting just then is refused. A black root window
        // (-br) makes a window's first paint stand out.
        server_.start("Xvfb", {name, "-br", "-noreset", "-nolisten", "tcp", "-screen", "0",
                               QString("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight)});
        if (!server_.waitForStarted()) return "no X server could start";
        const QString lock = QString("/tmp/.X%1-lock").arg(n);
        // Ready once the lock names this server and the display answers.
        const bool ready = WaitUntil(
            [&] {
                if (Ended(server_)) return true;  // the number is taken
                if (ReadFile(lock).trimmed().toLongLong() != server_.processId()) return false;
                name_ = name;
                QProcess probe;
                probe.setProcessEnvironment(Environment());
                probe.start("xdpyinfo", {});
                return probe.waitForFinished(5000) && probe.exitCode() == 0;
            },
            30000, 100);
        if (ready && !Ended(server_)) break;
        EndProcess(server_);
        name_.clear();
    }
    if (name_.isEmpty()) return "no X server could start";
    const QString info = QString::fromLocal8Bit(Run("xdpyinfo", {}, 60000));
    if (!info.split('\n').contains(QStringLiteral("    GLX"))) return "the X server offers no OpenGL";
    return {};
}

QProcessEnvironment LiveDisplay::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", name_);
    // The program shows on the display: not offscreen, nor on a Wayland
    // session the tests were started from.
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_SESSION_TYPE", "x11");
    env.remove("XAUTHORITY");
    return env;
}

QByteArray LiveDisplay::Run(const QString& program, const QStringList& args, int ms) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(program, args);
    if (!p.waitForFinished(ms)) EndProcess(p);
    return p.readAllStandardOutput();
}

QString LiveDisplay::Xdo(const QStringList& args) const {
    return QString::fromLocal8Bit(Run("xdotool", args)).trimmed();
}

QImage LiveDisplay::Screenshot() const {
    const QString file = shots_.filePath("screen.png");
    QFile::remove(file);
    Run(QStringLiteral(KRETSORA_SNAPSHOT), {"grab", file}, 30000);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

void LiveDisplay::Click(QPoint at) const {
    // No --sync: the server takes one client's requests in order, so the
    // click comes after the move, and the xdotool of Debian 12 waits for
    // ever on a synced move to where the pointer already is: a second
    // click on the same spot would be lost.
    Xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void LiveDisplay::Key(const QString& key) const { Xdo({"key", "--clearmodifiers", key}); }

QStringList LiveDisplay::TopWindows(const QString& caption) const {
    return Xdo({"search", "--maxdepth", "1", "--onlyvisible", "--name", Exactly(caption)})
        .split('\n', Qt::SkipEmptyParts);
}

qint64 LiveDisplay::PidOf(const QString& window) const { return Xdo({"getwindowpid", window}).toLongLong(); }

QString LiveDisplay::WaitForBox(int ms, const QString& caption, const std::function<bool()>& stop) const {
    QString box;
    WaitUntil([&] { return !(box = TopWindows(caption).value(0)).isEmpty() || (stop && stop()); }, ms);
    return box;
}

bool LiveDisplay::Answer(const QString& box, int ms, const QString& caption) const {
    if (box.isEmpty()) return false;
    // The key goes to the focused window, as a person's would; a key sent
    // to a window (xdotool key --window) can stay held in the server.
    Xdo({"windowfocus", "--sync", box});
    Key("Return");
    return WaitUntil([&] { return !TopWindows(caption).contains(box); }, ms);
}

bool LiveDisplay::AnswerBox(int ms) const {
    const QString box = TopWindows(QString::fromUtf8(kBoxTitle)).value(0);
    if (box.isEmpty()) return false;
    Answer(box, ms);
    return true;
}

// ---- LiveCompositor ----

namespace {

// The user sway and the program run as when the test runs as root.
constexpr uid_t kNobody = 65534;
const QStringList kAsNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};

// Every window (a container with a process) of a tree sway gives, and of
// the trees in it.
void CollectViews(const QJsonObject& node, std::vector<QJsonObject>& views) {
    if (node.value("pid").toInteger() > 0) views.push_back(node);
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(children).toArray()) CollectViews(child.toObject(), views);
}

QRect RectOf(const QJsonValue& value) {
    const QJsonObject r = value.toObject();
    return {r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt()};
}

}  // namespace

LiveCompositor::~LiveCompositor() { EndProcess(compositor_); }

QString LiveCompositor::Launch(const QString& name, const QStringList& command, const QByteArray& config,
                               const QProcessEnvironment& extra, const std::function<bool()>& ready) {
    for (const QString& tool : {command.first(), QStringLiteral("setpriv")})
        if (QStandardPaths::findExecutable(tool).isEmpty()) return QString("%1 is missing").arg(tool);
    if (!runtime_.isValid()) return "no runtime folder";
    asNobody_ = geteuid() == 0;
    QFile file(runtime_.filePath(name + ".conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) return "no configuration written";
    file.close();
    if (!GiveToUser(runtime_.path())) return "the runtime folder cannot be given to the user nobody";
    QProcessEnvironment environment = extra;
    environment.insert("HOME", runtime_.path());
    environment.insert("XDG_RUNTIME_DIR", runtime_.path());
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    compositor_.setProcessEnvironment(environment);
    compositor_.setProcessChannelMode(QProcess::MergedChannels);
    compositor_.setStandardOutputFile(runtime_.filePath(name + ".log"));
    const QStringList asUser = Command(command.first()) + command.mid(1);
    compositor_.start(asUser.first(), asUser.mid(1));
    if (!compositor_.waitForStarted()) return name + " did not start";
    WaitUntil([&] { return Ended(compositor_) || ready(); }, 30000, 100);
    if (Ended(compositor_) || !ready()) return name + " did not start: " + Log();
    return {};
}

QString LiveCompositor::Start(X11 x11) {
    if (QStandardPaths::findExecutable("swaymsg").isEmpty() || QStandardPaths::findExecutable("grim").isEmpty())
        return "swaymsg or grim is missing";
    if (x11 == X11::WithXWayland && QStandardPaths::findExecutable("Xwayland").isEmpty()) return "Xwayland is missing";
    // A screen of the tests' size, and nothing else of a desktop's set-up.
    const QByteArray config = QString("output HEADLESS-1 resolution %1x%2 position 0 0\nxwayland %3\n")
                                  .arg(kScreenWidth)
                                  .arg(kScreenHeight)
                                  .arg(x11 == X11::WithXWayland ? "enable" : "disable")
                                  .toUtf8();
    QProcessEnvironment headless;
    headless.insert("WLR_BACKENDS", "headless");
    headless.insert("WLR_RENDERER", "pixman");
    headless.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    // Ready once its sockets are there and it answers.
    const QDir runtime(runtime_.path());
    const QString why = Launch("sway", {"sway", "-c", runtime.filePath("sway.conf")}, config, headless, [&] {
        for (const QString& name : runtime.entryList({"wayland-*"}, QDir::System))
            if (!name.endsWith(".lock")) wayland_ = name;
        const QStringList ipc = runtime.entryList({"sway-ipc.*.sock"}, QDir::System);
        if (!ipc.isEmpty()) ipc_ = runtime.filePath(ipc.first());
        return !wayland_.isEmpty() && !ipc_.isEmpty() && !SwayMsg({"-t", "get_version"}).isEmpty();
    });
    if (!why.isEmpty() || x11 == X11::Without) return why;
    // XWayland's display, as sway hands it to what it starts.
    const QString display = runtime_.filePath("display");
    SwayMsg({"exec", QString("printenv DISPLAY > %1").arg(display)});
    WaitUntil([&] { return !(x11Display_ = QString::fromLocal8Bit(ReadFile(display)).trimmed()).isEmpty(); }, 30000,
              100);
    return x11Display_.isEmpty() ? "sway gave no XWayland display" : QString();
}

QString LiveCompositor::StartWeston() {
    if (QStandardPaths::findExecutable("weston-screenshooter").isEmpty()) return "weston-screenshooter is missing";
    weston_ = true;
    wayland_ = "wayland-weston";
    // --debug lets the screenshooter read the screen.
    const QString socket = runtime_.filePath(wayland_);
    return Launch("weston",
                  {"weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                   QString("--width=%1").arg(kScreenWidth), QString("--height=%1").arg(kScreenHeight),
                   "--socket=" + wayland_, "--config=" + runtime_.filePath("weston.conf")},
                  "[shell]\npanel-position=bottom\n", {}, [&] { return QFileInfo::exists(socket); });
}

QProcessEnvironment LiveCompositor::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "XAUTHORITY", "WAYLAND_SOCKET"}) env.remove(name);
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("WAYLAND_DISPLAY", wayland_);
    env.insert("SWAYSOCK", ipc_);
    env.insert("HOME", runtime_.path());
    if (!x11Display_.isEmpty()) env.insert("DISPLAY", x11Display_);
    return env;
}

QStringList LiveCompositor::Command(const QString& program) const {
    return asNobody_ ? kAsNobody + QStringList{program} : QStringList{program};
}

// The tools reach the compositor's sockets as the test's own user, root or
// the one the compositor runs as.
QByteArray LiveCompositor::SwayMsg(const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start("swaymsg", args);
    if (!p.waitForFinished(15000)) EndProcess(p);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

QImage LiveCompositor::Screenshot() const {
    // grim writes where it is told, weston's screenshooter into its working
    // folder under a name of the moment.
    QDir shots(runtime_.path() + "/shots");
    shots.removeRecursively();
    if (!QDir().mkpath(shots.path())) return {};
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.setWorkingDirectory(shots.path());
    if (weston_)
        tool.start("weston-screenshooter", {});
    else
        tool.start("grim", {shots.filePath("screen.png")});
    if (!tool.waitForFinished(30000)) EndProcess(tool);
    const QStringList taken = shots.entryList({"*.png"}, QDir::Files);
    return taken.isEmpty() ? QImage() : QImage(shots.filePath(taken.first())).convertToFormat(QImage::Format_RGB32);
}

std::vector<QJsonObject> LiveCompositor::Views() const {
    std::vector<QJsonObject> views;
    if (weston_) return views;
    CollectViews(QJsonDocument::fromJson(SwayMsg({"-t", "get_tree", "-r"})).object(), views);
    return views;
}

QStringList LiveCompositor::TopWindows(const QString& caption) const {
    QStringList ids;
    for (const QJsonObject& view : Views())
        if (view.value("name").toString() == caption && view.value("visible").toBool())
            ids << QString::number(view.value("id").toInteger());
    return ids;
}

std::optional<LiveCompositor::Window> LiveCompositor::WindowOf(const QString& id) const {
    for (const QJsonObject& view : Views()) {
        if (QString::number(view.value("id").toInteger()) != id) continue;
        const QRect outer = RectOf(view.value("rect")), inner = RectOf(view.value("window_rect"));
        return Window{inner.translated(outer.topLeft()), view.value("shell").toString(), view.value("pid").toInteger()};
    }
    return std::nullopt;
}

qint64 LiveCompositor::PidOf(const QString& window) const {
    const std::optional<Window> w = WindowOf(window);
    return w ? w->pid : 0;
}

bool LiveCompositor::AnswerBox(int ms) const {
    const QString caption = QString::fromUtf8(kBoxTitle);
    const QString box = TopWindows(caption).value(0);
    if (box.isEmpty()) return false;
    SwayMsg({QString("[con_id=%1] kill").arg(box)});
    WaitUntil([&] { return !TopWindows(caption).contains(box); }, ms);
    return true;
}

bool LiveCompositor::GiveToUser(const QString& folder) const {
    if (!asNobody_) return true;
    bool given = lchown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        given &= lchown(QFile::encodeName(folder + "/" + name).constData(), kNobody, kNobody) == 0;
    return given;
}

QString LiveCompositor::RunFolderForUser(const QString& runDir) {
    if (!asNobody_) return runDir;
    QProcess reach;
    reach.start(kAsNobody.first(), kAsNobody.mid(1) + QStringList{"test", "-x", runDir + "/kretsora3d"});
    if (reach.waitForFinished(15000) && reach.exitCode() == 0) return runDir;
    // A clone in root's home, say: what the program needs, copied.
    if (!copy_.isValid() ||
        !QFile::setPermissions(
            copy_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther))
        return {};
    for (const char* name : {"kretsora3d", "libstate3d.so", "3DKretsora.wld", "3DKretsorasmall.wld"})
        if (!QFile::copy(runDir + "/" + name, copy_.filePath(name))) return {};
    const QDir maps(runDir + "/Bitmaps");
    if (!QDir(copy_.path()).mkdir("Bitmaps")) return {};
    for (const QString& map : maps.entryList(QDir::Files))
        if (!QFile::copy(maps.filePath(map), copy_.filePath("Bitmaps/" + map))) return {};
    return copy_.path();
}

QString LiveCompositor::Log() const {
    return QString::fromLocal8Bit(ReadFile(runtime_.filePath(weston_ ? "weston.log" : "sway.log")).right(2000));
}

// ---- places ----

void LayOutAsOnScreen(QWidget* design) {
    QApplication::setStyle(QStringLiteral("Fusion"));
    design->setGeometry(0, 0, kScreenWidth, kScreenHeight);
    design->show();
    QCoreApplication::processEvents();
}

QPoint OnScreen(const QWidget* root, const QWidget* w, QPoint at) {
    if (at.x() < 0) at = w->rect().center();
    return w->mapTo(root, at);
}

QPoint RadioMark(const QWidget* root, const QWidget* item) { return OnScreen(root, item, {8, item->height() / 2}); }

std::optional<QPoint> GroovePoint(const QWidget* root, const QSlider* bar, double along) {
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
    const int x = int(bar->width() * along);
    for (int y = 0; y < bar->height(); ++y)
        if (bar->style()->hitTestComplexControl(QStyle::CC_Slider, &opt, {x, y}, bar) == QStyle::SC_SliderGroove)
            return OnScreen(root, bar, {x, y});
    return std::nullopt;
}

// ---- LiveProgram ----

LiveProgram::LiveProgram(const LiveScreen& display, QString program, QString workDir)
    : display_(display), program_(std::move(program)), workDir_(std::move(workDir)) {}

LiveProgram::~LiveProgram() {
    // The processes of this program in this folder: the one started here
    // and any it relaunched, seen or not. The folder is the test's own.
    for (qint64 pid : ProcessesOf(program_, workDir_)) kill(pid_t(pid), SIGKILL);
    if (process_) process_->waitForFinished(5000);
}

bool LiveProgram::Start() {
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = display_.Environment();
    environment.insert(extraEnvironment_);
    process_->setProcessEnvironment(environment);
    process_->setWorkingDirectory(workDir_);
    if (errorFile_.isEmpty())
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        process_->setStandardErrorFile(errorFile_);
    process_->setStandardOutputFile(QProcess::nullDevice());
    const QStringList command = launcher_ + display_.Command(program_);
    process_->start(command.first(), command.mid(1));
    if (!process_->waitForStarted(30000)) return false;
    pid_ = process_->processId();
    return true;
}

bool LiveProgram::Running() const { return process_ && !Ended(*process_); }

QString LiveProgram::State() const {
    if (!process_) return "not started";
    if (Running()) return "running";
    if (process_->exitStatus() == QProcess::CrashExit) return "crashed";
    return QString("ended with exit code %1").arg(process_->exitCode());
}

bool LiveProgram::WaitForEnd(int ms) { return !process_ || process_->waitForFinished(ms); }

QStringList LiveProgram::StartedWindows() const { return display_.TopWindows(QString::fromUtf8(kStartedTitle)); }

qint64 LiveProgram::WaitForScene(int ms, qint64 notPid) {
    qint64 found = 0;
    WaitUntil(
        [&] {
            for (const QString& w : StartedWindows()) {
                const qint64 pid = display_.PidOf(w);
                if (pid > 0 && pid != notPid) found = pid;
            }
            if (display_.AnswerBox()) return false;  // a box of the start is still open
            // No scene will come when the program has ended before showing
            // one (unless it is a relaunch that is awaited).
            return found > 0 || (notPid < 0 && !Running());
        },
        ms, 250);
    return found;
}

// ---- files ----

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<qint64> ProcessesOf(const QString& program, const QString& workDir) {
    const QString exe = QFileInfo(program).canonicalFilePath(), here = QFileInfo(workDir).canonicalFilePath();
    std::vector<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) continue;
        const QString dir = "/proc/" + entry;
        // A zombie has no executable or folder any more and does not count.
        if (QFileInfo(dir + "/exe").canonicalFilePath() == exe && QFileInfo(dir + "/cwd").canonicalFilePath() == here)
            pids.push_back(pid);
    }
    return pids;
}

// ---- looking at screenshots ----

namespace {

constexpr int kLitGrey = 60;     // brighter than the black of space and panels
constexpr int kLightGrey = 200;  // text and light buttons
constexpr int kWhiteGrey = 245;  // white text

int Grey(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

}  // namespace

AreaLook LookAt(const QImage& shot, const QRect& area) {
    AreaLook look;
    const QRect r = area & shot.rect();
    if (r.isEmpty()) return look;
    double red = 0, green = 0, blue = 0, lit = 0, light = 0, white = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = shot.pixel(x, y);
            red += qRed(c);
            green += qGreen(c);
            blue += qBlue(c);
            lit += Grey(c) > kLitGrey;
            light += Grey(c) > kLightGrey;
            white += Grey(c) >= kWhiteGrey;
        }
    const double n = double(r.width()) * r.height();
    look.meanRed = red / n;
    look.meanGreen = green / n;
    look.meanBlue = blue / n;
    look.lit = lit / n;
    look.light = light / n;
    look.white = white / n;
    return look;
}

double Changed(const QImage& a, const QImage& b, const QRect& area) {
    const QRect r = area & a.rect() & b.rect();
    if (r.isEmpty()) return 0;
    double changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) changed += a.pixel(x, y) != b.pixel(x, y);
    return changed / (double(r.width()) * r.height());
}

int BrightSpots(const QImage& shot, const QRect& area) {
    const QRect r = area & shot.rect();
    std::vector<char> seen(size_t(r.width()) * r.height(), 0);
    auto index = [&](int x, int y) { return size_t(y - r.top()) * r.width() + (x - r.left()); };
    int spots = 0;
    std::vector<QPoint> stack;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (seen[index(x, y)] || Grey(shot.pixel(x, y)) <= kLitGrey) continue;
            ++spots;
            stack.assign(1, {x, y});
            seen[index(x, y)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                for (QPoint n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)})
                    if (r.contains(n) && !seen[index(n.x(), n.y())] && Grey(shot.pixel(n)) > kLitGrey) {
                        seen[index(n.x(), n.y())] = 1;
                        stack.push_back(n);
                    }
            }
        }
    return spots;
}

}  // namespace live
