// Figures read off a screen grab, to compare pictures by numbers as well as
// by eye: the stars of the sky and the sharpness of a body's limb.
#pragma once

#include <QImage>
#include <QRect>

namespace snapshot {

// The stars in `area`: points standing out of the sky behind them (the
// Milky Way included) by at least 12 of 255 in luminance. A star's size is
// the number of its pixels at half its peak or more (above the sky), its
// saturation that of its brightest pixel ((max - min) / max of the three
// channels). Patches of more than 400 pixels (bodies) are no stars.
struct StarFigures {
    int stars = 0;
    double medianSize = 0;        // pixels
    double medianSaturation = 0;  // 0..1
};
StarFigures MeasureStars(const QImage& image, QRect area);

// The limb of the one bright disc in `area`, along 720 rays from its
// centre: the distance from 10 % to 90 % of the way from the sky to the
// disc (the median over the rays), and how far the 50 % points stray from a
// smooth outline (each against the mean of its neighbours four rays either
// side: a limb drawn in steps wanders round it). Rays where the disc is not
// clearly brighter than the sky, or that leave the area, are left out.
struct LimbFigures {
    int rays = 0;           // rays measured
    double radius = 0;      // pixels
    double width = 0;       // 10-90 %, pixels
    double roughness = 0;   // pixels, root mean square
};
LimbFigures MeasureLimb(const QImage& image, QRect area);

}  // namespace snapshot
