// The texture maps of the worlds: planet maps resized from the source
// folder, or plausible procedural maps where a source map is missing.
#pragma once

#include "tools/worlds/catalogue.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace worlds {

// The first readable map of `files` resized to `size` (never enlarged);
// a procedural map when none can be read (then `fromSource` is false).
QImage BodyMap(const BodySpec& body, const QStringList& files, QSize size, bool* fromSource);
// A cloud layer: white or tinted colour with the cloud cover in alpha.
QImage CloudMap(const CloudSpec& cloud, const QString& sourceDir, QSize size, bool* fromSource);
// Saturn's ring, from the inner edge (left) to the outer edge (right).
QImage RingMap(const QString& sourceDir, int width, bool* fromSource);

// The Sun's corona, a square picture centred on the Sun whose dark middle is
// the disc (3/8 of the width); null when the source has none.
QImage CoronaMap(const QString& sourceDir, int side, bool* fromSource);

// Smooth noise in 0..1, repeating every `period` cells along x so that the
// left and right edges of a map meet without a seam.
double PeriodicNoise(double x, double y, int period, unsigned seed);

}  // namespace worlds
