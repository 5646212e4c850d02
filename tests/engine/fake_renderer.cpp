/*
 * Defines the Renderer::Instance() that engine code calls so that it yields the one FakeRenderer,
 * whose Prepare and Render note what they were given and hand back the answers a test has set.
 */
#include "tests/engine/fake_renderer.h"

#include "state3d/scene.h"

namespace state3d {

FakeRenderer& FakeRenderer::Get() {
    static FakeRenderer renderer;
    return renderer;
}

Renderer& Renderer::Instance() { return FakeRenderer::Get(); }

void FakeRenderer::Prepare(const Scene& scene, const std::string& folder, std::string& log) {
    ++prepares;
    preparedFolder = folder;
    preparedObjects = scene.Objects().size();
    log += prepareLog;
}

RenderOutcome FakeRenderer::Render(std::uintptr_t, const Scene& scene, std::int32_t camera) {
    ++renders;
    frameAtLastRender = scene.Frame();
    lastCamera = camera;
    return renderResult;
}

}  // namespace state3d
