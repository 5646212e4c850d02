// "Kretsi.ini": reading it at window creation and at scene start, saving,
// resetting to the defaults, and the world switch that saves and relaunches.
#include <array>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "settings/int_conversion.h"
#include "settings/settings_lines.h"
#include "toolkit/platform.h"
#include "toolkit/radio_group.h"

using settings::kLineCount;

namespace {

using Handler = void (TKretsoraForm::*)(QObject*);

// The handlers that make the scene follow the controls, in the order they
// are run after the lines have been applied. The reset runs all but the last.
constexpr std::array<Handler, 10> kApplyHandlers = {
    &TKretsoraForm::RGobjClick,       &TKretsoraForm::RG3DClick,
    &TKretsoraForm::RGGFXClick,       &TKretsoraForm::RGAtmosClick,
    &TKretsoraForm::RGLightClick,     &TKretsoraForm::RGObjectsVisibleClick,
    &TKretsoraForm::TrackSpeedChange, &TKretsoraForm::ModelScaleChange,
    &TKretsoraForm::ZoomScaleChange,  &TKretsoraForm::RotateSpeedChange};
constexpr int kResetHandlerCount = 9;

// The lines a reset applies: the Sun, the world and the spin speed keep theirs.
constexpr std::array<int, 10> kResetLines = {0, 1, 2, 4, 5, 6, 7, 8, 9, 12};

// Thrown where the file cannot be read or a line does not convert, so that
// the scene start stops there just as it does when a handler throws.
struct ReadingFailed {};

std::int32_t ConvertLine(const TLineStore& lines, int index) {
    const std::optional<std::int32_t> value = SettingToInt(lines.Line(index));
    if (!value) throw ReadingFailed{};
    return *value;
}

}  // namespace

void TKretsoraForm::ReadSettingsAtCreation() {
    TLineStore& store = SettingsLines();
    // A save cut off by a kill leaves its temporary file behind; it goes now.
    TLineStore::RemoveStaleTemporaries(settings::SettingsFilePath());
    store.Clear();
    // A file that cannot be read leaves the list empty, so the defaults become lines 0..12.
    if (!store.LoadFromFile(settings::SettingsFilePath())) settings::AppendDefaults(store);
}

void TKretsoraForm::ApplySettingsAtStart(QObject* Sender) {
    TLineStore& store = SettingsLines();
    try {
        store.Clear();
        if (!store.LoadFromFile(settings::SettingsFilePath())) throw ReadingFailed{};
        const auto controls = settings::SettingControls(*this);
        // Each line is applied before the next is read: a radio group whose
        // selection changes runs its handler right here.
        for (int i = 0; i < kLineCount; ++i) controls[i].Set(ConvertLine(store, i));
        for (Handler handler : kApplyHandlers) (this->*handler)(Sender);
    } catch (...) {
        // Whatever was applied stays; the defaults go behind what was read,
        // and the handlers not yet run are skipped.
        settings::AppendDefaults(store);
    }
}

void TKretsoraForm::ApplyWorldRules() {
    // Atmospheres and light and shadow can be chosen only in the detailed
    // world; the light world has no atmospheres and always light and shadow.
    if (settings::IsDetailedWorld(SettingsLines())) {
        RGAtmos->setEnabled(true);
    } else {
        RGAtmos->SetItemIndex(1);
        RGAtmosClick(this);
    }
    if (settings::IsDetailedWorld(SettingsLines())) {
        RGLight->setEnabled(true);
    } else {
        RGLight->SetItemIndex(0);
        RGLightClick(this);
    }
}

void TKretsoraForm::ButtonSaveClick(QObject*) {
    TLineStore& store = SettingsLines();
    bool saved = false;
    try {
        store.Clear();
        for (const settings::SettingControl& control : settings::SettingControls(*this))
            store.Append(QString::number(control.Value()));
        // The store writes beside the old file and replaces it only when
        // complete, so a failed save never leaves a damaged file behind.
        saved = store.SaveToFile(settings::SettingsFilePath());
    } catch (...) {
        saved = false;
    }
    Platform().ShowMessage(QString::fromUtf8(saved ? texts::kSaved : texts::kSaveError));
}

void TKretsoraForm::Button8Click(QObject* Sender) {
    if (!Platform().Confirm(QString::fromUtf8(texts::kResetQuestion))) return;
    TLineStore& store = SettingsLines();
    store.Clear();
    settings::AppendDefaults(store);
    const auto controls = settings::SettingControls(*this);
    for (int line : kResetLines) controls[line].Set(ConvertLine(store, line));
    for (int i = 0; i < kResetHandlerCount; ++i) (this->*kApplyHandlers[i])(Sender);
}

void TKretsoraForm::RGWorldClick(QObject* Sender) {
    // During the scene start the saved world is merely shown, not switched to.
    if (!SceneStarted) return;
    // On No the new choice stays shown and counts only once it is saved.
    if (!Platform().Confirm(QString::fromUtf8(texts::kRestartQuestion))) return;
    RestartCode = 10;
    ButtonSaveClick(Sender);
    close();  // the close handler starts the program anew
}
