// What the picture costs: CPU time per frame of the whole process (the
// drawing threads of a software renderer, the GUI thread and the thread
// that shows frames) in a few fixed views that each stress one part of the
// look, at 800x600 stretched to a 1920x1080 window, drawn three frames per
// 100 ms tick as the program draws them:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" state3d_look_bench [RUN_FOLDER [light|detailed] [ROUNDS]]
//
// - sky: only the stars and the Milky Way, looking towards the galaxy's
//   middle (Sagittarius), where the backdrop covers most of the view
// - Sun, close: the first start's view, the Sun from 10,500 above, its disc
//   a fifth of the height and its glow over most of the view
// - Sun, far: the Sun from 60,000, a small disc and glow
// - planet, lit: Jupiter from its clearance, lit from the side, filling a
//   third of the view, the sky round it
// - moon, night side: the Moon from behind, its night side, over the sky
// - ring, from above: Saturn and its ring from 25 degrees above the ring's
//   plane, the ring's edges across the view
// Each figure is the median of the rounds (default 3), in ms of CPU per
// frame and in CPU cores at 30 frames a second; the load average before and
// after is printed with them, since the machine's other work moves them.
// With LOOK_BENCH_SHOTS naming a folder, each view's last frame of the
// first round is saved there as WORLDFILE-N.png, N the view's number. With
// LOOK_BENCH_GUIDES=1 every body circles the Sun and bears its name, and
// the orbits and labels are drawn over each view too.
#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "state3d/diagnostics.h"
#include "engine_bench.h"

#include <QEventLoop>
#include <QImage>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPlane = 1000000, kSunX = 1024, kSunY = 768;
constexpr double kScale = 0.375;  // the program's default object scale

// Nothing shown, every object at the program's scale, the lights off.
void Clear() {
    HideAll(kScale);
    STATE_object_set_location(Object("bigsun"), kSunX, kSunY, kPlane);
    STATE_camera_set_zoom(Camera(), 90);
}

void Look(double x, double y, double z, double atX, double atY, double atZ) {
    STATE_camera_set_location(Camera(), x, y, z);
    STATE_camera_point_at(Camera(), atX, atY, atZ);
}

// `body` alone at a place of its own, lit by the Sun standing `sunSide`
// (+1: behind the camera, -1: behind the body), seen from `distance`.
void Body(const char* body, double distance, double sunSide) {
    const double x = kSunX + 100000, y = kSunY;
    STATE_object_enable(Object(body));
    STATE_object_set_location(Object(body), x, y, kPlane);
    STATE_object_set_location(Object("bigsun"), x + sunSide * 400000, y + 150000, kPlane);
    const std::int32_t light = STATE_light_get_using_name("NewLight1");
    STATE_light_disable(light, 0);
    STATE_light_set_entity_to_light(light, Object(body));
    Look(x + distance, y, kPlane, x, y, kPlane);
}

// Saturn and its ring seen from 25 degrees above the ring's plane, lit
// from the side: the ring's edges across the view.
void Ring() {
    Body("saturn", 0, 1);
    const double x = kSunX + 100000, y = kSunY, d = 3.2 * 14552 * kScale;
    STATE_object_enable(Object("Satring"));
    STATE_object_set_location(Object("Satring"), x, y, kPlane);
    STATE_light_set_entity_to_light(STATE_light_get_using_name("NewLight2"), Object("Satring"));
    STATE_light_disable(STATE_light_get_using_name("NewLight2"), 0);
    Look(x + d * std::cos(0.44), y + 1, kPlane + d * std::sin(0.44), x, y, kPlane);
}

struct View {
    const char* name;
    void (*set)();
};

const View kViews[] = {
    {"sky", [] { Look(0, 0, kPlane, std::cos(4.64), std::sin(4.64), kPlane - 0.1); }},
    {"Sun, close", [] { Look(kSunX, kSunY + 1, kPlane + 10500, kSunX, kSunY, kPlane); }},
    {"Sun, far", [] { Look(kSunX, kSunY - 60000, kPlane, kSunX, kSunY, kPlane); }},
    {"planet, lit", [] { Body("jupiter", 2.5 * 14552 * kScale, 1); }},
    {"moon, night side", [] { Body("moon", 2.5 * 351 * kScale * 3, -1); }},
    {"ring, from above", Ring},
};

