// The conversion of one settings line to a whole number.
#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

// Leading blanks (spaces and tabs) are skipped; then an optional sign and at
// least one decimal digit must make up the rest of the text. Anything else
// (an empty text, letters, blanks after the number, a value outside the
// 32-bit signed range) gives no value.
std::optional<std::int32_t> SettingToInt(QStringView text);
