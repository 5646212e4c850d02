// The texture maps of the worlds: planet maps resized from the source
// folder, or plausible procedural maps where a source map is missing.
#pragma once

#include "tools/worlds/catalogue.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace worlds {

// A map read from `sourceDir` and resized to `size`; a procedural map when
// the file is missing or unreadable (then `fromSource` is false).
QImage BodyMap(const BodySpec& body, const QString& sourceDir, QSize size, bool* fromSource);
// A cloud layer: white or tinted colour with the cloud cover in alpha.
QImage CloudMap(const CloudSpec& cloud, const QString& sourceDir, QSize size, bool* fromSource);
// Saturn's ring, from the inner edge (left) to the outer edge (right).
QImage RingMap(const QString& sourceDir, int width, bool* fromSource);

// Smooth noise in 0..1, repeating every `period` cells along x so that the
// left and right edges of a map meet without a seam.
double PeriodicNoise(double x, double y, int period, unsigned seed);

}  // namespace worlds
