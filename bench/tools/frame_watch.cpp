// Watches the program from outside, on its X display, as a person's eye
// would: when its windows come on screen, when its start box is painted and
// answered, and every distinct frame of its 3D view.
//
//   frame_watch [options] OUTFILE -- PROGRAM [ARGS...]   starts PROGRAM and watches it
//   frame_watch [options] OUTFILE PID                    watches a running process
//     --answer TITLE   answer every box of PID with this caption: once it is
//                      painted, focus it and press Return through XTEST
//     --region WxH     the part of the 3D view that is compared, centred in
//                      the main window (default 320x240)
//     --mark           read the number the engine paints into each frame's
//                      bottom right corner (STATE3D_FRAME_MARK=1) instead:
//                      no frame is missed for looking like the last one
//     --poll MS        time between two looks at the screen (default 2)
//     --seconds N      stop N s after the first frame (default: when PID ends
//                      or on SIGTERM / SIGINT, which also end a started
//                      PROGRAM)
//   frame_watch --shot FILE   the whole screen as a PPM picture, then exit
//
// OUTFILE gets one line per event, "NAME TIME [details]", TIME in seconds of
// the boot-time clock (the clock of /proc/PID/stat and of the engine's
// statistics):
//   started T PID                     PROGRAM was started (just before its exec)
//   mapped T main|box|other WxH+X+Y   a window of PID came on screen
//   box_painted T                     the box shows its text (most of it is no
//                                     longer the black it was mapped over)
//   key T                             Return pressed for the box
//   box_closed T
//   frame T [N]                       the 3D view shows a picture it did not
//                                     show at the last look (N: its number)
// Every screen look is an XGetImage of the region: the server answers it
// between two requests of the program, so a frame is seen whole or not at all.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void SleepUntil(double t) {
    const double wait = t - Now();
    if (wait <= 0) return;
    timespec ts{static_cast<time_t>(wait), static_cast<long>((wait - static_cast<double>(static_cast<time_t>(wait))) * 1e9)};
    nanosleep(&ts, nullptr);
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};

// X errors (a window gone between two requests) are expected and harmless.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class Watcher {
public:
    Watcher(Display* display, pid_t pid, bool child, FILE* out) : d_(display), pid_(pid), child_(child), out_(out) {
        root_ = DefaultRootWindow(d_);
        screen_ = {0, 0, DisplayWidth(d_, DefaultScreen(d_)), DisplayHeight(d_, DefaultScreen(d_))};
        pidAtom_ = XInternAtom(d_, "_NET_WM_PID", False);
        nameAtom_ = XInternAtom(d_, "_NET_WM_NAME", False);
        utf8Atom_ = XInternAtom(d_, "UTF8_STRING", False);
        XSelectInput(d_, root_, SubstructureNotifyMask);
        // Windows already on screen before the watch began.
        Window r, p, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d_, root_, &r, &p, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(d_, children[i], &a) && a.map_state == IsViewable) Mapped(children[i]);
            }
            XFree(children);
        }
    }

    std::string answer;
    int regionW = 320, regionH = 240;
    bool readMark = false;
    double pollSeconds = 0.002, runSeconds = -1;

    void Run() {
        double nextAliveCheck = 0;
        while (!stopRequested) {
            const double t0 = Now();
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                Handle(e);
            }
            if (box_) WatchBox(t0);
            else if (main_) LookAtView(t0);
            if (t0 >= nextAliveCheck) {
                if (!Alive()) break;
                nextAliveCheck = t0 + 0.1;
            }
            if (runSeconds >= 0 && firstFrame_ >= 0 && t0 - firstFrame_ >= runSeconds) break;
            SleepUntil(t0 + pollSeconds);
        }
        std::fflush(out_);
    }

    void Event(const char* name, double t, const std::string& details = "") {
        std::fprintf(out_, "%s %.6f%s%s\n", name, t, details.empty() ? "" : " ", details.c_str());
        std::fflush(out_);
    }

