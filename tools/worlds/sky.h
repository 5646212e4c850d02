// The real sky for the worlds: the stars of stellarium-data's first two
// star catalogue files and its Milky Way picture, turned into the world's
// own coordinates (z towards the north pole of the ecliptic, which is the
// orbit plane; x towards the vernal equinox).
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace worlds {

struct CatalogueStar {
    double x, y, z;     // unit direction in world coordinates
    double magnitude;   // visual
    double colorIndex;  // B-V
};

// The stars of `file` (a star catalogue of level 0 or 1: 20 zones, one for
// each face of an icosahedron, or 80, each face split into four), at most
// `faintest` magnitude, the brightest first; empty when the file is missing
// or not such a catalogue.
std::vector<CatalogueStar> ReadCatalogue(const QString& file, double faintest);

// The Milky Way picture (equatorial, right ascension growing to the left
// from 90 degrees at the left edge) drawn again as an equirectangular map in
// world coordinates: u the longitude counter-clockwise from +x, v from the
// +z pole (top) to the -z pole; null when the picture is missing.
QImage MilkyWayMap(const QString& file, int width);

// The text of a star file as the engine reads it (docs/world-format.md).
QString StarFileText(const std::vector<CatalogueStar>& stars);

}  // namespace worlds
