/*
 * Checks which texts SettingToInt turns into a 32-bit number and which it answers with nullopt.
 * One test walks a table of ASCII texts, the other tries foreign digits, an embedded NUL and a
 * no-break space.
 */
#include <gtest/gtest.h>

#include <QString>
#include <limits>
#include <optional>

#include "settings/int_conversion.h"

namespace {

struct Case {
    const char* text;
    // nullopt means the text is refused, which keeps a refusal apart from a valid 0.
    std::optional<std::int32_t> expected;
};

TEST(SettingToInt, AcceptsOnlyBlanksSignAndDigits) {
    const Case cases[] = {
        {"0", 0},
        {"1005", 1005},
        {"-3", -3},
        {"+7", 7},
        {"00", 0},
        {"0000000000000000000042", 42},  // many leading zeros do not overflow
        {" 0", 0},
        {"\t \t12", 12},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"0 ", std::nullopt},
        {"1\t", std::nullopt},
        {"1 2", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"- 1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingToInt(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(SettingToInt, RejectsNonAsciiDigitsAndControlBytes) {
    // Full-width and Arabic-Indic digits are digits to Unicode but not here.
    EXPECT_EQ(SettingToInt(QString::fromUtf8("\xef\xbc\x91")), std::nullopt);
    EXPECT_EQ(SettingToInt(QString::fromUtf8("\xd9\xa1")), std::nullopt);
    // The length 2 keeps the NUL in the string; without it the text would end after "1" and
    // convert.
    EXPECT_EQ(SettingToInt(QString::fromLatin1("1\0", 2)), std::nullopt);
    // The literal is split because "\xa01" would be read as one hex escape that takes in the 1.
    EXPECT_EQ(SettingToInt(QString::fromLatin1("\xa0" "1")), std::nullopt);  // no-break space is no blank
}

}  // namespace