private:
    bool Alive() {
        if (child_) return waitpid(pid_, nullptr, WNOHANG) == 0;
        return kill(pid_, 0) == 0;
    }

    long PidOf(Window w) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(d_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
                Success &&
            data != nullptr && n == 1 && format == 32)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    std::string NameOf(Window w) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(d_, w, nameAtom_, 0, 256, False, utf8Atom_, &type, &format, &n, &after, &data) ==
                Success &&
            data != nullptr)
            name.assign(reinterpret_cast<char*>(data), n);
        if (data) XFree(data);
        if (name.empty()) {
            char* plain = nullptr;
            if (XFetchName(d_, w, &plain) && plain) name = plain;
            if (plain) XFree(plain);
        }
        return name;
    }

    Rect GeometryOf(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d_, w, &a)) return {};
        return {a.x, a.y, a.width, a.height};
    }

    void Mapped(Window w) {
        const double t = Now();
        if (PidOf(w) != pid_) return;
        const Rect g = GeometryOf(w);
        const std::string name = NameOf(w);
        const char* kind = "other";
        if (!main_ && g.w * 2 >= screen_.w && g.h * 2 >= screen_.h) {
            main_ = w;
            mainRect_ = g;
            kind = "main";
        } else if (!answer.empty() && name == answer && w != main_) {
            box_ = w;
            boxRect_ = g;
            boxPainted_ = false;
            lastKey_ = -1;
            kind = "box";
        }
        char details[160];
        std::snprintf(details, sizeof details, "%s %dx%d+%d+%d", kind, g.w, g.h, g.x, g.y);
        Event("mapped", t, details);
    }

    void Handle(const XEvent& e) {
        switch (e.type) {
        case MapNotify:
            if (e.xmap.window != main_) Mapped(e.xmap.window);
            break;
        case UnmapNotify:
        case DestroyNotify: {
            const Window w = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
            if (w == box_) {
                Event("box_closed", Now());
                box_ = 0;
                lastHash_ = 0;  // the view is compared afresh
            }
            if (w == main_ && e.type == DestroyNotify) main_ = 0;
            break;
        }
        case ConfigureNotify:
            if (e.xconfigure.window == main_)
                mainRect_ = {e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height};
            if (e.xconfigure.window == box_)
                boxRect_ = {e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height};
            break;
        default: break;
        }
    }

    XImage* Grab(const Rect& r) {
        Rect c = r;
        c.w = std::min(c.x + c.w, screen_.w) - std::max(c.x, 0);
        c.h = std::min(c.y + c.h, screen_.h) - std::max(c.y, 0);
        c.x = std::max(c.x, 0);
        c.y = std::max(c.y, 0);
        if (c.Empty()) return nullptr;
        return XGetImage(d_, root_, c.x, c.y, static_cast<unsigned>(c.w), static_cast<unsigned>(c.h), AllPlanes,
                         ZPixmap);
    }

    // Share of the box that is no longer black: it is mapped over the black
    // 3D view (or the black root), and its own paint is light.
    void WatchBox(double t0) {
        if (!boxPainted_) {
            XImage* image = Grab(boxRect_);
            if (!image) return;
            long lit = 0;
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                    if ((XGetPixel(image, x, y) & 0xffffff) != 0) ++lit;
            const double share = static_cast<double>(lit) / (static_cast<double>(image->width) * image->height);
            XDestroyImage(image);
            if (share < 0.5) return;
            boxPainted_ = true;
            Event("box_painted", t0);
        }
        if (answer.empty()) return;
        // A key the box missed (it was not yet ready for it) is pressed again.
        if (lastKey_ >= 0 && t0 - lastKey_ < 1.0) return;
        XSetInputFocus(d_, box_, RevertToParent, CurrentTime);
        XSync(d_, False);
        const KeyCode key = XKeysymToKeycode(d_, XK_Return);
        lastKey_ = Now();
        XTestFakeKeyEvent(d_, key, True, CurrentTime);
        XTestFakeKeyEvent(d_, key, False, CurrentTime);
        XSync(d_, False);
        Event("key", lastKey_);
    }

    // The engine's mark: 16 cells of 4 x 4 pixels at the bottom right, white
    // for 1, highest bit first; read through the middle row of the cells.
    void ReadMark(double t0) {
        constexpr int kBits = 16, kCell = 4;
        XImage* image = Grab({mainRect_.x + mainRect_.w - kBits * kCell, mainRect_.y + mainRect_.h - kCell / 2,
                              kBits * kCell, 1});
        if (!image) return;
        unsigned number = 0;
        if (image->width == kBits * kCell)
            for (int bit = 0; bit < kBits; ++bit)
                number = (number << 1) | (((XGetPixel(image, bit * kCell + kCell / 2, 0) >> 8) & 0xff) > 128 ? 1u : 0u);
        XDestroyImage(image);
        if (number == 0 || number == lastMark_) return;
        lastMark_ = number;
        if (firstFrame_ < 0) firstFrame_ = t0;
        Event("frame", t0, std::to_string(number));
    }

    void LookAtView(double t0) {
        if (readMark) return ReadMark(t0);
        const Rect r{mainRect_.x + (mainRect_.w - regionW) / 2, mainRect_.y + (mainRect_.h - regionH) / 2, regionW,
                     regionH};
        XImage* image = Grab(r);
        if (!image) return;
        // A 64-bit hash of the pixels (the padding byte of each pixel left out).
        std::uint64_t hash = 1469598103934665603ull;
        bool anyLit = false;
        for (int y = 0; y < image->height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x) {
                const std::uint32_t p = row[x] & 0xffffff;
                anyLit |= p != 0;
                hash = (hash ^ p) * 1099511628211ull;
            }
        }
        XDestroyImage(image);
        // The view is black until the first frame.
        if (!anyLit && firstFrame_ < 0) return;
        if (hash == lastHash_) return;
        lastHash_ = hash;
        if (firstFrame_ < 0) firstFrame_ = t0;
        Event("frame", t0);
    }

    Display* d_;
    pid_t pid_;
    bool child_;
    FILE* out_;
    Window root_ = 0, main_ = 0, box_ = 0;
    Rect screen_, mainRect_, boxRect_;
    Atom pidAtom_, nameAtom_, utf8Atom_;
    bool boxPainted_ = false;
    double lastKey_ = -1, firstFrame_ = -1;
    std::uint64_t lastHash_ = 0;
    unsigned lastMark_ = 0;
};

