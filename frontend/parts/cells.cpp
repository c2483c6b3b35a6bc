/*
 * Turns the screen's text and pixels into one character and colour per 8 by 16 pixel cell, and
 * palette colours into what a terminal can show. TerminalCells::update drives the first part: it
 * finds the cells whose pixels or texts changed, works out their stats, then their colours, then
 * what they show. In a cell, console text goes before the letters of a drawn text, and these
 * before dots made of the pixels. The pixels, stats, overlay and texts of the last screen are kept
 * between updates, and each update compares against them before it replaces them.
 */
#include "frontend/parts/cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "screen/console_font.h"
#include "screen/cp852.h"

namespace kavrin {

namespace {

constexpr int dot_size = 4;  // a dot stands for 4 x 4 pixels
// Two dots across and four down are the eight of a braille character, so a cell's dots fit in one
// byte.
static_assert(cell_width == 2 * dot_size && cell_height == 4 * dot_size);

// Unicode's braille bit of the dot in column `dx` (0, 1) and row `dy` (0 to 3).
constexpr std::uint8_t braille_bit(int dx, int dy) {
    // Unicode numbers the upper three rows first, down the left column and then the right, and the
    // bottom row last: the bottom left dot is 0x40, not 0x08.
    constexpr std::uint8_t bits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    return bits[dy][dx];
}

constexpr std::uint8_t left_column = 0x01 | 0x02 | 0x04 | 0x40;
constexpr std::uint8_t right_column = 0x08 | 0x10 | 0x20 | 0x80;
constexpr std::uint8_t upper_half = 0x01 | 0x02 | 0x08 | 0x10;

// Code page 852 bytes 0x80 to 0xFF in ASCII, one character each, in rows of
// eight, beside the characters they stand for.
constexpr std::string_view upper_half_ascii = "Cueaaucc"    // 80 Ç ü é â ä ů ć ç
                                              "leOoiZAC"    // 88 ł ë Ő ő î Ź Ä Ć
                                              "ELlooLlS"    // 90 É Ĺ ĺ ô ö Ľ ľ Ś
                                              "sOUTtLxc"    // 98 ś Ö Ü Ť ť Ł × č
                                              "aiouAaZz"    // A0 á í ó ú Ą ą Ž ž
                                              "Ee-zCs<>"    // A8 Ę ę ¬ ź Č ş « »
                                              "::#|+AAE"    // B0 ░ ▒ ▓ │ ┤ Á Â Ě
                                              "S+|++Zz+"    // B8 Ş ╣ ║ ╗ ╝ Ż ż ┐
                                              "++++-+Aa"    // C0 └ ┴ ┬ ├ ─ ┼ Ă ă
                                              "+++++=+*"    // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
                                              "dDDEdNII"    // D0 đ Đ Ď Ë ď Ň Í Î
                                              "e++##TU#"    // D8 ě ┘ ┌ █ ▄ Ţ Ů ▀
                                              "OsONnnSs"    // E0 Ó ß Ô Ń ń ň Š š
                                              "RUrUyYt'"    // E8 Ŕ Ú ŕ Ű ý Ý ţ ´
                                              "-\",^^S/,"   // F0 soft hyphen ˝ ˛ ˇ ˘ § ÷ ¸
                                              "o\"'uRr# ";  // F8 ° ¨ ˙ ű Ř ř ■ no-break space
// cell_ascii indexes this with byte - 0x80 and no check of its own, so the table must cover the
// whole upper half.
static_assert(upper_half_ascii.size() == 128);

}  // namespace

// Calls f(dot bit, colour, x, y) for each lit pixel of a cell.
template <typename F>
void for_each_lit(const std::uint8_t* pixels, int column, int row, F f) {
    const int x0 = column * cell_width;
    const int y0 = row * cell_height;
    for (int y = 0; y < cell_height; ++y) {
        const std::uint8_t* p = pixels + static_cast<std::size_t>((y0 + y) * Framebuffer::width + x0);
        for (int x = 0; x < cell_width; ++x) {
            // The colour is in the low four bits, so a byte with only high bits set is black here,
            // although all_black does not pass over its cell.
            const auto c = static_cast<std::uint8_t>(p[x] & 0x0F);
            if (c != colour::black) f(braille_bit(x / dot_size, y / dot_size), c, x0 + x, y0 + y);
        }
    }
}

std::uint64_t eight_bytes(const std::uint8_t* p) {
    std::uint64_t eight;
    // The copy works at any alignment, which holds_colour needs: it starts at whatever column the
    // ink does.
    std::memcpy(&eight, p, sizeof eight);
    return eight;
}
bool eight_black(const std::uint8_t* p) { return eight_bytes(p) == 0; }

// A cell's pixels: each of its rows, eight pixels, as one number.
const std::uint8_t* cell_start(const std::uint8_t* pixels, int column, int row) {
    return pixels + static_cast<std::size_t>(row * cell_height * Framebuffer::width + column * cell_width);
}
// all_black and same_cell read one such number per pixel row; at another cell width they would
// miss pixels or take in the next cell's.
static_assert(cell_width == sizeof(std::uint64_t));

// Whether every byte of a cell is 0: nothing lit, and nothing to count.
bool all_black(const std::uint8_t* pixels, int column, int row) {
    const std::uint8_t* p = cell_start(pixels, column, row);
    std::uint64_t any = 0;
    for (int y = 0; y < cell_height; ++y, p += Framebuffer::width) any |= eight_bytes(p);
    return any == 0;
}

// Compares whole bytes, so a change in the high bits alone counts too; update then finds equal
// stats and goes no further with the cell.
bool same_cell(const std::uint8_t* a, const std::uint8_t* b, int column, int row) {
    const std::uint8_t* p = cell_start(a, column, row);
    const std::uint8_t* q = cell_start(b, column, row);
    std::uint64_t differ = 0;
    for (int y = 0; y < cell_height; ++y, p += Framebuffer::width, q += Framebuffer::width)
        differ |= eight_bytes(p) ^ eight_bytes(q);
    return differ == 0;
}

const Framebuffer& black_screen() {
    // Made at the first call and kept to the program's end, so update can hold a reference to it.
    static const Framebuffer black;
    return black;
}

// Whether a pixel of colour `c` is left in `r`: a drawn text is gone when a
// clear took every pixel of its colour from where it was drawn. What a clear
// leaves is mostly 0, passed over eight pixels at a time.
bool holds_colour(const Framebuffer& fb, const PixelRect& r, std::uint8_t c) {
    // The rectangle is not clipped here and must lie within the framebuffer. The colour must not
    // be black, since runs of black are passed over; shown_texts drops black texts before it asks.
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint8_t* p = fb.data() + static_cast<std::size_t>(y * Framebuffer::width);
        int x = r.left;
        for (; x < r.right; ++x) {
            if (x + 8 <= r.right && eight_black(p + x)) {
                // The loop's own step adds the eighth. Where fewer than eight pixels are left in
                // the row, they are looked at one by one, so nothing beyond r.right is read.
                x += 7;
                continue;
            }
            if ((p[x] & 0x0F) == c) return true;
        }
    }
    return false;
}

