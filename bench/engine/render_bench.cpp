// Speed and memory of the renderer on this machine, as numbers:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" state3d_render_bench [RUN_FOLDER [light|detailed]]
//
// For the light and the detailed world: the time from the load call to the
// first frame on screen, the time per frame at 800×600 and 1600×1200, and,
// drawing three frames per 100 ms as the program does, the frames that
// reached the screen per second, the largest gap between them, the CPU time
// per second of the whole process; at the end its peak resident memory.
#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "model/body_table.h"
#include "state3d/diagnostics.h"
#include "tools/worlds/catalogue.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double NowMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms`, asleep while nothing happens.
void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<double> Presented() {
    std::vector<double> times(static_cast<size_t>(STATE3D_readback_presented_times(nullptr, 0)));
    STATE3D_readback_presented_times(times.data(), static_cast<std::int32_t>(times.size()));
    return times;
}

std::int32_t Object(const char* name) { return STATE_object_get_object_using_name(name); }

// The program's view of Jupiter at the default settings: every object
// shown and scaled by 0.375, the planet lit from the Sun.
void ProgramView() {
    double scale[3] = {0.375, 0.375, 0.375};
    const auto show = [&scale](const char* name) {
        STATE_object_set_scale(Object(name), scale);
        STATE_object_enable(Object(name));
    };
    for (const BodyInfo& body : Bodies) show(body.handleName);
    for (const char* companion : {world::kTellusCloud, world::kVenusCloud, world::kMarsCloud, world::kSaturnRing})
        show(companion);
    STATE_object_disable(Object(Bodies[kSun].handleName));
    const std::int32_t light = STATE_light_get_using_name(world::kLightNames[0]);
    STATE_light_disable(light, 0);
    STATE_light_set_entity_to_light(light, Object(Bodies[kJupiter].handleName));
    const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
    // Jupiter stands where the world file puts it; look at it from its
    // clearance, 2.5 x 14552 x 0.375 away, as the program's camera arrives.
    STATE_camera_set_chase_type(camera, 1);
    STATE_camera_set_location(camera, -39829 + 13643, -40925, 1000000);
    STATE_camera_point_at(camera, -39829, -40925, 1000000);
}

struct Pacing {
    double framesPerSecond, largestGapMs, cpuCoresUsed;
    int dropped;
};

Pacing RunAsTheProgram(QWindow& window, double seconds) {
    const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
    const size_t before = Presented().size();
    const int droppedBefore = STATE3D_readback_dropped_frames();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (int pass = 0; pass < 3; ++pass) STATE_engine_render(static_cast<STATE_window>(window.winId()), camera);
    });
    Pump(200);  // settle
    const double cpu0 = CpuSeconds(), wall0 = NowMs();
    tick.start(100);
    Pump(static_cast<int>(seconds * 1000));
    tick.stop();
    const double cpu = CpuSeconds() - cpu0, wall = (NowMs() - wall0) / 1000;
    const std::vector<double> all = Presented();
    std::vector<double> shown(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    shown.erase(std::remove_if(shown.begin(), shown.end(), [&](double t) { return t < wall0; }), shown.end());
    double gap = 0;
    for (size_t i = 1; i < shown.size(); ++i) gap = std::max(gap, shown[i] - shown[i - 1]);
    // BENCH_GAPS set: the first gaps on stderr, to see the rhythm.
    if (qEnvironmentVariableIsSet("BENCH_GAPS")) {
        for (size_t i = 1; i < shown.size() && i < 40; ++i) std::fprintf(stderr, "%.0f ", shown[i] - shown[i - 1]);
        std::fprintf(stderr, "\n");
    }
    return {shown.size() / wall, gap, cpu / wall, STATE3D_readback_dropped_frames() - droppedBefore};
}

double FrameTimeMs(QWindow& window, int width, int height) {
    STATE_engine_set_resolution(width, height, 16);
    const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
    const auto id = static_cast<STATE_window>(window.winId());
    for (int i = 0; i < 5; ++i) STATE_engine_render(id, camera);
    std::int32_t w, h;
    STATE3D_readback_last_frame(nullptr, 0, &w, &h);
    constexpr int kFrames = 40;
    const double t0 = NowMs();
    for (int i = 0; i < kFrames; ++i) STATE_engine_render(id, camera);
    // Reading the last frame back waits until every frame is finished.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    STATE3D_readback_last_frame(rgba.data(), static_cast<std::int64_t>(rgba.size()), &w, &h);
    return (NowMs() - t0) / kFrames;
}

