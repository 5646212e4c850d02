// The engine's one world and its renderer, behind the flat API.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "state3d/render/renderer.h"
#include "state3d/scene.h"

namespace state3d {

class Engine {
public:
    // The engine the flat API works on.
    static Engine& Instance();

    // nullptr until a world has loaded.
    Scene* World() { return world_.get(); }

    // Loads a world file, replacing the current world only when the new one
    // loaded completely. Errors and warnings go to error.log. 0 = loaded.
    int LoadWorld(const std::string& file, const std::string& textureFolder);

    // One step of engine time, then a frame. Time advances even when the
    // frame cannot be drawn, so the motion of bodies and camera never
    // depends on the display.
    RenderOutcome Render(std::uintptr_t window, Handle camera);

    // Headless: no renderer is ever asked for; Render only advances time.
    void SetHeadless(bool on) { headless_ = on; }
    bool Headless() const { return headless_; }

    // The renderer, or nullptr while headless.
    Renderer* TheRenderer();

    // The program asked for an object, light or camera ("object", "light",
    // "camera") that the loaded world lacks: a line in error.log after the
    // load's own, once for each name, so that a world cut short or meant
    // for another program says what it is missing.
    void ReportMissing(std::string_view kind, std::string_view name);

    // Back to the start state: no world, not headless.
    void Reset();

private:
    int Load(const std::string& file, const std::string& textureFolder);
    RenderOutcome Step(std::uintptr_t window, Handle camera);

    std::unique_ptr<Scene> world_;
    bool headless_ = false;
    std::string worldFile_;              // the loaded world's file, for messages
    std::vector<std::string> logLines_;  // what error.log holds about the loaded world
    std::set<std::string> reported_;     // "kind name" of what was reported missing
};

}  // namespace state3d
