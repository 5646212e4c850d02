// A form test with the helpers the settings tests share: settings files
// built from lines, the thirteen controls read back as values, and a digest
// of which settings handlers have run, taken from the engine calls.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/body_table.h"
#include "settings/settings_lines.h"
#include "tests/support/form_fixture.h"
#include "tests/support/settings_file.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"';
    for (char c : bytes) {
        if (c == '\r') *out << "\\r";
        else if (c == '\n') *out << "\\n";
        else *out << c;
    }
    *out << '"';
}

using Values = std::array<int, settings::kLineCount>;

// The controls as the window's design leaves them.
inline constexpr Values kDesignValues = {0, 1, 0, 1, 1, 1, 0, 1000, 75, 90, 1, 20, 1};

class SettingsTest : public FormTest {
protected:
    // Orbit speed no handler would ever set: tells whether the orbit-speed handler ran.
    static constexpr double kUntouchedSpeed = 12345;

    // The orbit speed shows whether its handler ran; the large Sun's handle
    // whether the Sun choice hid it.
    void FormMade() override {
        OrbitSpeed = kUntouchedSpeed;
        PlanetHandles[kPlanetHandleCount - 1] = rec::HandleOf("bigsun");
    }

    // A fresh start for the next case of a table: new globals, no form and
    // no settings file.
    void NextCase() {
        SettingsTest::TearDown();
        platform = RecordingPlatform{};
        SettingsTest::SetUp();
        QFile::remove("Kretsi.ini");
        QDir().rmdir("Kretsi.ini");
    }

    Values ControlValues() {
        Values values{};
        const auto controls = settings::SettingControls(*form);
        for (int i = 0; i < settings::kLineCount; ++i) values[i] = controls[i].Value();
        return values;
    }

    std::vector<std::string> ListLines() {
        std::vector<std::string> out;
        for (const QString& line : form->SettingsLines().Lines()) out.push_back(line.toStdString());
        return out;
    }

    // The settings handlers that have run since the log was cleared, in a
    // fixed order: each hardware-3D and resolution call with its argument,
    // then a word for each size, speed, zoom and spin handler that ran, and
    // one "sun-off" for each time the large Sun was hidden.
    std::string HandlersRun() {
        std::string out;
        auto add = [&out](const std::string& word) { out += (out.empty() ? "" : " ") + word; };
        for (const rec::Call& c : rec::Calls()) {
            if (c.name == "STATE_3D_card_use") add("card" + std::to_string(int(c.numbers[0])));
            if (c.name == "STATE_engine_set_picture_quality") add("gfx" + std::to_string(int(c.numbers[0])));
        }
        if (OrbitSpeed != kUntouchedSpeed) add("speed");
        if (!rec::Log("STATE_object_set_scale").empty()) add("scale");
        if (!rec::Log("STATE_camera_set_zoom").empty()) add("zoom");
        if (!rec::Log("STATE_object_set_physics_rotation").empty()) add("spin");
        for (const rec::Call& c : rec::Calls())
            if (c.name == "STATE_object_disable" && int(c.numbers[0]) == rec::HandleOf("bigsun")) add("sun-off");
        return out;
    }
};