// The slowest frame when each body is first seen from close by, right
// after the load (the frame read back, so it is finished).
double SlowestFirstSightMs(QWindow& window) {
    const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
    const auto id = static_cast<STATE_window>(window.winId());
    std::vector<std::uint8_t> rgba(800 * 600 * 4);
    std::int32_t w, h;
    double slowest = 0;
    for (const int body : {kMercury, kEarth, kSaturn, kMoon, kTitan, kNeptune}) {
        const char* name = Bodies[body].handleName;
        const double radius = worlds::SphereRadius(body);  // as the worlds hold it
        double x = 0, y = 0, z = 0;
        // Where the body is: put it there, at a known place, then look.
        STATE_object_set_location(Object(name), 0, 0, 1000000);
        STATE_object_enable(Object(name));
        STATE_camera_set_location(camera, 2.5 * radius * 0.375, 0, 1000000);
        STATE_camera_point_at(camera, x, y, z + 1000000);
        const double t0 = NowMs();
        STATE_engine_render(id, camera);
        STATE3D_readback_last_frame(rgba.data(), static_cast<std::int64_t>(rgba.size()), &w, &h);
        slowest = std::max(slowest, NowMs() - t0);
        STATE_object_disable(Object(name));
    }
    return slowest;
}

// Load call to the first frame on screen.
double LoadToFirstFrameMs(QWindow& window, const char* file) {
    const double t0 = NowMs();
    const size_t shownBefore = Presented().size();
    if (STATE_engine_load_world(file, "", world::kBitmapsFolder, 0) != 0) return -1;
    STATE_engine_set_resolution(800, 600, 16);
    const std::int32_t camera = STATE_camera_get_using_name(world::kCameraName);
    STATE_engine_render(static_cast<STATE_window>(window.winId()), camera);
    while (Presented().size() == shownBefore && NowMs() - t0 < 5000) QCoreApplication::processEvents();
    return NowMs() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const std::filesystem::path run = argc > 1 ? argv[1] : KRETSORA_RUN_DIR;
    std::filesystem::current_path(run);

    QWindow window;
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    Pump(300);
    double t0 = NowMs();
    if (STATE_3D_card_use(1) != 0) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    std::printf("renderer: %s; GL context made in %.0f ms\n", STATE3D_readback_renderer_name(), NowMs() - t0);
    std::printf("window 1920x1080; three frames per 100 ms tick, as the program draws\n\n");

    // "light" or "detailed" as the second argument: that world alone, so the
    // peak memory is that of one world.
    const std::string only = argc > 2 ? argv[2] : "";
    for (const char* file : {world::kLightWorld, world::kDetailedWorld}) {
        if ((only == "light" && file != world::kLightWorld) || (only == "detailed" && file != world::kDetailedWorld))
            continue;
        const double load = LoadToFirstFrameMs(window, file);
        ProgramView();
        std::printf("%s  (%d triangles)\n", file, STATE3D_readback_world_triangles());
        std::printf("  load call to first frame on screen: %7.1f ms\n", load);
        std::printf("  slowest first close look at a body: %7.1f ms\n", SlowestFirstSightMs(window));
        ProgramView();
        for (const auto& [w, h] : {std::pair{800, 600}, {1600, 1200}})
            std::printf("  frame time at %4dx%-4d:            %7.2f ms\n", w, h, FrameTimeMs(window, w, h));
        STATE_engine_set_resolution(800, 600, 16);
        const Pacing p = RunAsTheProgram(window, 5);
        std::printf("  presented at 800x600: %.1f frames/s, largest gap %.1f ms, %.2f CPU cores, %d dropped\n",
                    p.framesPerSecond, p.largestGapMs, p.cpuCoresUsed, p.dropped);
        STATE_engine_set_resolution(1600, 1200, 16);
        const Pacing q = RunAsTheProgram(window, 3);
        std::printf("  presented at 1600x1200: %.1f frames/s, largest gap %.1f ms, %.2f CPU cores, %d dropped\n\n",
                    q.framesPerSecond, q.largestGapMs, q.cpuCoresUsed, q.dropped);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("peak resident memory: %.1f MB\n", u.ru_maxrss / 1024.0);
    return 0;
}
