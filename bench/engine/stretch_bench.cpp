// What the stretch of a software frame onto the window costs, per frame on
// one core (the presenter's thread), from the resolution choices' render
// sizes to a 1920x1080 window, on the AVX2 path, the SSE2 one (processors
// without AVX2) and the portable one:
//
//   build/bench/engine/state3d_stretch_bench [--benchmark_repetitions=5]
//
// The figure to read is the CPU time (the machine's other work moves the
// wall time).
#include "state3d/render/frame_stretch.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <random>
#include <vector>

namespace {

using state3d::render::FrameStretch;

void Stretch(benchmark::State& state, FrameStretch::Path path) {
    const QSize from(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (path == FrameStretch::Path::Fastest && !FrameStretch::Avx2Available()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    std::vector<std::uint8_t> frame(static_cast<size_t>(from.width()) * from.height() * 4);
    std::mt19937 random(1);
    for (auto& b : frame) b = static_cast<std::uint8_t>(random());
    QImage window(1920, 1080, QImage::Format_RGB32);
    FrameStretch stretch(path);
    for (auto _ : state) {
        stretch.Stretch(frame.data(), from, window);
        benchmark::DoNotOptimize(window.constBits());
    }
}

void Avx2(benchmark::State& state) { Stretch(state, FrameStretch::Path::Fastest); }
void Sse2(benchmark::State& state) { Stretch(state, FrameStretch::Path::Sse2); }
void Portable(benchmark::State& state) { Stretch(state, FrameStretch::Path::Portable); }

// Choice 0 (800x600, the default) and choice 5 (1680x1050).
BENCHMARK(Avx2)->Args({800, 600})->Args({1680, 1050})->Unit(benchmark::kMillisecond);
BENCHMARK(Sse2)->Args({800, 600})->Args({1680, 1050})->Unit(benchmark::kMillisecond);
BENCHMARK(Portable)->Args({800, 600})->Args({1680, 1050})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
