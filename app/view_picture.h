// The 3D view's aids that keys ask for: its orbits (O) and labels (L)
// drawn by the engine, and a picture of the view (Ctrl+S, Print), which the
// engine saves off the GUI thread while the program asks, without waiting,
// how it went and says so in a note in the view's lower left corner.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// The file a picture taken at `when` goes to: "Kretsora-YYYY-MM-DD-HHMMSS.png"
// in `folder`. The engine gives a second picture of the same second a name
// of its own.
QString PictureFile(const QString& folder, const QDateTime& when);
// A path as the note shows it: the home folder as "~".
QString ShortPath(const QString& path);
// The note for a save the engine answered `result` (a STATE_picture_result
// other than "saving") of: `file` the name it got, `folder` where it was to go.
QString PictureNote(std::int32_t result, const QString& file, const QString& folder);