// Rounds down where plain division rounds towards zero, so a text that begins left of the screen
// gets a negative column: floor_div(-3, 8) is -1, while -3 / 8 is 0.
int floor_div(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Judges a cell by its pixels alone, without drawn texts or neighbours. One lit pixel is enough to
// set its dot, and the colour is the one with the most pixels.
BrailleDots braille_dots(const Framebuffer& fb, int column, int row) {
    std::array<int, palette.size()> count{};
    std::uint8_t dots = 0;
    for_each_lit(fb.data(), column, row, [&](std::uint8_t bit, std::uint8_t c, int, int) {
        dots |= bit;
        ++count[c];
    });
    BrailleDots result{dots, colour::black};
    int best = 0;
    for (std::size_t c = 1; c < count.size(); ++c) {
        // On a tie the lower palette index stays: ten pixels each of colours 2 and 4 give 2.
        if (count[c] > best) {
            best = count[c];
            result.colour = static_cast<std::uint8_t>(c);
        }
    }
    return result;
}

// The braille characters follow U+2800 in the order of their dot bits, so 0x41 gives U+2841. No
// dots give a plain blank instead of the empty braille character.
char32_t braille_char(std::uint8_t dots) { return dots == 0 ? U' ' : char32_t{0x2800} + dots; }

char braille_ascii(std::uint8_t dots) {
    if (dots == 0) return ' ';
    // The tests run from dense to sparse, and their order counts: a full left column, 0x47, is
    // '|', but with two more dots it is already '#'. Then 0xC0, the bottom row, gives '.', 0x09,
    // the top row, gives an apostrophe, and 0x05, with a dot in each half, gives ':'.
    if (std::popcount(dots) >= 6) return '#';
    if ((dots & left_column) == left_column || (dots & right_column) == right_column) return '|';
    if ((dots & upper_half) == 0) return '.';
    if ((dots & ~upper_half & 0xFF) == 0) return '\'';
    return ':';
}

char32_t cell_char(unsigned char byte) {
    const char32_t cp = cp852_to_unicode(byte);
    // Sent as it is, a control character could steer the terminal instead of filling its cell.
    if (cp < 0x20 || cp == 0x7F) return U' ';
    // A terminal may show a soft hyphen as nothing, so a hyphen that fills the cell takes its
    // place.
    if (cp == 0x00AD) return U'-';
    return cp;
}

char cell_ascii(unsigned char byte) {
    if (byte < 0x20 || byte == 0x7F) return ' ';
    if (byte < 0x80) return static_cast<char>(byte);
    return upper_half_ascii[byte - 0x80u];
}

// ---- The whole screen --------------------------------------------------------------

TerminalCells::TerminalCells(bool unicode, std::optional<bool> braille)
    : unicode_(unicode),
      braille_(braille.value_or(unicode)),
      pixels_(static_cast<std::size_t>(Framebuffer::width) * Framebuffer::height),
      stats_(static_cast<std::size_t>(columns) * rows),
      overlay_(static_cast<std::size_t>(columns) * rows),
      cells_(static_cast<std::size_t>(columns) * rows) {}

// Picks the drawn texts that can still be seen and works out the cell where each one's letters
// begin. Text i goes with ink i, so the walk ends with the shorter of the two lists.
std::vector<TerminalCells::Shown> TerminalCells::shown_texts(const Screen& screen) const {
    std::vector<Shown> texts;
    for (std::size_t i = 0; i < screen.drawn.size() && i < screen.drawn_ink.size(); ++i) {
        const DrawnText& d = screen.drawn[i];
        const PixelRect& ink = screen.drawn_ink[i];
        const auto c = static_cast<std::uint8_t>(d.colour & 0x0F);
        if (ink.empty() || d.text.empty() || c == colour::black) continue;
        // Any pixel of the text's colour within its ink keeps it, whichever drawing left it there.
        if (!holds_colour(screen.pixels, ink, c)) continue;
        // With style 1 the text's own coordinate is its centre; otherwise the middle of its ink
        // is.
        const int centre_x = d.style.horizontal == 1 ? d.x : (ink.left + ink.right) / 2;
        const int centre_y = d.style.vertical == 1 ? d.y : (ink.top + ink.bottom) / 2;
        const int n = static_cast<int>(d.text.size());
        // The row is the cell row that holds the centre. The column rounds the left edge to the
        // nearest cell, in doubled numbers to avoid halves: five letters centred on 320 would
        // begin at pixel 300, or cell 37.5, and (640 - 40 + 8) / 16 gives 38.
        texts.push_back(Shown{ink, c, floor_div(centre_y, cell_height),
                              floor_div(2 * centre_x - n * cell_width + cell_width, 2 * cell_width), d.text});
    }
    return texts;
}

TerminalCells::Stats TerminalCells::stats(const Framebuffer& fb, int column, int row,
                                          const std::vector<Shown>& texts) const {
    Stats s;
    if (all_black(fb.data(), column, row)) return s;
    const PixelRect block{column * cell_width, row * cell_height, (column + 1) * cell_width, (row + 1) * cell_height};
    const auto overlaps = [&](const PixelRect& r) {
        return r.left < block.right && block.left < r.right && r.top < block.bottom && block.top < r.bottom;
    };
    // Asked once per cell, so that pixels are checked against the texts only where some ink
    // reaches into the cell.
    const bool any_text = std::any_of(texts.begin(), texts.end(), [&](const Shown& t) { return overlaps(t.ink); });
    for_each_lit(fb.data(), column, row, [&](std::uint8_t bit, std::uint8_t c, int x, int y) {
        // A pixel of a text's colour inside its ink is taken as part of the text, which the
        // overlay shows as letters; counted here, it would show again as dots. The return skips
        // this one pixel, and pixels of other colours in the ink still count.
        if (any_text) {
            for (const Shown& t : texts)
                if (c == t.colour && x >= t.ink.left && x < t.ink.right && y >= t.ink.top && y < t.ink.bottom) return;
        }
        s.dots |= bit;
        // One bit per colour: colours 2 and 4 together give 0x14. Bit 0 is never set, as
        // for_each_lit passes over black.
        s.present = static_cast<std::uint16_t>(s.present | 1u << c);
        ++s.count[c];
    });
    return s;
}

// A cell has one colour for all its dots. Of several present, the one found in the fewest cells of
// the 3 by 3 block around it wins, so a small figure stands out from a wide background: yellow in
// two cells beats blue in nine, even if blue lights more pixels here. The neighbours' stats must
// be up to date before this is called.
std::uint8_t TerminalCells::braille_colour(int column, int row) const {
    const Stats& s = stats_[index(column, row)];
    if (s.present == 0) return colour::black;
    if (std::has_single_bit(s.present)) return static_cast<std::uint8_t>(std::countr_zero(s.present));
    std::array<int, 16> nearby{};
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows - 1); ++r)
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns - 1); ++c)
            for (unsigned bits = stats_[index(c, r)].present & s.present; bits != 0; bits &= bits - 1)
                ++nearby[static_cast<std::size_t>(std::countr_zero(bits))];
    std::uint8_t best = colour::black;
    // Each step clears the lowest bit set, so the colours come in rising order. Black in best
    // means none is chosen yet. Equal spread is settled by the pixels in this cell, and if those
    // are equal too, the lower index stays.
    for (unsigned bits = s.present; bits != 0; bits &= bits - 1) {
        const auto c = static_cast<std::uint8_t>(std::countr_zero(bits));
        if (best == colour::black || nearby[c] < nearby[best] ||
            (nearby[c] == nearby[best] && s.count[c] > s.count[best]))
            best = c;
    }
    return best;
}

