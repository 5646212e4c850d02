// The working folder of a test (or benchmark) that runs the program or its
// engine: a fresh temporary folder that is the working directory for as long
// as the RunFolder lives, as the run folder is for the program. The program
// reads "Kretsi.ini" and its worlds there and writes error.log there; the
// engine finds a world's textures in "Bitmaps" there. The test links in what
// it needs of a built run folder and writes the settings file; the folder
// and everything in it go with the RunFolder.
//
// Needs QtCore only, so the engine's own tests use it as well as the
// program's.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "engine/world_names.h"

inline constexpr const char* kSettingsFileName = "Kretsi.ini";

class RunFolder {
public:
    RunFolder() : previous_(QDir::currentPath()) {
        if (dir_.isValid()) QDir::setCurrent(dir_.path());
    }
    ~RunFolder() { QDir::setCurrent(previous_); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // False when no temporary folder could be made; the working directory
    // is then left as it was.
    bool IsValid() const { return dir_.isValid(); }
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

    // Links both worlds and their texture folder from the run folder `from`,
    // as the installed program's launcher links them into a user's folder.
    bool LinkWorlds(const QString& from) const {
        return Link(from, world::kDetailedWorld) && Link(from, world::kLightWorld) && LinkTextures(from);
    }
    // The texture folder alone, for a test that loads a world by its path.
    bool LinkTextures(const QString& from) const { return Link(from, world::kBitmapsFolder); }

    // Writes "Kretsi.ini" with exactly these bytes.
    bool WriteSettings(const QByteArray& bytes) const {
        QFile f(FilePath(kSettingsFileName));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // The bytes of "Kretsi.ini", empty when there is none.
    QByteArray ReadSettings() const {
        QFile f(FilePath(kSettingsFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    bool Link(const QString& from, const char* name) const { return QFile::link(from + "/" + name, FilePath(name)); }

    QTemporaryDir dir_;
    QString previous_;
};
