#include "state3d/stats.h"

#include "state3d/diagnostics.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "state3d/engine.h"
#include "state3d/safe_file.h"

namespace state3d::stats {

namespace {

constexpr int kKinds = static_cast<int>(GlKind::Count);
constexpr int kMoments = static_cast<int>(Moment::Count);
constexpr int kWorks = static_cast<int>(Work::Count);
constexpr double kLineEvery = 1.0;  // seconds between lines
constexpr double kLongGap = 0.050;  // a gap between shown frames a person notices

double Clock(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The process start in seconds since boot: field 22 of /proc/self/stat,
// counted after the command name, which may itself hold blanks and ')'.
double ProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtod(field.c_str(), nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return -1;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The engine's world lives on the thread that loaded the library (the GUI
// thread); only that thread composes lines, which read the world.
const std::thread::id kWorldThread = std::this_thread::get_id();

struct Counters {
    Counters() {
        for (auto& f : first) f = -1;  // -1: not happened yet
    }
    std::array<std::atomic<int>, kKinds> live{};
    std::array<std::atomic<double>, kMoments> first{};
    std::array<std::atomic<double>, kWorks> busy{};
    std::atomic<int> framePool{0};
    std::atomic<long long> frameBytes{0};
    std::atomic<long long> rendered{0}, presented{0}, dropped{0}, tracksMade{0}, longGaps{0};
    std::atomic<bool> pending{false};  // a moment came on another thread: write a line soon
    std::mutex gapLock;
    double lastShown = -1, largestGap = 0;  // since the last line
    double lastLine = -1;
    std::string line;
};

Counters& Get() {
    static Counters counters;
    return counters;
}

void Add(std::atomic<double>& sum, double value) {
    double was = sum.load();
    while (!sum.compare_exchange_weak(was, was + value)) {
    }
}

// The file a variable names, opened once for appending lines; nullptr when
// not asked for or when it cannot be opened (the program then runs as
// without it). Only a regular file is appended to, never through a link,
// and a FIFO under the name cannot hold the program up.
FILE* OpenFromEnvironment(const char* variable) {
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0') return nullptr;
    files::Opened opened = files::OpenForAppending(path);
    if (!opened.file) {
        std::fprintf(stderr, "state3d: %s not written: %s %s\n", variable, path, opened.error.c_str());
        return nullptr;
    }
    FILE* f = fdopen(opened.file.Fd(), "a");
    if (f == nullptr) return f;
    opened.file.Release();
    std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
}

// STATE3D_STATS: the statistics lines.
FILE* Output() {
    static FILE* out = OpenFromEnvironment("STATE3D_STATS");
    return out;
}

// STATE3D_FRAME_LOG: a line for each frame shown.
FILE* FrameLog() {
    static FILE* out = OpenFromEnvironment("STATE3D_FRAME_LOG");
    return out;
}

const std::string& Compose(double now) {
    Counters& c = Get();
    static const double start = ProcessStart();
    const Scene* world = Engine::Instance().World();
    double gap;
    {
        const std::lock_guard<std::mutex> lock(c.gapLock);
        gap = c.largestGap;
        c.largestGap = 0;
    }
    char text[1024];
    std::snprintf(text, sizeof text,
                  "t=%.3f start=%.2f cpu=%.3f rss_kb=%ld presented=%lld rendered=%lld dropped=%lld textures=%d "
                  "buffers=%d vaos=%d framebuffers=%d renderbuffers=%d programs=%d frame_pool=%d frame_kb=%lld "
                  "tracks=%zu tracks_made=%lld "
                  "objects=%zu render_s=%.3f present_s=%.3f gap_ms=%.1f gaps_over_50=%lld context=%.3f "
                  "hw_check=%.3f load_start=%.3f parsed=%.3f shaders=%.3f uploaded=%.3f load_end=%.3f "
                  "warmed=%.3f first_call=%.3f first_render=%.3f first_present=%.3f",
                  now, start, Clock(CLOCK_PROCESS_CPUTIME_ID), ResidentKb(), c.presented.load(), c.rendered.load(),
                  c.dropped.load(), c.live[0].load(), c.live[1].load(), c.live[2].load(), c.live[3].load(),
                  c.live[4].load(), c.live[5].load(), c.framePool.load(), c.frameBytes.load() / 1024,
                  world != nullptr ? world->Tracks().size() : 0, c.tracksMade.load(),
                  world != nullptr ? world->Objects().size() : 0, c.busy[0].load(), c.busy[1].load(), gap * 1000,
                  c.longGaps.load(), c.first[0].load(), c.first[1].load(), c.first[2].load(), c.first[3].load(),
                  c.first[4].load(), c.first[5].load(), c.first[6].load(), c.first[7].load(), c.first[8].load(),
                  c.first[9].load(), c.first[10].load());
    c.line = text;
    return c.line;
}

void MaybeWrite(bool now = false) {
    FILE* out = Output();
    if (out == nullptr || std::this_thread::get_id() != kWorldThread) return;
    Counters& c = Get();
    const double t = Clock(CLOCK_BOOTTIME);
    if (c.pending.exchange(false)) now = true;
    if (!now && c.lastLine >= 0 && t - c.lastLine < kLineEvery) return;
    c.lastLine = t;
    std::fprintf(out, "%s\n", Compose(t).c_str());
}

thread_local Timed* innermost = nullptr;

}  // namespace

void Made(GlKind kind, int count) { Get().live[static_cast<int>(kind)] += count; }
void Freed(GlKind kind, int count) { Get().live[static_cast<int>(kind)] -= count; }
int Live(GlKind kind) { return Get().live[static_cast<int>(kind)]; }

double BootSeconds() { return Clock(CLOCK_BOOTTIME); }

void Mark(Moment moment) {
    Counters& c = Get();
    double unset = -1;
    if (!c.first[static_cast<int>(moment)].compare_exchange_strong(unset, Clock(CLOCK_BOOTTIME))) return;
    // The start-up moments are written at once: a script waiting for the
    // first frame need not wait for the next second's line.
    c.pending = true;
    MaybeWrite(true);
}

Timed::Timed(Work work) : work_(work), started_(Clock(CLOCK_MONOTONIC)), outer_(innermost) { innermost = this; }

Timed::~Timed() {
    const double spent = Clock(CLOCK_MONOTONIC) - started_;
    Add(Get().busy[static_cast<int>(work_)], spent - inner_);
    if (outer_ != nullptr) outer_->inner_ += spent;
    innermost = outer_;
}

void TrackMade() { ++Get().tracksMade; }

void FramePool(int buffers) { Get().framePool = buffers; }

FrameMemory& FrameMemory::operator=(FrameMemory&& other) noexcept {
    if (this != &other) {
        Hold(0);
        bytes_ = other.bytes_;
        other.bytes_ = 0;
    }
    return *this;
}

void FrameMemory::Hold(long long bytes) {
    Get().frameBytes += bytes - bytes_;
    bytes_ = bytes;
}

void FrameRendered() {
    ++Get().rendered;
    Mark(Moment::FirstRender);
    MaybeWrite();
}

void FrameDropped() { ++Get().dropped; }

std::uint32_t FramePresented(double waitedMs) {
    Counters& c = Get();
    const double now = Clock(CLOCK_BOOTTIME);
    const auto number = static_cast<std::uint32_t>(++c.presented);
    {
        const std::lock_guard<std::mutex> lock(c.gapLock);
        if (c.lastShown >= 0) {
            const double gap = now - c.lastShown;
            if (gap > c.largestGap) c.largestGap = gap;
            if (gap > kLongGap) ++c.longGaps;
        }
        c.lastShown = now;
        if (FILE* log = FrameLog()) std::fprintf(log, "%u %.6f %.1f\n", number, now, waitedMs);
    }
    Mark(Moment::FirstPresent);
    MaybeWrite();
    return number;
}

long long FramesPresented() { return Get().presented.load(); }

bool MarkFrames() {
    static const bool mark = [] {
        const char* v = std::getenv("STATE3D_FRAME_MARK");
        return v != nullptr && *v != '\0' && *v != '0';
    }();
    return mark;
}

}  // namespace state3d::stats

STATE3D_DIAGNOSTICS_API const char* STATE3D_stats_line() {
    using namespace state3d::stats;
    return Compose(Clock(CLOCK_BOOTTIME)).c_str();
}