TerminalCell TerminalCells::cell(const Screen& screen, int column, int row) const {
    const TextGrid::Cell& text = screen.text.at(column, row);
    // A blank in the text grid lets the drawing beneath show through, whatever colour the blank
    // has.
    if (text.byte != ' ')
        return TerminalCell{unicode_ ? cell_char(text.byte) : static_cast<char32_t>(cell_ascii(text.byte)),
                            text.colour};
    const std::size_t i = index(column, row);
    if (overlay_[i].glyph != U' ') return overlay_[i];
    const std::uint8_t dots = stats_[i].dots;
    return TerminalCell{braille_ ? braille_char(dots) : static_cast<char32_t>(braille_ascii(dots)),
                        braille_colour(column, row)};
}

// While fresh_ is set, every cell is worked out anew whatever was kept from before; the last line
// clears it, and later calls redo only what changed.
void TerminalCells::update(const Screen& screen) {
    const Framebuffer& fb = screen.pixels.empty() ? black_screen() : screen.pixels;
    constexpr std::size_t count = static_cast<std::size_t>(columns) * rows;
    // What is to be worked out again: a cell's pixels, its colour (which
    // weighs its neighbours'), or what it shows.
    std::vector<char> restat(count, fresh_), recolour(count, fresh_), redo(count, fresh_);
    // Right and bottom edges are exclusive, hence the - 1: ink from 8 to 16 across touches column
    // 1 alone. Cells beyond the screen are cut off.
    const auto each_cell_of = [](const PixelRect& r, auto f) {
        for (int row = std::max(r.top / cell_height, 0); row <= std::min((r.bottom - 1) / cell_height, rows - 1); ++row)
            for (int column = std::max(r.left / cell_width, 0);
                 column <= std::min((r.right - 1) / cell_width, columns - 1); ++column)
                f(index(column, row));
    };

    std::vector<Shown> texts = shown_texts(screen);
    if (fresh_ || texts != texts_) {
        // Both lists matter even where no pixel changed: pixels that a vanished text claimed may
        // count as dots again, and those a new text claims must stop counting.
        for (const std::vector<Shown>* list : {&texts_, &texts})
            for (const Shown& t : *list) each_cell_of(t.ink, [&](std::size_t i) { restat[i] = 1; });
        std::vector<TerminalCell> overlay(count);
        for (const Shown& t : texts) {
            // Such a text shows no letters, but stats still leaves its pixels out.
            if (t.row < 0 || t.row >= rows) continue;
            for (std::size_t k = 0; k < t.text.size(); ++k) {
                const int column = t.column + static_cast<int>(k);
                const auto byte = static_cast<unsigned char>(t.text[k]);
                const char32_t glyph = unicode_ ? cell_char(byte) : static_cast<char32_t>(cell_ascii(byte));
                // A blank writes nothing, so dots can show between words. Where two texts share a
                // cell, the later one's letter stands.
                if (column < 0 || column >= columns || glyph == U' ') continue;
                overlay[index(column, t.row)] = TerminalCell{glyph, t.colour, true};
            }
        }
        // The overlay is built from nothing each time, so this also finds the cells that lost a
        // letter.
        for (std::size_t i = 0; i < count; ++i)
            if (overlay[i] != overlay_[i]) redo[i] = 1;
        overlay_ = std::move(overlay);
    }

    constexpr std::size_t band = static_cast<std::size_t>(cell_height) * Framebuffer::width;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* now = fb.data() + static_cast<std::size_t>(row) * band;
        std::uint8_t* before = pixels_.data() + static_cast<std::size_t>(row) * band;
        // One comparison settles a whole row of cells when nothing in it changed.
        if (!fresh_ && std::memcmp(now, before, band) == 0) continue;
        for (int column = 0; column < columns; ++column)
            if (fresh_ || !same_cell(fb.data(), pixels_.data(), column, row)) restat[index(column, row)] = 1;
        // Copied only after the row's cells are compared, because same_cell reads the old pixels
        // from here.
        std::memcpy(before, now, band);
    }

    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::size_t i = index(column, row);
            if (!restat[i]) continue;
            const Stats s = stats(fb, column, row, texts);
            // Pixels can change without any effect on what is shown, as when a lit pixel moves
            // within its dot.
            if (!fresh_ && s == stats_[i]) continue;
            // braille_colour asks of a neighbour only which colours it holds, not how many pixels,
            // so the cells around need a new colour only when that set changes.
            if (s.present != stats_[i].present) {
                for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows - 1); ++r)
                    for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns - 1); ++c)
                        recolour[index(c, r)] = 1;
            }
            recolour[i] = 1;
            stats_[i] = s;
        }
    }

    // A pass of its own, since cell reads the stats of the neighbours to the right and below as
    // well, and these must be settled first.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::size_t i = index(column, row);
            if (recolour[i] || screen.text.at(column, row) != text_.at(column, row)) redo[i] = 1;
            if (redo[i]) cells_[i] = cell(screen, column, row);
        }
    }
    // Replaced only now, as the loop above still compares with the old text.
    text_ = screen.text;
    texts_ = std::move(texts);
    fresh_ = false;
}

