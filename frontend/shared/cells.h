#pragma once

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
// terminal cell: console text as its character, everything else (the title,
// the chart, the caption) as braille, each of the 2 x 4 dots of a braille
// character standing for a 4 x 4 block of pixels.

// The dots of one cell in Unicode's braille order (bit 0 is dot 1, the top
// left, ... bit 7 is dot 8, the bottom right) and the one colour they are
// shown in: the most frequent lit colour of the cell, the lowest palette index
// on a tie; black when nothing is lit. A pixel is lit when it is not black.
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
// on black).
struct TerminalCell {
    char32_t glyph = U' ';
    std::uint8_t colour = colour::black;
    bool operator==(const TerminalCell&) const = default;
};

// A code page 852 byte as the console font draws it, in Unicode: the control
// bytes are blank and the soft hyphen is a hyphen, as on the screen.
char32_t cell_char(unsigned char byte);
// The same byte in ASCII, for terminals whose character set is not UTF-8:
// letters lose their accents (á -> a, Ř -> R), line drawing becomes + - | =,
// shades and blocks become #; always one printable character.
char cell_ascii(unsigned char byte);

// One console cell of the screen: its character when the console wrote one
// there, otherwise its pixels in braille. `unicode` false gives the ASCII
// forms of both.
TerminalCell terminal_cell(const Screen& screen, int column, int row, bool unicode);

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
