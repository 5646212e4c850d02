// What a picture of the view costs: the time from the press to the file
// written whole, and the frames shown meanwhile. The engine draws three
// frames per 100 ms tick into a 1920x1080 window, as the program does,
// Jupiter lit over the stars; once a second a picture is asked for and its
// result asked every 2 ms until it is saved. Run under an X server:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" state3d_picture_bench [RUN_FOLDER [light|detailed] [PICTURES]]
//
// Per resolution (800x600 and 1600x1200): the press-to-file time (median
// and largest; it includes the wait for the next frame drawn, up to a
// tick's gap), the largest gap between two frames shown while the pictures
// were saved and over as long a time without, and the CPU a picture costs
// the process (its CPU time while saving less that of as long a time
// without, per picture). The load average before and after is printed with
// them, since the machine's other work moves them.
#include "engine/state_engine.h"
#include "engine/world_names.h"
#include "state3d/diagnostics.h"
#include "engine_bench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kPlane = 1000000, kScale = 0.375;

// Jupiter alone, lit from beside the camera, a third of the view high.
void Jupiter() {
    HideAll(kScale);
    const double x = 101024, y = 768, d = 2.5 * 14552 * kScale;
    STATE_object_enable(Object("jupiter"));
    STATE_object_set_location(Object("jupiter"), x, y, kPlane);
    STATE_object_set_location(Object("bigsun"), x + 400000, y + 150000, kPlane);
    const std::int32_t light = STATE_light_get_using_name("NewLight1");
    STATE_light_disable(light, 0);
    STATE_light_set_entity_to_light(light, Object("jupiter"));
    STATE_camera_set_location(Camera(), x + d, y, kPlane);
    STATE_camera_point_at(Camera(), x, y, kPlane);
}

// The largest gap between frames shown from `since` (ms of the steady clock) on.
double LargestGap(double since, double until) {
    std::vector<double> shown(static_cast<size_t>(STATE3D_readback_presented_times(nullptr, 0)));
    shown.resize(static_cast<size_t>(STATE3D_readback_presented_times(shown.data(), static_cast<std::int32_t>(shown.size()))));
    double largest = 0, previous = -1;
    for (const double t : shown) {
        if (t < since || t > until) continue;
        if (previous >= 0) largest = std::max(largest, t - previous);
        previous = t;
    }
    return largest;
}

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
    std::vector<double> saveMs;
    double gapSaving = 0, gapWithout = 0, cpuPerPictureMs = 0;
};

Figures Measure(QWindow& window, const std::string& folder, int pictures) {
    const auto id = static_cast<STATE_window>(window.winId());
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (int pass = 0; pass < 3; ++pass) STATE_engine_render(id, Camera());
    });
    tick.start(100);
    Pump(1000);  // settle

    Figures f;
    const int spanMs = pictures * 1000;
    double start = NowMs(), cpu = CpuSeconds();
    Pump(spanMs);
    f.gapWithout = LargestGap(start, NowMs());
    const double cpuWithout = CpuSeconds() - cpu;

    start = NowMs();
    cpu = CpuSeconds();
    for (int i = 0; i < pictures; ++i) {
        const double asked = NowMs();
        const std::int32_t picture = STATE_engine_save_picture((folder + "/picture.png").c_str());
        QElapsedTimer waited;
        waited.start();
        while (STATE_engine_get_picture_result(picture, nullptr, 0) == STATE_PICTURE_SAVING && waited.elapsed() < 10000)
            Pump(2);
        f.saveMs.push_back(NowMs() - asked);
        Pump(static_cast<int>(std::max(0.0, 1000 - (NowMs() - asked))));
    }
    f.gapSaving = LargestGap(start, NowMs());
    f.cpuPerPictureMs = (CpuSeconds() - cpu - cpuWithout) * 1000 / pictures;
    tick.stop();
    Pump(200);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const std::filesystem::path run = argc > 1 && *argv[1] ? argv[1] : KRETSORA_RUN_DIR;
    std::filesystem::current_path(run);
    const bool detailed = argc > 2 && std::string(argv[2]) == "detailed";
    const int pictures = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    char pattern[] = "/tmp/state3d-pictures-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string folder = pattern;

    QWindow window;
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    Pump(300);
    if (STATE_3D_card_use(1) != 0) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    const char* file = detailed ? world::kDetailedWorld : world::kLightWorld;
    if (STATE_engine_load_world(file, "", world::kBitmapsFolder, 0) != 0) {
        std::fprintf(stderr, "cannot load %s\n", file);
        return 1;
    }
    Jupiter();
    std::printf("%s world, into a 1920x1080 window, three frames per 100 ms tick; %d pictures, one a second\n",
                detailed ? "detailed" : "light", pictures);
    std::printf("load average before: %.2f\n\n", LoadAverage());
    std::printf("| resolution | press to file, median (ms) | largest (ms) | largest gap shown while saving (ms) | "
                "without (ms) | CPU per picture (ms) |\n|---|---|---|---|---|---|\n");
    for (const auto& [w, h] : {std::pair{800, 600}, {1600, 1200}}) {
        STATE_engine_set_resolution(w, h, 16);
        Figures f = Measure(window, folder, pictures);
        std::sort(f.saveMs.begin(), f.saveMs.end());
        std::printf("| %dx%d | %.1f | %.1f | %.1f | %.1f | %.1f |\n", w, h, f.saveMs[f.saveMs.size() / 2],
                    f.saveMs.back(), f.gapSaving, f.gapWithout, f.cpuPerPictureMs);
    }
    std::printf("\nload average after: %.2f\n", LoadAverage());
    std::filesystem::remove_all(folder);
    return 0;
}