// CPU ms per frame over `seconds`, three frames per 100 ms tick.
double CpuPerFrameMs(QWindow& window, double seconds) {
    const auto id = static_cast<STATE_window>(window.winId());
    int frames = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (int pass = 0; pass < 3; ++pass, ++frames) STATE_engine_render(id, Camera());
    });
    tick.start(100);
    Pump(500);  // settle
    const double cpu0 = CpuSeconds();
    const int frames0 = frames;
    Pump(static_cast<int>(seconds * 1000));
    tick.stop();
    const double cpu = CpuSeconds() - cpu0;
    Pump(100);
    return frames > frames0 ? cpu * 1000 / (frames - frames0) : -1;
}

// Every body's orbit round the Sun and its name, drawn over the views.
void ShowGuides() {
    for (const char* name : kWorldObjects) {
        if (std::string(name) == "bigsun") continue;
        STATE_object_set_orbit_centre(Object(name), Object("bigsun"));
        STATE_object_set_label(Object(name), name);
    }
    STATE_engine_show_orbits(1);
    STATE_engine_show_labels(1);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const std::filesystem::path run = argc > 1 && *argv[1] ? argv[1] : KRETSORA_RUN_DIR;
    std::filesystem::current_path(run);
    const std::string only = argc > 2 ? argv[2] : "";
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    QWindow window;
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    Pump(300);
    if (STATE_3D_card_use(1) != 0) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    std::printf("800x600 stretched to 1920x1080, three frames per 100 ms tick; %d round(s) of 2 s per view\n", rounds);
    std::printf("load average before: %.2f\n\n", LoadAverage());
    std::printf("| world | view | CPU ms per frame | CPU cores at 30 frames/s |\n|---|---|---|---|\n");
    for (const char* file : {world::kLightWorld, world::kDetailedWorld}) {
        if ((only == "light" && file != world::kLightWorld) || (only == "detailed" && file != world::kDetailedWorld))
            continue;
        if (STATE_engine_load_world(file, "", world::kBitmapsFolder, 0) != 0) {
            std::fprintf(stderr, "cannot load %s\n", file);
            return 1;
        }
        STATE_engine_set_resolution(800, 600, 16);
        if (qEnvironmentVariableIntValue("LOOK_BENCH_GUIDES") == 1) ShowGuides();
        std::vector<std::vector<double>> ms(std::size(kViews));
        for (int r = 0; r < rounds; ++r)  // rounds interleave the views: the machine's load touches each alike
            for (size_t v = 0; v < std::size(kViews); ++v) {
                Clear();
                kViews[v].set();
                ms[v].push_back(CpuPerFrameMs(window, 2));
                if (const QString shots = qEnvironmentVariable("LOOK_BENCH_SHOTS"); !shots.isEmpty() && r == 0) {
                    std::int32_t w = 0, h = 0;
                    std::vector<std::uint8_t> rgba(static_cast<size_t>(STATE3D_readback_last_frame(nullptr, 0, &w, &h)));
                    STATE3D_readback_last_frame(rgba.data(), static_cast<std::int64_t>(rgba.size()), &w, &h);
                    QImage(rgba.data(), w, h, QImage::Format_RGBA8888)
                        .save(QStringLiteral("%1/%2-%3.png").arg(shots, QString::fromLatin1(file)).arg(v));
                }
            }
        for (size_t v = 0; v < std::size(kViews); ++v) {
            const double m = Median(ms[v]);
            std::printf("| %s | %s | %.2f | %.2f |\n", file == world::kLightWorld ? "light" : "detailed",
                        kViews[v].name, m, m * 30 / 1000);
        }
    }
    std::printf("\nload average after: %.2f\n", LoadAverage());
    return 0;
}