int Shot(Display* d, const char* file) {
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (!image) return 1;
    FILE* out = std::fopen(file, "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, out);
        }
    XDestroyImage(image);
    return std::fclose(out) == 0 ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: frame_watch [--answer TITLE] [--region WxH | --mark] [--poll MS] [--seconds N] OUTFILE PID\n"
                 "       frame_watch [options] OUTFILE -- PROGRAM [ARGS...]\n"
                 "       frame_watch --shot FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "frame_watch: no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    if (argc == 3 && std::strcmp(argv[1], "--shot") == 0) return Shot(d, argv[2]);

    std::string answer;
    int rw = 320, rh = 240;
    double poll = 2, seconds = -1;
    int i = 1;
    bool mark = false;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        const std::string option = argv[i];
        if (option == "--mark") {
            mark = true;
            --i;
        } else if (option == "--answer") answer = argv[i + 1];
        else if (option == "--region") {
            if (std::sscanf(argv[i + 1], "%dx%d", &rw, &rh) != 2 || rw <= 0 || rh <= 0) return Usage();
        } else if (option == "--poll") poll = std::atof(argv[i + 1]);
        else if (option == "--seconds") seconds = std::atof(argv[i + 1]);
        else return Usage();
    }
    if (argc - i < 2) return Usage();
    const char* outFile = argv[i];
    const bool spawn = std::strcmp(argv[i + 1], "--") == 0;
    if (spawn ? argc - i < 3 : argc - i != 2) return Usage();
    int event, error, major, minor;
    if (!answer.empty() && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "frame_watch: the X server has no XTEST: boxes cannot be answered\n");
        return 1;
    }
    FILE* out = std::fopen(outFile, "w");
    if (!out) {
        std::fprintf(stderr, "frame_watch: cannot write %s\n", outFile);
        return 1;
    }
    signal(SIGTERM, OnSignal);
    signal(SIGINT, OnSignal);
    // The display is watched before the program starts, so its first window
    // is seen as it comes.
    pid_t pid;
    double started = -1;
    if (spawn) {
        std::fflush(nullptr);
        started = Now();
        pid = fork();
        if (pid == 0) {
            signal(SIGTERM, SIG_DFL);
            signal(SIGINT, SIG_DFL);
            execvp(argv[i + 2], argv + i + 2);
            std::perror("frame_watch: exec");
            _exit(127);
        }
        if (pid < 0) return 1;
    } else {
        pid = static_cast<pid_t>(std::atol(argv[i + 1]));
    }
    Watcher watcher(d, pid, spawn, out);
    if (spawn) watcher.Event("started", started, std::to_string(pid));
    watcher.answer = answer;
    watcher.regionW = rw;
    watcher.regionH = rh;
    watcher.readMark = mark;
    watcher.pollSeconds = std::max(poll, 0.1) / 1000;
    watcher.runSeconds = seconds;
    watcher.Run();
    if (spawn && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        for (int n = 0; n < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++n) usleep(100000);
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    std::fclose(out);
    XCloseDisplay(d);
    return 0;
}
