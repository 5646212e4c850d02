// The engine's one world and its renderer, behind the flat API.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "state3d/scene.h"

namespace state3d {

class Renderer;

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
    // depends on the display. 0 when the frame was drawn.
    int Render(std::uintptr_t window, Handle camera);

    // Headless: no renderer is ever asked for; Render only advances time.
    void SetHeadless(bool on) { headless_ = on; }
    bool Headless() const { return headless_; }

    // The renderer, or nullptr while headless.
    Renderer* TheRenderer();

    // Back to the start state: no world, not headless.
    void Reset();

private:
    int Load(const std::string& file, const std::string& textureFolder);
    int Step(std::uintptr_t window, Handle camera);

    std::unique_ptr<Scene> world_;
    bool headless_ = false;
};

}  // namespace state3d
