/*
 * Draws the orbits and labels that are switched on, from one FrameView, so both match the frame's
 * camera and size; with labels off, the label painter is still called, through NonePlaced.
 */
#include "state3d/render/view_guides.h"

namespace state3d::render {

void ViewGuides::Paint(QOpenGLExtraFunctions& gl, GlState& state, const Scene& scene, const FrameView& frame) {
    if (orbits_) orbitPainter_.Paint(gl, state, scene, {frame.view, frame.projection, frame.size});
    if (!labels_)
        labelPainter_.NonePlaced();
    else
        labelPainter_.Paint(gl, state, scene,
                            {frame.view, frame.projection, frame.size, screenScale_, widening_, scene.Sun().follows,
                             frame.sunShown, frame.sunCentre, frame.sunRadius});
}

void ViewGuides::Release() {
    orbitPainter_.Release();
    labelPainter_.Release();
}

}  // namespace state3d::render
