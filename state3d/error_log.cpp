#include "state3d/error_log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "state3d/safe_file.h"

namespace state3d {

namespace {

// The length of the UTF-8 character at the start of `text`, 0 when none
// begins there (a stray byte, a sequence cut short or too long, a surrogate,
// beyond U+10FFFF); its code point in `code`.
std::size_t CharacterAt(std::string_view text, std::uint32_t& code) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) return 0;
    code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool Shows(std::uint32_t code) {
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;  // control characters
    if (code == 0x2028 || code == 0x2029) return false;               // line and paragraph separators
    if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0x200E || code == 0x200F)
        return false;  // bidirectional controls
    return true;
}

std::string Escaped(unsigned char byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = CharacterAt(text, code);
        if (length > 0 && Shows(code)) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            // Byte by byte: the next may begin a good character.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                out += Escaped(static_cast<unsigned char>(text[i]));
            text.remove_prefix(std::max<std::size_t>(length, 1));
        }
    }
    return out;
}

std::string Quoted(std::string_view word) {
    // Whole characters as they are shown, until kMostQuoted are taken.
    std::string shown;
    std::size_t taken = 0, characters = 0;
    while (taken < word.size() && characters < kMostQuoted) {
        std::uint32_t code = 0;
        const std::size_t length = std::max<std::size_t>(CharacterAt(word.substr(taken), code), 1);
        const std::string piece = Printable(word.substr(taken, length));
        const std::size_t count = piece.size() == length ? 1 : piece.size();  // an escape counts as its characters
        if (characters + count > kMostQuoted) break;
        shown += piece;
        characters += count;
        taken += length;
    }
    if (taken < word.size()) return "'" + shown + "...' (" + std::to_string(word.size()) + " characters)";
    return "'" + shown + "'";
}

bool WriteErrorLog(const std::vector<std::string>& lines, const std::string& path) {
    try {
        std::string text;
        for (const std::string& line : lines) text += Printable(line) + '\n';
        std::string error;
        return files::WriteOwnFile(path, text, error);
    } catch (...) {  // called while handling failures: it must not fail itself
        return false;
    }
}

}  // namespace state3d
