// The cost of the animation tick against the real engine at the default
// settings, in both worlds: one pass without a frame (headless engine), the
// orbital step alone, and a whole tick of three passes with frames.
//
// Run under a display (xvfb-run -a) for the frame figures; the headless ones
// need none. The tick's budget is 100 ms; a pass without a frame should stay
// well under 1 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <memory>

#include "app/kretsora3dUnit.h"
#include "engine/state_engine.h"
#include "state3d/diagnostics.h"
#include "tests/support/recording_platform.h"
#include "tests/support/run_folder.h"
#include "tests/support/settings_file.h"

namespace {

// A started scene in a working folder of its own, world by settings line 10.
class Scene {
public:
    Scene(bool detailed, bool headless) {
        folder_.LinkWorlds(KRETSORA_RUN_DIR);
        folder_.WriteSettings(SettingsFile({{settings::kWorldLine, detailed ? "0" : "1"}}));
        STATE3D_testing_set_headless(headless ? 1 : 0);
        form_ = std::make_unique<TKretsoraForm>(&platform_);
        if (!headless) form_->show();
        form_->FormPaint(form_.get());
        form_->Timer2->stop();
        form_->Timerfact->stop();
        QApplication::processEvents();
    }
    ~Scene() {
        form_.reset();
        STATE3D_testing_set_headless(0);
    }
    TKretsoraForm& Form() { return *form_; }
    bool Started() const { return SceneStarted; }

private:
    RunFolder folder_;
    RecordingPlatform platform_;  // shows no boxes: nobody needs to be at the screen
    std::unique_ptr<TKretsoraForm> form_;
};

void PassWithoutFrame(benchmark::State& state) {
    Scene scene(state.range(0) == 0, true);
    if (!scene.Started()) return state.SkipWithError("the scene did not start");
    for (auto _ : state) benchmark::DoNotOptimize(scene.Form().RunPass());
}

void OrbitalStep(benchmark::State& state) {
    Scene scene(state.range(0) == 0, true);
    if (!scene.Started()) return state.SkipWithError("the scene did not start");
    for (auto _ : state) scene.Form().MoveBodies();
}

void TickWithFrames(benchmark::State& state) {
    Scene scene(state.range(0) == 0, false);
    if (!scene.Started()) return state.SkipWithError("the scene did not start");
    TKretsoraForm& form = scene.Form();
    if (STATE_engine_render(STATE_window(form.winId()), form.CameraHandle) != 0)
        return state.SkipWithError("no frame can be drawn here (no display with OpenGL)");
    for (auto _ : state) {
        scene.Form().Timer2Timer(scene.Form().Timer2);
        QApplication::processEvents();
    }
}

// Argument: 0 the detailed world, 1 the light world.
BENCHMARK(PassWithoutFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(OrbitalStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(TickWithFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
