// What the engine's benchmarks that draw share: the process's CPU time (all
// its threads: the renderer's, the GUI thread and the presenter's), the
// load average beside the figures, the event loop run for a while, and the
// shipped worlds' objects by name, all hidden to begin a view with.
#pragma once

#include "engine/state_engine.h"
#include "engine/world_names.h"

#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <fstream>

inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = -1;
    in >> one;
    return one;
}

inline void Pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline const char* const kWorldObjects[] = {
    "bigsun", "mercury", "venus",     "tellus",   "mars", "moon",  "jupiter", "saturn",      "uranus",      "neptune",
    "pluto",  "iomoon",  "europa",    "ganymedes", "callisto", "rhea", "titan", "japetus", "triton", "charon",
    "TellusCloud", "VenusCloud", "MarsCloud", "Satring"};

inline std::int32_t Object(const char* name) { return STATE_object_get_object_using_name(name); }
inline std::int32_t Camera() { return STATE_camera_get_using_name(world::kCameraName); }

// Nothing shown, every object at `scale`, the lights off.
inline void HideAll(double scale) {
    double factors[3] = {scale, scale, scale};
    for (const char* name : kWorldObjects) {
        STATE_object_set_scale(Object(name), factors);
        STATE_object_disable(Object(name));
    }
    for (const char* light : world::kLightNames) STATE_light_disable(STATE_light_get_using_name(light), 1);
}
