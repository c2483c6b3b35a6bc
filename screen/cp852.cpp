#include "screen/cp852.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kavrin {

std::string cp852_to_utf8(std::string_view cp852) {
    std::string out;
    out.reserve(cp852.size() * 2);
    for (char ch : cp852) {
        const char32_t cp = cp852_to_unicode(static_cast<unsigned char>(ch));
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

// The table turned round once, sorted by code point, for typed text.
const std::array<std::pair<char32_t, unsigned char>, 256>& by_code_point() {
    static const auto table = [] {
        std::array<std::pair<char32_t, unsigned char>, 256> t{};
        for (std::size_t b = 0; b < t.size(); ++b) t[b] = {kCp852ToUnicode[b], static_cast<unsigned char>(b)};
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

std::optional<char> printable_byte(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return std::nullopt;
    const auto& t = by_code_point();
    const auto it = std::lower_bound(t.begin(), t.end(), std::pair<char32_t, unsigned char>{cp, 0});
    if (it == t.end() || it->first != cp) return std::nullopt;
    return static_cast<char>(it->second);
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string utf8_to_cp852(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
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
            ++i;  // a stray continuation byte or no UTF-8 at all
            continue;
        }
        std::size_t k = 1;
        for (; k < length && i + k < utf8.size() && continuation(static_cast<unsigned char>(utf8[i + k])); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        i += k;
        if (k < length) continue;  // cut short: drop what came of it
        if (const std::optional<char> byte = printable_byte(cp)) out += *byte;
    }
    return out;
}

}  // namespace kavrin
