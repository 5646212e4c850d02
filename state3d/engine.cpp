/*
 * Holds the one loaded world and drives it: a load parses a file into a scene, prepares the
 * renderer for it and keeps the resulting log lines, and a render call moves that scene on before
 * drawing it. The public load and render calls wrap private ones that may throw and turn
 * exceptions into result codes. Reports of missing names build on the log lines kept from the last
 * load that succeeded.
 */
#include "state3d/engine.h"

#include <exception>
#include <new>
#include <vector>

#include "state3d/error_log.h"
#include "state3d/motion.h"
#include "state3d/render/renderer.h"
#include "state3d/stats.h"
#include "state3d/world_loader.h"

namespace state3d {

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

Renderer* Engine::TheRenderer() { return headless_ ? nullptr : &Renderer::Instance(); }

// Nothing may leave the flat C interface as an exception: a failed load or
// frame is reported by its result instead.
int Engine::LoadWorld(const std::string& file, const std::string& textureFolder) {
    stats::Mark(stats::Moment::LoadStart);
    try {
        const int result = Load(file, textureFolder);
        stats::Mark(stats::Moment::LoadEnd);
        return result;
    } catch (const std::bad_alloc&) {
        WriteErrorLog({file + ": there was not enough memory to load the world"});
    } catch (const std::exception& e) {
        WriteErrorLog({file + ": " + e.what()});
    } catch (...) {
        WriteErrorLog({file + ": the world could not be loaded"});
    }
    return 1;
}

RenderOutcome Engine::Render(std::uintptr_t window, Handle camera) {
    stats::Mark(stats::Moment::FirstRenderCall);
    try {
        return Step(window, camera);
    } catch (...) {
        return RenderOutcome::NoWorldOrWindow;  // not drawn, as the program has always been told
    }
}

int Engine::Load(const std::string& file, const std::string& textureFolder) {
    LoadOutcome outcome = LoadWorldFile(file, textureFolder);
    stats::Mark(stats::Moment::Parsed);
    if (!outcome.ok) {
        WriteErrorLog(outcome.errors);
        return 1;
    }
    std::vector<std::string> log = std::move(outcome.warnings);
    Renderer* renderer = TheRenderer();
    // A failed parse has already returned, so the old world is given up only now; the renderer
    // lets go of it before the assignment below destroys the scene.
    if (renderer != nullptr && world_ != nullptr) renderer->Release();
    world_ = std::make_unique<Scene>(std::move(outcome.scene));
    if (renderer != nullptr) {
        std::string rendererLog;
        renderer->Prepare(*world_, textureFolder, rendererLog);
        std::size_t start = 0;
        while (start < rendererLog.size()) {
            // Without a final newline find gives npos, which min cuts to the text's size so the
            // loop ends. "a\n\nb" yields "a" and "b"; the empty line is skipped.
            const std::size_t end = std::min(rendererLog.find('\n', start), rendererLog.size());
            if (end > start) log.push_back(rendererLog.substr(start, end - start));
            start = end + 1;
        }
    }
    if (!log.empty()) WriteErrorLog(log);
    worldFile_ = file;
    logLines_ = std::move(log);
    reported_.clear();
    return 0;
}

void Engine::ReportMissing(std::string_view kind, std::string_view name) {
    if (world_ == nullptr) return;
    const std::string what = std::string(kind) + " " + Quoted(name);
    // The insert both tests and records the name, with case folded. The 100th distinct name is
    // still logged, the 101st is not.
    if (!reported_.insert(FoldCase(what)).second || reported_.size() > 100) return;
    logLines_.push_back(worldFile_ + ": the program asks for " + what + ", which this world does not have");
    // Writing replaces the whole file, so the load's own lines go along again.
    WriteErrorLog(logLines_);
}

RenderOutcome Engine::Step(std::uintptr_t window, Handle camera) {
    if (world_ == nullptr) return RenderOutcome::NoWorldOrWindow;
    const stats::Timed timed(stats::Work::Render);
    AdvanceFrame(*world_);
    Renderer* renderer = TheRenderer();
    return renderer != nullptr ? renderer->Render(window, *world_, camera) : RenderOutcome::Drawn;
}

void Engine::Reset() {
    // This must precede the resets below, since TheRenderer depends on headless_ and the release
    // on world_.
    if (Renderer* renderer = TheRenderer(); renderer != nullptr && world_ != nullptr) renderer->Release();
    world_.reset();
    headless_ = false;
    worldFile_.clear();
    logLines_.clear();
    reported_.clear();
}

}  // namespace state3d
