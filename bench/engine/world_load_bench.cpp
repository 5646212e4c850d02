// How fast the engine core reads worlds and steps engine time.
//
// A world the size of the program's (about forty objects) and a large one,
// made here so the figures need no files; and one frame of motion with a
// camera riding a track past bodies with clearance spheres.
#include <benchmark/benchmark.h>

#include <string>

#include "state3d/motion.h"
#include "state3d/world_loader.h"

namespace {

std::string MakeWorld(int objects) {
    std::string text = "state3d-world 1\n";
    for (int i = 0; i < objects; ++i) {
        const std::string n = std::to_string(i);
        text += "object body" + n + " sphere radius " + std::to_string(100 + i) + " segments 32 texture body" + n +
                ".png clearance 1.5 at " + std::to_string(i * 1000) + " 0 1000000 # a body\n";
    }
    for (int i = 1; i <= 5; ++i) text += "light NewLight" + std::to_string(i) + " at 0 0 1000000 color 1 1 0.9\n";
    text += "camera camera at 0 0 1010000 zoom 90\nstars 4000 11\n";
    return text;
}

void BM_ParseWorld(benchmark::State& state) {
    const std::string text = MakeWorld(int(state.range(0)));
    for (auto _ : state) {
        state3d::LoadOutcome out = state3d::ParseWorld(text, "bench.wld", "");
        benchmark::DoNotOptimize(out.ok);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_ParseWorld)->Arg(40)->Arg(4000);

void BM_AdvanceFrame(benchmark::State& state) {
    state3d::LoadOutcome out = state3d::ParseWorld(MakeWorld(int(state.range(0))), "bench.wld", "");
    state3d::Scene& scene = out.scene;
    for (state3d::Object& o : scene.MutableObjects()) o.spin = {-1.5, 0, 0.2};
    state3d::Camera& cam = scene.MutableCameras().front();
    cam.chaseType = state3d::kChaseRideTrack;
    cam.speed = {50, 50, 50};
    state3d::Track t;
    t.points = {cam.position, {double(state.range(0)) * 1000, 0, 1000000}};
    cam.track = scene.AddTrack(t);
    for (auto _ : state) {
        state3d::AdvanceFrame(scene);
        benchmark::DoNotOptimize(cam.position);
    }
    state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_AdvanceFrame)->Arg(40)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
