#include "frontend/shared/cells.h"

#include <array>
#include <bit>

#include "screen/console_font.h"
#include "screen/cp852.h"

namespace kavrin {

namespace {

constexpr int dot_size = 4;  // a dot stands for 4 x 4 pixels
// for_each_lit() divides pixel offsets by dot_size to index braille_bit(); with these sizes the
// results stay within 0 to 1 and 0 to 3, inside its table.
static_assert(cell_width == 2 * dot_size && cell_height == 4 * dot_size);

// Unicode's braille bit of the dot in column `dx` (0, 1) and row `dy` (0 to 3).
constexpr std::uint8_t braille_bit(int dx, int dy) {
    // Unicode numbers the upper three rows down each column and the bottom row last, so the bottom
    // bits are 0x40 and 0x80 instead of following on from those above.
    constexpr std::uint8_t bits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    return bits[dy][dx];
}

constexpr std::uint8_t left_column = 0x01 | 0x02 | 0x04 | 0x40;
constexpr std::uint8_t right_column = 0x08 | 0x10 | 0x20 | 0x80;
constexpr std::uint8_t upper_half = 0x01 | 0x02 | 0x08 | 0x10;

// Code page 852 bytes 0x80 to 0xFF in ASCII, one character each, in rows of
// eight, beside the characters they stand for.
constexpr std::string_view upper_half_ascii =
    "Cueaaucc"       // 80 Ç ü é â ä ů ć ç
    "leOoiZAC"       // 88 ł ë Ő ő î Ź Ä Ć
    "ELlooLlS"       // 90 É Ĺ ĺ ô ö Ľ ľ Ś
    "sOUTtLxc"       // 98 ś Ö Ü Ť ť Ł × č
    "aiouAaZz"       // A0 á í ó ú Ą ą Ž ž
    "Ee-zCs<>"       // A8 Ę ę ¬ ź Č ş « »
    "::#|+AAE"       // B0 ░ ▒ ▓ │ ┤ Á Â Ě
    "S+|++Zz+"       // B8 Ş ╣ ║ ╗ ╝ Ż ż ┐
    "++++-+Aa"       // C0 └ ┴ ┬ ├ ─ ┼ Ă ă
    "+++++=+*"       // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    "dDDEdNII"       // D0 đ Đ Ď Ë ď Ň Í Î
    "e++##TU#"       // D8 ě ┘ ┌ █ ▄ Ţ Ů ▀
    "OsONnnSs"       // E0 Ó ß Ô Ń ń ň Š š
    "RUrUyYt'"       // E8 Ŕ Ú ŕ Ű ý Ý ţ ´
    "-\",^^S/,"      // F0 soft hyphen ˝ ˛ ˇ ˘ § ÷ ¸
    "o\"'uRr# ";     // F8 ° ¨ ˙ ű Ř ř ■ no-break space
// cell_ascii() indexes this with byte - 0x80 and no further check, so a row one character short or
// long would shift or overrun every later byte.
static_assert(upper_half_ascii.size() == 128);

}  // namespace

BrailleDots braille_dots(const Framebuffer& fb, int column, int row) {
    const int x0 = column * cell_width;
    const int y0 = row * cell_height;
    std::array<int, palette.size()> count{};
    std::uint8_t dots = 0;
    for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            for (int y = y0 + dy * dot_size; y < y0 + (dy + 1) * dot_size; ++y) {
                for (int x = x0 + dx * dot_size; x < x0 + (dx + 1) * dot_size; ++x) {
                    const std::uint8_t c = fb.at(x, y) & 0x0F;
                    if (c == colour::black) continue;
                    dots |= braille_bit(dx, dy);
                    ++count[c];
                }
            }
        }
    }
    BrailleDots result{dots, colour::black};
    int best = 0;
    for (std::size_t c = 1; c < count.size(); ++c) {
        if (count[c] > best) {
            best = count[c];
            result.colour = static_cast<std::uint8_t>(c);
        }
    }
    return result;
}

// Unicode lays out the braille block by these same bits, so the dots are simply an offset: a full
// left column, 0x47, is U+2847.
char32_t braille_char(std::uint8_t dots) { return dots == 0 ? U' ' : char32_t{0x2800} + dots; }

char braille_ascii(std::uint8_t dots) {
    if (dots == 0) return ' ';
    // The order of the tests matters. A full column with two more dots is already '#', and with
    // one more still '|'. Of the sparser ones, 0x44 lies wholly below and gives '.', 0x09 wholly
    // above and gives an apostrophe, and 0x41 touches both halves and gives ':'.
    if (std::popcount(dots) >= 6) return '#';
    if ((dots & left_column) == left_column || (dots & right_column) == right_column) return '|';
    if ((dots & upper_half) == 0) return '.';
    if ((dots & ~upper_half & 0xFF) == 0) return '\'';
    return ':';
}

