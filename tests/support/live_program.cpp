#include "tests/support/live_program.h"

#include <signal.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSlider>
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
    env.remove("QT_QPA_PLATFORM");  // the program shows on the display, not offscreen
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

LiveProgram::LiveProgram(const LiveDisplay& display, QString program, QString workDir)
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
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    if (launcher_.isEmpty())
        process_->start(program_, {});
    else
        process_->start(launcher_.first(), launcher_.mid(1) << program_);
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
