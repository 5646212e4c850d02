// Draws the objects' labels over a frame, beside the objects they name
// (see label_layout.h for where each goes), from an atlas of their texts
// made once and again only when a label or the text's size changes.
#pragma once

#include "state3d/render/gl_name.h"
#include "state3d/render/gl_state.h"
#include "state3d/render/label_layout.h"
#include "state3d/scene.h"

#include <QOpenGLExtraFunctions>

#include <cstdint>
#include <utility>
#include <vector>

namespace state3d::render {

// What the frame shows of the world, as the labels need it.
struct LabelView {
    Mat4 view;        // eye from world
    Mat4 projection;  // clip from eye
    QSize size;       // the frame, pixels
    // The frame is stretched to its window: screen pixels per frame pixel
    // down, and how many times wider than high a frame pixel shows.
    double screenScale = 1, widening = 1;
    // The Sun, drawn at the object it follows whether that is shown or not.
    Handle sunObject = 0;
    bool sunShown = false;
    Vec3 sunCentre;        // eye space
    double sunRadius = 0;  // its disc's, eye units
};

// Looked up by name once the program is linked.
struct LabelUniforms {
    int frame = -1, atlas = -1, color = -1;
};

class LabelPainter {
public:
    // Over the bound frame buffer's picture.
    void Paint(QOpenGLExtraFunctions& gl, GlState& state, const Scene& scene, const LabelView& view);
    // The world went: the atlas is made anew for the next.
    void Forget();
    // Deletes the GL objects; the engine's context is current.
    void Release();
    // The labels of the last frame: object and box.
    const std::vector<std::pair<Handle, QRect>>& Placed() const { return placed_; }
    void NonePlaced() { placed_.clear(); }

private:
    bool Ready(QOpenGLExtraFunctions& gl);
    void MakeAtlas(QOpenGLExtraFunctions& gl, const Scene& scene, int pixelSize, double widening);
    std::vector<ScreenDisc> Discs(const Scene& scene, const LabelView& view) const;

    GlProgram program_;
    LabelUniforms uniforms_;
    GlVertexArray vao_;
    GlBuffer vertices_;
    GlTexture atlasTexture_;
    LabelAtlas atlas_;
    std::vector<Handle> labelled_;  // the object of each of the atlas's boxes
    std::uint64_t atlasChanges_ = 0;
    bool atlasMade_ = false;
    bool failed_ = false;
    std::vector<float> quads_;
    std::vector<std::pair<Handle, QRect>> placed_;
};

}  // namespace state3d::render
