/*
 * Ties the settings lines to the form's controls, with the array index as line number, and finds
 * the file they are kept in.
 */
#include "settings/settings_lines.h"

#include <QDir>
#include <QFileInfo>

#include "app/kretsora3dUnit.h"
#include "toolkit/line_store.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace settings {

namespace {
constexpr const char* kFileName = "Kretsi.ini";
}

void AppendDefaults(TLineStore& lines) {
    for (const char* line : kDefaultLines) lines.Append(QString::fromLatin1(line));
}

bool IsDetailedWorld(const TLineStore& lines) {
    return lines.Line(kWorldLine) == QLatin1String(kDetailedWorldText);
}

QString SettingsFilePath() {
    const QString exact = QString::fromLatin1(kFileName);
    if (QFileInfo::exists(exact)) return exact;
    // Without QDir::CaseSensitive the filter ignores case; sorting by name settles which spelling
    // wins when several match.
    const QStringList matches = QDir::current().entryList(
        {exact}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return matches.isEmpty() ? exact : matches.first();
}

// Each constructor sets one pointer and leaves the other null, so a null group_ means the track
// bar.
int SettingControl::Value() const { return group_ ? group_->ItemIndex() : bar_->Position(); }

void SettingControl::Set(int value) const {
    if (group_) group_->SetItemIndex(value);
    else bar_->SetPosition(value);
}

std::array<SettingControl, kLineCount> SettingControls(TKretsoraForm& f) {
    // The order must match kDefaultLines: index 7, TrackSpeed, gets "1005", and index 10, RGWorld,
    // is kWorldLine.
    return {f.RGobj,     f.RG3D,       f.RGGFX,     f.RGSun,     f.RGAtmos,     f.RGObjectsVisible, f.Angledist,
            f.TrackSpeed, f.ModelScale, f.ZoomScale, f.RGWorld, f.RotateSpeed, f.RGLight};
}

}  // namespace settings
