// What the tests put into "Kretsi.ini" (RunFolder::WriteSettings): the
// program's thirteen default lines with some of them changed, each ended
// with CR LF as the program writes them.
#pragma once

#include <QByteArray>
#include <initializer_list>
#include <string>
#include <vector>

#include "settings/settings_lines.h"

// The lines joined, each followed by the given line end.
inline QByteArray FileOf(const std::vector<std::string>& lines, const char* end = "\r\n") {
    QByteArray bytes;
    for (const std::string& line : lines) bytes += QByteArray::fromStdString(line) + end;
    return bytes;
}

inline std::vector<std::string> DefaultLines() {
    return {settings::kDefaultLines.begin(), settings::kDefaultLines.end()};
}

struct SettingsLine {
    int line;  // 0..12
    std::string text;
};

// The default lines with these changed, as a file; the first `lineCount`
// lines only when a test wants a file cut short. {{settings::kWorldLine,
// "0"}} asks for the detailed world.
inline QByteArray SettingsFile(std::initializer_list<SettingsLine> changed = {}, int lineCount = settings::kLineCount) {
    std::vector<std::string> lines = DefaultLines();
    for (const SettingsLine& c : changed) lines.at(c.line) = c.text;
    lines.resize(lineCount);
    return FileOf(lines);
}
