#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/palette.h"
#include "screen/screen.h"

namespace kavrin {

// ---- The screen in character cells -------------------------------------------
//
// A text terminal shows the 640 x 480 screen one 8 x 16 console cell per
// terminal cell: console text as its character, the texts drawn in the
// graphics (the title, the chart's legend, the caption) as terminal text in
// their colour, and the rest (the chart's lines) as braille, each of the
// 2 x 4 dots of a braille character standing for a 4 x 4 block of pixels.

// The dots of one cell in Unicode's braille order (bit 0 is dot 1, the top
// left, ... bit 7 is dot 8, the bottom right) and the colour the cell would
// have alone: the most frequent lit colour of the cell, the lowest palette
// index on a tie; black when nothing is lit. A pixel is lit when it is not
// black.
struct BrailleDots {
    std::uint8_t dots = 0;
    std::uint8_t colour = colour::black;
    bool operator==(const BrailleDots&) const = default;
};
BrailleDots braille_dots(const Framebuffer& fb, int column, int row);

// The braille character of the dots; a cell without dots is a blank, not
// the empty braille pattern, so that copied text has plain spaces.
char32_t braille_char(std::uint8_t dots);
// An ASCII stand-in for terminals that cannot show braille: blank, '.' and
// '\'' for dots only in the lower or upper half, '|' for a full column,
// '#' for a mostly lit cell, ':' for the rest.
char braille_ascii(std::uint8_t dots);

// What a terminal cell shows: a character and its colour (a palette index,
// on black), bold for the texts drawn in the graphics.
struct TerminalCell {
    char32_t glyph = U' ';
    std::uint8_t colour = colour::black;
    bool bold = false;
    bool operator==(const TerminalCell&) const = default;
};

// A code page 852 byte as the console font draws it, in Unicode: the control
// bytes are blank and the soft hyphen is a hyphen, as on the screen.
char32_t cell_char(unsigned char byte);
// The same byte in ASCII, for terminals whose character set is not UTF-8:
// letters lose their accents (á -> a, Ř -> R), line drawing becomes + - | =,
// shades and blocks become #; always one printable character.
char cell_ascii(unsigned char byte);

// The whole screen in terminal cells, `unicode` false giving the ASCII forms
// of everything. Each cell shows, first to last:
// - the character the console wrote there;
// - a character of a drawn text: each text that still shows (some pixel of
//   its colour is left where it was drawn) is one row of characters, centred
//   where the game centred it, its spaces letting through what lies behind;
//   its strokes are not drawn as braille;
// - the braille of its pixels. Where lines of several colours share the
//   cell, it takes the colour that fewest of the cells around it (the 3 x 3
//   block) hold, the line that would otherwise vanish there; then the most
//   frequent one, then the lowest palette index.
// Kept from frame to frame: update() works out again only the cells whose
// pixels, console text or drawn texts changed (and their neighbours, whose
// colours they weigh), with the same result as from a fresh start.
class TerminalCells {
public:
    static constexpr int columns = TextGrid::columns;
    static constexpr int rows = TextGrid::rows;

    // `braille` false: the chart in ASCII, for a terminal whose font has no
    // braille (the Linux console's), the text in Unicode all the same.
    explicit TerminalCells(bool unicode = true, std::optional<bool> braille = std::nullopt);
    void update(const Screen& screen);
    const TerminalCell& at(int column, int row) const { return cells_[index(column, row)]; }

private:
    struct Stats {  // what one cell's pixels hold, the strokes of drawn texts left out
        std::uint8_t dots = 0;
        std::uint16_t present = 0;  // bit c: colour c is lit in the cell
        std::array<std::uint8_t, 16> count{};
        bool operator==(const Stats&) const = default;
    };
    struct Shown {  // a drawn text that still shows
        PixelRect ink;
        std::uint8_t colour = 0;
        int row = 0;
        int column = 0;  // of its first character; may lie off the screen
        std::string text;
        bool operator==(const Shown&) const = default;
    };
    static std::size_t index(int column, int row) { return static_cast<std::size_t>(row * columns + column); }
    std::vector<Shown> shown_texts(const Screen& screen) const;
    Stats stats(const Framebuffer& fb, int column, int row, const std::vector<Shown>& texts) const;
    std::uint8_t braille_colour(int column, int row) const;
    TerminalCell cell(const Screen& screen, int column, int row) const;

    bool unicode_;
    bool braille_;
    bool fresh_ = true;
    std::vector<std::uint8_t> pixels_;  // the framebuffer as last seen
    TextGrid text_;
    std::vector<Shown> texts_;
    std::vector<Stats> stats_;
    std::vector<TerminalCell> overlay_;  // the drawn texts' characters
    std::vector<TerminalCell> cells_;
};

// ---- Colours ----------------------------------------------------------------------

// How many colours the terminal can show, fewest first.
enum class ColourDepth { none, basic16, xterm256, direct24 };

// KAVRIN_COLORS: "16", "256" or "24bit"; anything else is not a depth.
std::optional<ColourDepth> parse_colour_depth(std::string_view value);
// What the terminal itself says: COLORTERM (truecolor or 24bit), terminfo's
// RGB flag, and the colours terminfo gives it.
ColourDepth guess_colour_depth(std::string_view colorterm, bool terminfo_rgb, int terminfo_colours);

// Terminal descriptions to try, in order, for a depth that the description
// of `term` itself may lack: the terminal's own name first, then its sibling
// of that depth (xterm-256color -> xterm-direct, screen -> screen-256color).
std::vector<std::string> terminal_names(std::string_view term, ColourDepth depth);

// A colour in a terminal's terms: the colour number to ask for, and whether
// it needs the bold attribute (a bright colour on a terminal of 8 colours).
struct TerminalColour {
    int number = -1;  // -1: the terminal's default colour
    bool bold = false;
    bool operator==(const TerminalColour&) const = default;
};
// A palette colour at a depth: 24-bit 0xRRGGBB, the nearest entry of the
// xterm 256-colour cube and grey ramp (16 to 255, never the terminal's own
// first 16), or one of the 8 or 16 basic ANSI colours (`terminal_colours`
// says which); nothing at depth none.
TerminalColour terminal_colour(std::uint8_t palette_index, ColourDepth depth, int terminal_colours);
// The xterm 256-colour entry (16 to 255) nearest to `rgb`.
int nearest_xterm256(Rgb rgb);

}  // namespace kavrin