char32_t cell_char(unsigned char byte) {
    const char32_t cp = cp852_to_unicode(byte);
    // Tested after conversion, on the Unicode value, so none of these control codes reaches the
    // terminal whichever byte it came from.
    if (cp < 0x20 || cp == 0x7F) return U' ';
    if (cp == 0x00AD) return U'-';
    return cp;
}

char cell_ascii(unsigned char byte) {
    if (byte < 0x20 || byte == 0x7F) return ' ';
    if (byte < 0x80) return static_cast<char>(byte);
    // Byte 0x8F is entry 15, the last of the second row: 'C' for Ć.
    return upper_half_ascii[byte - 0x80u];
}

TerminalCell terminal_cell(const Screen& screen, int column, int row, bool unicode) {
    const TextGrid::Cell& cell = screen.text.at(column, row);
    if (cell.byte != ' ')
        return TerminalCell{unicode ? cell_char(cell.byte) : static_cast<char32_t>(cell_ascii(cell.byte)),
                            cell.colour};
    const BrailleDots dots = braille_dots(screen.pixels, column, row);
    return TerminalCell{unicode ? braille_char(dots.dots) : static_cast<char32_t>(braille_ascii(dots.dots)),
                        dots.colour};
}

// ---- Colours ----------------------------------------------------------------------

std::optional<ColourDepth> parse_colour_depth(std::string_view value) {
    if (value == "16") return ColourDepth::basic16;
    if (value == "256") return ColourDepth::xterm256;
    if (value == "24bit") return ColourDepth::direct24;
    return std::nullopt;
}

ColourDepth guess_colour_depth(std::string_view colorterm, bool terminfo_rgb, int terminfo_colours) {
    // An RGB claim outranks the colour count, so a terminal listed with 256 colours but with
    // COLORTERM set to truecolor gets direct24.
    if (terminfo_rgb || colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::direct24;
    if (terminfo_colours >= 256) return ColourDepth::xterm256;
    if (terminfo_colours >= 8) return ColourDepth::basic16;
    return ColourDepth::none;
}

std::vector<std::string> terminal_names(std::string_view term, ColourDepth depth) {
    std::vector<std::string> names{std::string(term)};
    std::string_view base = term;
    for (std::string_view suffix : {"-256color", "-88color", "-16color", "-direct", "-direct2", "-direct16",
                                    "-direct256"}) {
        if (base.size() > suffix.size() && base.ends_with(suffix)) {
            base.remove_suffix(suffix.size());
            break;
        }
    }
    std::string sibling(base);
    if (depth == ColourDepth::direct24) sibling += "-direct";
    else if (depth == ColourDepth::xterm256) sibling += "-256color";
    else return names;
    if (sibling != term) names.push_back(sibling);
    return names;
}

int nearest_xterm256(Rgb rgb) {
    constexpr int cube[6] = {0, 95, 135, 175, 215, 255};
    auto distance = [&](int r, int g, int b) {
        const int dr = r - rgb.r, dg = g - rgb.g, db = b - rgb.b;
        return dr * dr + dg * dg + db * db;
    };
    int best = 16;
    int best_distance = distance(0, 0, 0);
    // Entries 16 to 231 are the cube, numbered 16 + 36r + 6g + b by level, and 232 to 255 are
    // greys from 8 to 238. For (255, 128, 0) the levels are 5, 2 and 0, giving 208; for (128, 128,
    // 128) grey 244 matches exactly. The strict comparison below keeps the lowest entry on a tie.
    for (int i = 16; i < 256; ++i) {
        int d;
        if (i < 232) {
            const int n = i - 16;
            d = distance(cube[n / 36], cube[n / 6 % 6], cube[n % 6]);
        } else {
            const int grey = 8 + 10 * (i - 232);
            d = distance(grey, grey, grey);
        }
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

TerminalColour terminal_colour(std::uint8_t palette_index, ColourDepth depth, int terminal_colours) {
    const std::uint8_t i = palette_index & 0x0F;
    const Rgb rgb = palette[i];
    switch (depth) {
    case ColourDepth::direct24: return TerminalColour{rgb.r << 16 | rgb.g << 8 | rgb.b, false};
    case ColourDepth::xterm256: return TerminalColour{nearest_xterm256(rgb), false};
    case ColourDepth::basic16: {
        // The palette's bits are blue, green, red from the lowest up; ANSI's
        // are red, green, blue.
        const int ansi = (i & 1) << 2 | (i & 2) | (i & 4) >> 2;
        // Index 12 is red plus the bright bit: ansi is 1, so it becomes colour 9 on a terminal of
        // 16 colours and colour 1 with bold on one of 8.
        const bool bright = (i & 8) != 0;
        if (terminal_colours >= 16) return TerminalColour{ansi + (bright ? 8 : 0), false};
        return TerminalColour{ansi, bright};
    }
    case ColourDepth::none: break;
    }
    return TerminalColour{};
}

}  // namespace kavrin
