/*
 * Writes the given bytes as the settings file in the current folder and lets a main window start
 * from them, on a recording platform and engine. Both ways in return the line count, or -1 when
 * the file could not be written in full.
 */
#include "tests/fuzz/settings_input.h"

#include <QFile>

#include "app/kretsora3dUnit.h"
#include "tests/support/recording_engine.h"
#include "tests/support/recording_platform.h"

namespace fuzzing {
namespace {

bool WriteSettings(const QByteArray& bytes) {
    QFile file("Kretsi.ini");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

}  // namespace

int StartWithSettings(const QByteArray& bytes) {
    if (!WriteSettings(bytes)) return -1;
    rec::Reset();
    RecordingPlatform platform;
    platform.answerYes = false;
    TKretsoraForm form(&platform);
    form.FormPaint(&form);
    return form.SettingsLines().Count();
}

SettingsRunner::SettingsRunner() : platform_(std::make_unique<RecordingPlatform>()) {
    platform_->answerYes = false;
    rec::Reset();
    rec::Config().worldLoaded = true;
    form_ = std::make_unique<TKretsoraForm>(platform_.get());
}

// Defined here, where both held types are complete; the header only declares them.
SettingsRunner::~SettingsRunner() = default;

int SettingsRunner::Run(const QByteArray& bytes) {
    if (!WriteSettings(bytes)) return -1;
    rec::ClearLog();
    platform_->boxes.clear();
    form_->ReadSettingsAtCreation();
    form_->StartScene(form_.get());
    return form_->SettingsLines().Count();
}

}  // namespace fuzzing
