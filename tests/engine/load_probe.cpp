// Loads a world with the real engine as the program does, in the folder it
// is started in (the world file, "Bitmaps", "error.log" all lie there), and
// says how it went on one line:
//
//   load_probe WORLD [NAME...]
//   gl=1 result=0 load_ms=12 peak_kb=153200 NAME=1 ...
//
// gl: whether the engine had OpenGL (a world is then prepared for drawing:
// meshes built, textures decoded); result: the load's; load_ms: its wall
// time; peak_kb: the process's peak resident memory; then for each NAME
// whether the world has an object of that name (asked as the program asks).
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

#include "engine/state_engine.h"

namespace {

long PeakKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_probe WORLD [NAME...]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const bool gl = STATE_3D_card_use(1) == 0;
    QElapsedTimer clock;
    clock.start();
    const int result = STATE_engine_load_world(argv[1], "", "Bitmaps", 0);
    const qint64 ms = clock.elapsed();
    std::printf("gl=%d result=%d load_ms=%lld peak_kb=%ld", gl ? 1 : 0, result, static_cast<long long>(ms), PeakKb());
    for (int i = 2; i < argc; ++i) std::printf(" %s=%d", argv[i], STATE_object_get_object_using_name(argv[i]) != 0);
    std::printf("\n");
    std::fflush(stdout);
    // The engine lets go of its GL context as the application quits.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QGuiApplication::exec();
}
