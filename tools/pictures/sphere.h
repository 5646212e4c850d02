// A software ray-caster for the body pictures: a lit sphere wrapped in an
// equirectangular surface map, optionally with a flat ring, seen from far away.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace pictures {

// The surface map of a body: the image at `path`, or, when it cannot be read,
// a made-up map in the given colours so that the build never depends on it.
struct SurfaceLook {
    QColor base;
    QColor accent;
    bool banded = false;  // gas giants: stripes along the latitudes
};
QImage LoadSurface(const QString& path, const SurfaceLook& fallback, unsigned seed);
QImage MadeUpSurface(const SurfaceLook& look, unsigned seed);

// The ring's brightness and opacity from its inner edge (u 0) to its outer edge
// (u 1): a one-row map, read from `path` or made up when it cannot be read.
QImage LoadRing(const QString& path);

struct SphereView {
    double centreX = 0, centreY = 0;  // in pixels of the target picture
    double radius = 1;                // in pixels
    double tiltDegrees = 0;           // axial tilt, seen in the picture plane
    double pitchDegrees = 15;         // how far the viewer looks down on the north pole
    double spinDegrees = 0;           // turn about the body's axis
    bool selfLit = false;             // a star: no terminator, darker limb
    QColor haze;                      // rim of atmosphere; invalid for none
    const QImage* ring = nullptr;     // ring map, or none
    double ringInner = 1.24, ringOuter = 2.27;  // in body radii
};

// Draws the sphere (and ring) over what `target` already holds, with 3 × 3
// samples per pixel. A pixel's opacity rises to the part of it the body
// covers, so a transparent target gets a soft-edged disc.
void DrawSphere(QImage& target, const QImage& surface, const SphereView& view);

}  // namespace pictures
