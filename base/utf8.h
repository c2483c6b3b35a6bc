#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavrin {

// UTF-8, the encoding of everything outside the game: terminals, pipes,
// typed text, the source of the game's texts.

// Appends the UTF-8 form of a code point; one beyond U+10FFFF adds nothing.
inline void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

inline std::string utf8(char32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

// One character read from the front of a text.
struct Utf8Char {
    char32_t code_point = 0;
    std::size_t length = 0;  // the bytes it took: at least 1 for a text that is not empty
    bool valid = false;      // false: a stray continuation byte, a byte that is no UTF-8, or a character cut short
};

// The character at the front of `text`, which must not be empty. What is not
// UTF-8 takes one byte, a character cut short the bytes it had, so that a
// reader that skips what is not valid goes on at the next character.
constexpr Utf8Char next_utf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        return {lead, 1, true};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        return {0, 1, false};
    }
    std::size_t k = 1;
    for (; k < length && k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3Fu);
    return {cp, k, k == length};
}

}  // namespace kavrin
