// The OpenGL renderer behind the engine's render operations.
#pragma once

#include "state3d/render/frame_presenter.h"
#include "state3d/render/gl_context.h"
#include "state3d/render/gl_name.h"
#include "state3d/render/gl_state.h"
#include "state3d/render/gpu_world.h"
#include "state3d/render/picture_capture.h"
#include "state3d/render/picture_saver.h"
#include "state3d/render/renderer.h"
#include "state3d/render/scene_painter.h"
#include "state3d/render/shaders.h"
#include "state3d/render/view_guides.h"

#include <QSize>

#include <memory>

namespace state3d::render {

class GlRenderer final : public Renderer {
public:
    GlRenderer();
    int CheckHardware() override;
    int UseCard(bool on) override;
    void SetResolution(int width, int height) override;
    void SetPictureQuality(int pixels) override;
    void SetHaze(double intensity) override;
    void ShowOrbits(bool on) override { guides_.ShowOrbits(on); }
    void ShowLabels(bool on) override { guides_.ShowLabels(on); }
    std::int32_t SavePicture(const std::string& file) override { return pictures_.Ask(file); }
    std::int32_t PictureResult(std::int32_t picture, std::string& file) override;
    void Prepare(const Scene& scene, const std::string& textureFolder, std::string& log) override;
    void Release() override;
    RenderOutcome Render(std::uintptr_t window, const Scene& scene, std::int32_t camera) override;

    // For tests and benchmarks.
    FramePresenter* Presenter() { return presenter_.get(); }
    GlContext& Context() { return context_; }
    const GpuWorld& World() const { return world_; }
    const ViewGuides& Guides() const { return guides_; }
    // Drops every GL object and the context; the next use starts afresh.
    // Runs as the GUI application ends.
    void Shutdown();

private:
    // Where a frame goes: the window, the camera it is seen through, its size.
    struct Target {
        QWindow* window = nullptr;
        const Camera* eye = nullptr;
        QSize size;
    };

    // Deletes every GL object; the context is current and about to go.
    void ReleaseGl();
    FramePresenter& MakePresenter();  // the one place the presenter is made
    RenderOutcome FindTarget(std::uintptr_t window, const Scene& scene, std::int32_t camera, Target& target);
    // All that drawing needs besides the frame itself; each part is made
    // once per context, world or size, and otherwise left as it is.
    RenderOutcome EnsureReady(const Scene& scene, QSize size);
    bool EnsureContextReady(std::string& log);
    void WorldPrepared(const Scene& scene);
    void WarmUpOnce(const Scene& scene);
    void ApplyDetail();
    bool EnsureDrawTarget(QSize size, bool withColor);
    bool ExtrasWanted() const;
    // Draws the frame and hands it to the presenter; nothing else.
    RenderOutcome Draw(const Scene& scene, const Target& target);
    // The pictures asked for: the frame in `framebuffer` copied for them,
    // and a copy that is done handed to the saver. Context current.
    void CaptureFor(GLuint framebuffer, QSize size);
    void CollectCapture();

    GlContext context_;
    // The context's blending, depth, culling and program, once it is made.
    std::unique_ptr<OpenGlStateCalls> stateCalls_;
    std::unique_ptr<GlState> state_;
    Shaders shaders_;
    GpuWorld world_;
    ViewGuides guides_;
    PictureSaver pictures_;
    PictureCapture capture_;
    std::unique_ptr<FramePresenter> presenter_;
    bool prepared_ = false;
    bool warmedUp_ = false;
    int preparedWorld_ = 0;  // counts the worlds prepared and let go of
    std::string textureFolder_;

    // Until the program sets one, the settings panel's first choice, which it
    // shows as chosen when there is no settings file: not the window's size,
    // which on a large screen costs two or three times the CPU.
    QSize resolution_{800, 600};
    int quality_ = 0;       // picture quality in pixels, 0 = not set
    double haze_ = 0;
    bool extrasOn_ = true;  // multisampling and anisotropic filtering, where they are cheap
    bool detailDirty_ = true;

    // With multisampling the frame is drawn here, then resolved into the
    // presenter's queue; without, only its depth buffer is used.
    GlFramebuffer drawFramebuffer_;
    GlRenderbuffer drawColor_, drawDepth_;
    QSize drawSize_;
    int samples_ = 0, drawSamples_ = -1;
    bool drawHasColor_ = false;
};

}  // namespace state3d::render
