// What the engine draws over the scene when asked: the orbits, then the
// labels. The scene painter hands it what it worked out for the frame.
#pragma once

#include "state3d/render/gl_state.h"
#include "state3d/render/label_painter.h"
#include "state3d/render/orbit_painter.h"

namespace state3d::render {

// The frame as the scene painter drew it.
struct FrameView {
    Mat4 view;        // eye from world
    Mat4 projection;  // clip from eye, with the depth range of the bodies drawn
    QSize size;       // pixels
    bool sunShown = false;
    Vec3 sunCentre;        // eye space
    double sunRadius = 0;  // its disc's, eye units
};

class ViewGuides {
public:
    void ShowOrbits(bool on) { orbits_ = on; }
    void ShowLabels(bool on) { labels_ = on; }
    // Screen pixels per frame pixel across and down, as the frame is
    // stretched to its window.
    void SetScreenScale(double across, double down) {
        screenScale_ = down;
        widening_ = down > 0 ? across / down : 1;
    }

    // Over the frame in the bound frame buffer, whose depth holds its bodies.
    void Paint(QOpenGLExtraFunctions& gl, GlState& state, const Scene& scene, const FrameView& frame);
    // The world went.
    void Forget() { labelPainter_.Forget(); }
    // Deletes the GL objects; the engine's context is current.
    void Release();
    const LabelPainter& Labels() const { return labelPainter_; }

private:
    bool orbits_ = false, labels_ = false;
    double screenScale_ = 1, widening_ = 1;
    OrbitPainter orbitPainter_;
    LabelPainter labelPainter_;
};

}  // namespace state3d::render
