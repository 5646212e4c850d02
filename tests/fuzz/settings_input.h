// Runs one settings file through a fresh main window, as a start of the
// program would: the reading at creation, the first paint with the world
// choice, and the scene start that applies the file to the controls.
#pragma once

#include <QByteArray>

namespace fuzzing {

// Writes the bytes as "Kretsi.ini" in the working directory and starts a
// window on the recording engine. Returns the number of settings lines the
// window ended with.
int StartWithSettings(const QByteArray& bytes);

}  // namespace fuzzing