// ---- Colours ----------------------------------------------------------------------

std::optional<ColourDepth> parse_colour_depth(std::string_view value) {
    if (value == "16") return ColourDepth::basic16;
    if (value == "256") return ColourDepth::xterm256;
    if (value == "24bit") return ColourDepth::direct24;
    return std::nullopt;
}

// A sign of direct colour outweighs the count: COLORTERM=truecolor gives direct24 even with 8
// colours. A count between the steps falls to the lower one, so 88 colours give basic16, and fewer
// than 8, or a negative count, give none.
ColourDepth guess_colour_depth(std::string_view colorterm, bool terminfo_rgb, int terminfo_colours) {
    if (terminfo_rgb || colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::direct24;
    if (terminfo_colours >= 256) return ColourDepth::xterm256;
    if (terminfo_colours >= 8) return ColourDepth::basic16;
    return ColourDepth::none;
}

// Lists the given name first, then its sibling for the depth: xterm-256color at direct24 gives
// itself and xterm-direct, but at xterm256 only itself. Other depths add no sibling.
std::vector<std::string> terminal_names(std::string_view term, ColourDepth depth) {
    std::vector<std::string> names{std::string(term)};
    std::string_view base = term;
    for (std::string_view suffix :
         {"-256color", "-88color", "-16color", "-direct", "-direct2", "-direct16", "-direct256"}) {
        // A name that is nothing but an ending is left whole, and at most one ending is taken off.
        if (base.size() > suffix.size() && base.ends_with(suffix)) {
            base.remove_suffix(suffix.size());
            break;
        }
    }
    std::string sibling(base);
    if (depth == ColourDepth::direct24)
        sibling += "-direct";
    else if (depth == ColourDepth::xterm256)
        sibling += "-256color";
    else
        return names;
    if (sibling != term) names.push_back(sibling);
    return names;
}

// Finds the entry with the least squared distance in red, green and blue. Entries 0 to 15 are left
// out, as terminals let users change them. For 85, 85, 85 the cube's best is 59, at distance 300,
// but grey 240, which is 88, is at 27 and wins.
int nearest_xterm256(Rgb rgb) {
    constexpr int cube[6] = {0, 95, 135, 175, 215, 255};
    auto distance = [&](int r, int g, int b) {
        const int dr = r - rgb.r, dg = g - rgb.g, db = b - rgb.b;
        return dr * dr + dg * dg + db * db;
    };
    int best = 16;
    int best_distance = distance(0, 0, 0);
    for (int i = 16; i < 256; ++i) {
        int d;
        if (i < 232) {
            const int n = i - 16;
            // The index less 16 is a three-digit number in base 6, red first: 196 gives 180,
            // digits 5, 0, 0, which is 255, 0, 0.
            d = distance(cube[n / 36], cube[n / 6 % 6], cube[n % 6]);
        } else {
            const int grey = 8 + 10 * (i - 232);
            d = distance(grey, grey, grey);
        }
        // On a tie the earlier entry stays, so a cube colour goes before an equal grey.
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
    // Red is the highest byte: 170, 85, 0 gives 0xAA5500.
    case ColourDepth::direct24: return TerminalColour{rgb.r << 16 | rgb.g << 8 | rgb.b, false};
    case ColourDepth::xterm256: return TerminalColour{nearest_xterm256(rgb), false};
    case ColourDepth::basic16: {
        // The palette's bits are blue, green, red from the lowest up; ANSI's
        // are red, green, blue.
        const int ansi = (i & 1) << 2 | (i & 2) | (i & 4) >> 2;
        const bool bright = (i & 8) != 0;
        // Palette colour 9 becomes 12 where the terminal has sixteen colours; with fewer it stays
        // 4, and the second field carries the brightness.
        if (terminal_colours >= 16) return TerminalColour{ansi + (bright ? 8 : 0), false};
        return TerminalColour{ansi, bright};
    }
    case ColourDepth::none: break;
    }
    return TerminalColour{};
}

}  // namespace kavrin
