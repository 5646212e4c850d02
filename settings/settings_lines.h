// What the thirteen lines of "Kretsi.ini" mean: the control behind each line,
// the default values and where the file lies.
#pragma once

#include <QString>
#include <array>

class TKretsoraForm;
class TLineStore;
class TRadioGroup;
class TTrackBar;

namespace settings {

inline constexpr int kLineCount = 13;
// Line 10 chooses the world: exactly "0" is the detailed one.
inline constexpr int kWorldLine = 10;
inline constexpr const char* kDetailedWorldText = "0";
// Whether the lines ask for the detailed world; any other text of line 10,
// or none, is the light world.
bool IsDetailedWorld(const TLineStore& lines);

// The defaults serve as the fallback of both readings and as the reset.
inline constexpr std::array<const char*, kLineCount> kDefaultLines = {
    "0", "0", "0", "1", "1", "1", "0", "1005", "75", "90", "1", "20", "0"};

// Appends the thirteen default lines behind whatever the list holds.
void AppendDefaults(TLineStore& lines);

// "Kretsi.ini" in the working directory. The name is matched without regard
// to case, so a file saved as "KRETSI.INI" elsewhere is found and replaced
// rather than shadowed by a second file.
QString SettingsFilePath();

// The control that holds one line: a radio group's selected item or a track
// bar's position. Setting a value clamps it to the control's range; a radio
// group whose selection changes runs its click handler at once.
class SettingControl {
public:
    SettingControl(TRadioGroup* group) : group_(group) {}
    SettingControl(TTrackBar* bar) : bar_(bar) {}
    int Value() const;
    void Set(int value) const;

private:
    TRadioGroup* group_ = nullptr;
    TTrackBar* bar_ = nullptr;
};

// The controls of lines 0..12, in line order.
std::array<SettingControl, kLineCount> SettingControls(TKretsoraForm& form);

}  // namespace settings
