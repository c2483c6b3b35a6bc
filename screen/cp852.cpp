#include "screen/cp852.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kavrin {

std::string cp852_to_utf8(std::string_view cp852) {
    std::string out;
    out.reserve(cp852.size() * 2);
    for (char ch : cp852) append_utf8(out, cp852_to_unicode(static_cast<unsigned char>(ch)));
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

}  // namespace

std::string utf8_to_cp852(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = next_utf8(utf8.substr(i));
        i += c.length;
        if (!c.valid) continue;  // a stray byte, or a character cut short: drop what came of it
        if (const std::optional<char> byte = printable_byte(c.code_point)) out += *byte;
    }
    return out;
}

}  // namespace kavrin
