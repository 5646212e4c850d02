// A renderer that draws nothing: it lets the engine link and run before the
// OpenGL renderer is in place, and goes when that one arrives.
#include "state3d/render/renderer.h"

namespace state3d {
namespace {

class NullRenderer final : public Renderer {
public:
    int CheckHardware() override { return 0; }
    int UseCard(bool) override { return 0; }
    void SetResolution(int, int) override {}
    void SetPictureQuality(int) override {}
    void SetHaze(double) override {}
    void Prepare(const Scene&, const std::string&, std::string&) override {}
    void Release() override {}
    int Render(std::uintptr_t, const Scene&, std::int32_t) override { return 1; }
};

}  // namespace

Renderer& Renderer::Instance() {
    static NullRenderer renderer;
    return renderer;
}

}  // namespace state3d
