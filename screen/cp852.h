#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "cp852_table.inc"

namespace kavrin {

// Code page 852 is the game's own text encoding: its texts, its files, the
// console font. One table, generated from iconv at build time, serves every
// conversion below.

constexpr char32_t cp852_to_unicode(unsigned char byte) { return kCp852ToUnicode[byte]; }

// The byte that stands for a code point, or nothing when code page 852 lacks it.
constexpr std::optional<unsigned char> unicode_to_cp852(char32_t cp) {
    for (int b = 0; b < 256; ++b)
        if (kCp852ToUnicode[b] == cp) return static_cast<unsigned char>(b);
    return std::nullopt;
}

// The game's texts are written here in UTF-8 and stored in code page 852.
// The conversion happens at compile time, so a character that code page 852
// lacks is a build error.
consteval char cp852_byte(char32_t cp) {
    if (const std::optional<unsigned char> b = unicode_to_cp852(cp)) return static_cast<char>(*b);
    throw "character not in code page 852";
}

template <std::size_t N>
struct Cp852Literal {
    char bytes[N] = {};
    std::size_t size = 0;

    consteval Cp852Literal(const char (&source)[N]) {
        const std::string_view text(source, N - 1);
        for (std::size_t i = 0; i < text.size();) {
            const Utf8Char c = next_utf8(text.substr(i));
            if (!c.valid) throw "not UTF-8";
            bytes[size++] = cp852_byte(c.code_point);
            i += c.length;
        }
    }

    constexpr std::string_view view() const { return {bytes, size}; }
};

// "Je %d den.\n"_852 is the code page 852 form of a UTF-8 literal.
template <Cp852Literal S>
constexpr std::string_view operator""_852() {
    return S.view();
}

// Byte-for-byte conversion for output to UTF-8 terminals and pipes.
std::string cp852_to_utf8(std::string_view cp852);

// Typed text arrives in UTF-8. Printable characters that code page 852 has
// become its bytes; control characters, characters it lacks and bytes that
// are not UTF-8 are dropped.
std::string utf8_to_cp852(std::string_view utf8);

}  // namespace kavrin
