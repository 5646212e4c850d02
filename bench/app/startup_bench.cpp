// How long the start takes until the scene runs: building the window with
// all its controls and pictures, and the first paint (world load, card and
// camera set-up, scene start) in each world, headless and with the renderer.
//
// Goal: the window within 50 ms, the first paint of the light world within
// 1 s and of the detailed world within 3 s on a desktop of today.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/kretsora3dUnit.h"
#include "state3d/diagnostics.h"
#include "tests/support/recording_platform.h"
#include "tests/support/run_folder.h"
#include "tests/support/settings_file.h"

namespace {

// A working folder with the run folder's worlds and a settings file whose
// line 10 chooses the world.
class Folder {
public:
    explicit Folder(bool detailed) {
        folder_.LinkWorlds(KRETSORA_RUN_DIR);
        folder_.WriteSettings(SettingsFile({{settings::kWorldLine, detailed ? "0" : "1"}}));
    }

private:
    RunFolder folder_;
};

void BuildWindow(benchmark::State& state) {
    Folder folder(false);
    RecordingPlatform platform;  // shows no boxes: nobody needs to be at the screen
    for (auto _ : state) {
        TKretsoraForm form(&platform);
        benchmark::DoNotOptimize(form.FirstPaint);
    }
}

void FirstPaint(benchmark::State& state) {
    Folder folder(state.range(0) == 0);
    RecordingPlatform platform;  // shows no boxes: nobody needs to be at the screen
    STATE3D_testing_set_headless(state.range(1) == 0 ? 1 : 0);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<TKretsoraForm>(&platform);
        if (state.range(1) != 0) form->show();
        state.ResumeTiming();
        form->FormPaint(form.get());
        state.PauseTiming();
        const bool started = SceneStarted;
        form.reset();
        state.ResumeTiming();
        if (!started) return state.SkipWithError("the scene did not start");
    }
    STATE3D_testing_set_headless(0);
}

BENCHMARK(BuildWindow)->Unit(benchmark::kMillisecond);
// Arguments: 0 the detailed world, 1 the light world; 0 headless, 1 with the
// renderer (needs a display: xvfb-run -a).
BENCHMARK(FirstPaint)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
