// What the engine's benchmarks that draw share: the process's CPU time (all
// its threads: the renderer's, the GUI thread and the presenter's), the
// load average beside the figures, the event loop run for a while, and the
// shipped worlds' objects by name.
#pragma once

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
