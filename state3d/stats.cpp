#include "state3d/stats.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "state3d/engine.h"
#include "state3d/safe_file.h"

namespace state3d::stats {

namespace {

constexpr int kKinds = static_cast<int>(GlKind::Count);
constexpr int kMoments = static_cast<int>(Moment::Count);
constexpr double kLineEvery = 1.0;  // seconds between lines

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

struct Counters {
    Counters() { first.fill(-1); }  // -1: not happened yet
    std::array<int, kKinds> live{};
    std::array<double, kMoments> first{};
    std::array<double, static_cast<int>(Work::Count)> busy{};
    long long rendered = 0, presented = 0, tracksMade = 0;
    double lastLine = -1;
    std::string line;
};

Counters& Get() {
    static Counters counters;
    return counters;
}

// The file named by STATE3D_STATS, opened once; nullptr when not asked for
// or when it cannot be opened (the program then runs as without it). Only a
// regular file is appended to, never through a link, and a FIFO under the
// name cannot hold the program up.
FILE* Output() {
    static FILE* out = [] {
        const char* path = std::getenv("STATE3D_STATS");
        if (path == nullptr || *path == '\0') return static_cast<FILE*>(nullptr);
        files::Opened opened = files::OpenForAppending(path);
        if (!opened.file) {
            std::fprintf(stderr, "state3d: statistics not written: %s %s\n", path, opened.error.c_str());
            return static_cast<FILE*>(nullptr);
        }
        FILE* f = fdopen(opened.file.Fd(), "a");
        if (f == nullptr) return f;
        opened.file.Release();
        std::setvbuf(f, nullptr, _IOLBF, 0);
        return f;
    }();
    return out;
}

const std::string& Compose(double now) {
    Counters& c = Get();
    static const double start = ProcessStart();
    const Scene* world = Engine::Instance().World();
    char text[640];
    std::snprintf(text, sizeof text,
                  "t=%.3f start=%.2f cpu=%.3f rss_kb=%ld presented=%lld rendered=%lld textures=%d buffers=%d "
                  "vaos=%d framebuffers=%d renderbuffers=%d programs=%d tracks=%zu tracks_made=%lld objects=%zu "
                  "render_s=%.3f present_s=%.3f hw_check=%.3f load_start=%.3f load_end=%.3f first_render=%.3f "
                  "first_present=%.3f",
                  now, start, Clock(CLOCK_PROCESS_CPUTIME_ID), ResidentKb(), c.presented, c.rendered,
                  c.live[0], c.live[1], c.live[2], c.live[3], c.live[4], c.live[5],
                  world != nullptr ? world->Tracks().size() : 0, c.tracksMade,
                  world != nullptr ? world->Objects().size() : 0, c.busy[0], c.busy[1], c.first[0], c.first[1],
                  c.first[2], c.first[3], c.first[4]);
    c.line = text;
    return c.line;
}

void MaybeWrite(bool now = false) {
    FILE* out = Output();
    if (out == nullptr) return;
    Counters& c = Get();
    const double t = Clock(CLOCK_BOOTTIME);
    if (!now && c.lastLine >= 0 && t - c.lastLine < kLineEvery) return;
    c.lastLine = t;
    std::fprintf(out, "%s\n", Compose(t).c_str());
}

}  // namespace

void Made(GlKind kind, int count) { Get().live[static_cast<int>(kind)] += count; }
void Freed(GlKind kind, int count) { Get().live[static_cast<int>(kind)] -= count; }
int Live(GlKind kind) { return Get().live[static_cast<int>(kind)]; }

void Mark(Moment moment) {
    double& first = Get().first[static_cast<int>(moment)];
    if (first >= 0) return;
    first = Clock(CLOCK_BOOTTIME);
    // The start-up moments are written at once: a script waiting for the
    // first frame need not wait for the next second's line.
    MaybeWrite(true);
}

Timed::Timed(Work work) : work_(work), started_(Clock(CLOCK_MONOTONIC)) {}
Timed::~Timed() { Get().busy[static_cast<int>(work_)] += Clock(CLOCK_MONOTONIC) - started_; }

void TrackMade() { ++Get().tracksMade; }

void FrameRendered() {
    ++Get().rendered;
    Mark(Moment::FirstRender);
    MaybeWrite();
}

void FramePresented() {
    ++Get().presented;
    Mark(Moment::FirstPresent);
    MaybeWrite();
}

}  // namespace state3d::stats

STATE3D_STATS_API const char* STATE3D_stats_line() {
    using namespace state3d::stats;
    return Compose(Clock(CLOCK_BOOTTIME)).c_str();
}
