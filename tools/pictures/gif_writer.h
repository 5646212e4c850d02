// Writes an endlessly repeating animated GIF with giflib (Qt reads GIF but
// cannot write it).
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace pictures {

// All frames must have the size of the first. Pixels less than half opaque
// become transparent; the rest share one palette of up to 255 colours.
// Returns false, with a reason in `error`, when the file cannot be written.
bool WriteAnimatedGif(const QString& path, const std::vector<QImage>& frames, int delayMs, QString* error);

}  // namespace pictures
