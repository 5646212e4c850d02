// Runs settings files through the main window, as a start of the program
// would: the reading at creation, the first paint with the world choice, and
// the scene start that applies the file to the controls.
#pragma once

#include <QByteArray>
#include <memory>

class TKretsoraForm;
class RecordingPlatform;

namespace fuzzing {

// Writes the bytes as "Kretsi.ini" in the working directory and starts a
// fresh window on the recording engine. Returns the number of settings lines
// the window ended with.
int StartWithSettings(const QByteArray& bytes);

// One window kept for many files, for speed: each file is read as at
// creation and then applied by a new scene start.
class SettingsRunner {
public:
    SettingsRunner();
    ~SettingsRunner();
    int Run(const QByteArray& bytes);  // the number of settings lines afterwards

private:
    std::unique_ptr<RecordingPlatform> platform_;
    std::unique_ptr<TKretsoraForm> form_;
};

}  // namespace fuzzing
