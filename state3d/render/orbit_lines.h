// The orbits of one frame as thin ribbons on the screen: for every shown
// object with an orbit centre, the circle about the centre's place through
// its own, worked out anew each frame from the two places.
//
// The circle lies in the plane that holds the line from the centre to the
// object and the level line at right angles to it: for an object on the
// centre's level (every body of a world whose bodies share one plane), the
// level plane through both. It is sampled finely enough that its chords
// stray less than a tenth of a pixel from the true circle where it comes
// closest to the eye, clipped to the view in double precision, and each
// visible run of it becomes a triangle strip a few pixels wide whose
// vertices carry how far across the line they lie, so that the fragment
// shader can fade the line's edges: anti-aliased without multisampling.
// Needs no OpenGL.
#pragma once

#include "state3d/geometry.h"
#include "state3d/scene.h"

#include <QSize>

#include <vector>

namespace state3d::render {

// How the frame sees the world.
struct OrbitView {
    Mat4 view;        // eye from world
    Mat4 projection;  // clip from eye
    QSize size;       // the frame, pixels
};

// One vertex of a ribbon: its place in normalized device coordinates
// (depth clamped to the view's range, so that a line nearer or farther than
// every object is still drawn, in front of or behind them all) and its
// distance across the line from its middle, in pixels.
struct OrbitVertex {
    float x, y, z, across;
};

struct OrbitStrips {
    std::vector<OrbitVertex> vertices;
    std::vector<int> starts, counts;  // each strip's first vertex and length
    void Clear() {
        vertices.clear();
        starts.clear();
        counts.clear();
    }
};

// The ribbons of every orbit shown, `halfWidth` pixels from the line's
// middle to where its fading edge begins (the ribbon reaches a pixel
// farther). `out` is filled anew; its memory is kept from frame to frame.
void BuildOrbitStrips(const Scene& scene, const OrbitView& view, double halfWidth, OrbitStrips& out);

// How many equal chords a circle of `radius` needs so that none strays
// more than a tenth of a pixel from it, seen from `nearest` away (the
// distance of its closest point from the eye) with `pixelsAt1` pixels per
// world unit at distance 1.
int ChordsFor(double radius, double nearest, double pixelsAt1);

}  // namespace state3d::render
