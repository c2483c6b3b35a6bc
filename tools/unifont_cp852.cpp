// Writes the console font: one 8 x 16 glyph for each of the 256 bytes of code
// page 852, taken from GNU Unifont's hex file and emitted as C++ source.
//
//   unifont_cp852 <unifont.hex> <output.inc>
//
// Unifont's hex format is one glyph per line, "CODEPOINT:BITMAP" in hex; a
// bitmap of 32 hex digits is 8 pixels wide (16 rows of one byte, top row
// first, most significant bit leftmost), one of 64 digits is 16 wide.
//
// The control bytes 0x00-0x1F and 0x7F stand for control code points, which
// have no picture of their own (Unifont shows a 16-wide box with the code in
// it); the console shows them blank, as a terminal would. The soft hyphen
// U+00AD (byte 0xF0) is invisible in Unicode text, but a console shows every
// byte it is given, so it is drawn as the hyphen U+002D. Every other byte must
// have an 8 x 16 glyph; one that lacks it stops the build.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "cp852_table.inc"

namespace {

using Glyph = std::array<std::uint8_t, 16>;

bool is_control(char32_t cp) { return cp < 0x20 || cp == 0x7F; }

char32_t drawn_as(char32_t cp) { return cp == 0x00AD ? char32_t{0x002D} : cp; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: unifont_cp852 <unifont.hex> <output.inc>\n");
        return 2;
    }
    std::map<char32_t, bool> wanted;  // code point -> found as 8 x 16
    for (char32_t cp : kCp852ToUnicode)
        if (!is_control(cp)) wanted.emplace(drawn_as(cp), false);

    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "unifont_cp852: cannot read %s (Debian package unifont)\n", argv[1]);
        return 1;
    }
    std::map<char32_t, Glyph> glyphs;
    std::map<char32_t, std::size_t> widths;  // digits seen, for the error message
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            std::fprintf(stderr, "unifont_cp852: %s:%d: not a hex glyph line\n", argv[1], line_number);
            return 1;
        }
        const char32_t cp = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        if (!wanted.contains(cp)) continue;
        std::string bits = line.substr(colon + 1);
        while (!bits.empty() && (bits.back() == '\r' || bits.back() == ' ')) bits.pop_back();
        widths[cp] = bits.size();
        if (bits.size() != 32) continue;
        Glyph g{};
        for (std::size_t row = 0; row < 16; ++row) {
            const int hi = hex_digit(bits[2 * row]);
            const int lo = hex_digit(bits[2 * row + 1]);
            if (hi < 0 || lo < 0) {
                std::fprintf(stderr, "unifont_cp852: %s:%d: bad hex digit\n", argv[1], line_number);
                return 1;
            }
            g[row] = static_cast<std::uint8_t>(hi << 4 | lo);
        }
        glyphs[cp] = g;
    }

    bool missing = false;
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = kCp852ToUnicode[b];
        if (is_control(cp) || glyphs.contains(drawn_as(cp))) continue;
        missing = true;
        const auto w = widths.find(drawn_as(cp));
        if (w == widths.end())
            std::fprintf(stderr, "unifont_cp852: byte 0x%02X (U+%04X) has no glyph in %s\n", b,
                         static_cast<unsigned>(cp), argv[1]);
        else
            std::fprintf(stderr, "unifont_cp852: byte 0x%02X (U+%04X) is not 8 x 16 in %s (%zu hex digits)\n", b,
                         static_cast<unsigned>(cp), argv[1], w->second);
    }
    if (missing) return 1;

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "unifont_cp852: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time from GNU Unifont by unifont_cp852; do not edit.\n");
    std::fprintf(out, "// One 8 x 16 glyph per code page 852 byte: 16 rows, top first, bit 7 leftmost.\n");
    std::fprintf(out, "inline constexpr unsigned char kConsoleFont[256][16] = {\n");
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = kCp852ToUnicode[b];
        const Glyph g = is_control(cp) ? Glyph{} : glyphs[drawn_as(cp)];
        std::fprintf(out, "    {");
        for (std::size_t row = 0; row < 16; ++row) std::fprintf(out, "0x%02X%s", g[row], row < 15 ? "," : "");
        std::fprintf(out, "},  // 0x%02X U+%04X\n", b, static_cast<unsigned>(cp));
    }
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "unifont_cp852: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
