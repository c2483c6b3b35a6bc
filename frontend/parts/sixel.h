#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace kavrin {

// ---- The screen as sixel images --------------------------------------------------
//
// A terminal that shows sixel graphics (a VT340 and the many terminals that
// followed it) can show the 640 x 480 screen as pixels. Its answers to a few
// questions say whether it can and how large its cells are; the screen is
// then one picture made of strips, each a whole number of terminal rows high,
// so that a change is sent again only for the rows it touches.

// How the terminal front end shows the graphics: as pixels, or as
// characters (braille) in the cells.
enum class TerminalGraphics { cells, sixel };

// KAVRIN_GRAPHICS: "sixel" or "cells"; anything else is neither.
std::optional<TerminalGraphics> parse_terminal_graphics(std::string_view value);

// What a terminal said of itself. Zero where it said nothing.
struct GraphicsAnswers {
    bool attributes = false;  // it answered the device attributes at all
    bool sixel = false;       // ... and listed sixel graphics (attribute 4)
    int cell_width = 0;       // pixels of one cell, from CSI 16 t
    int cell_height = 0;
    int area_width = 0;  // the sixel area as it stands, from XTSMGRAPHICS
    int area_height = 0;
    int max_width = 0;  // the largest sixel image
    int max_height = 0;
    int registers = 0;  // colour registers
};

// Reads the terminal's answers out of what comes from it and passes on the
// rest, the keys, in the order they came. The questions go in two rounds,
// each ended by the device attributes, which every terminal answers and
// answers in turn: the first round asks only that (the one question every
// terminal knows), the second, once sixel is listed or asked for, the sizes.
// An answer may be split anywhere across feeds.
class GraphicsProbe {
public:
    static constexpr std::string_view first_questions = "\x1b[c";
    static constexpr std::string_view sixel_questions = "\x1b[16t\x1b[?2;1;0S\x1b[?2;4;0S\x1b[?1;1;0S\x1b[c";

    // `sixel_asked`: the second round goes without waiting for the first
    // (the player has said the terminal shows sixel).
    explicit GraphicsProbe(bool sixel_asked = false);

    // What to send the terminal now (each round once), empty when nothing.
    std::string questions();
    // The characters that are no part of an answer. Characters past 0x7F are
    // never part of one.
    std::u32string feed(char32_t c);
    // What is held as the possible beginning of an answer, given up: the
    // keys it was, after all.
    std::u32string give_up();
    bool holding_escape() const { return held_.size() == 1; }
    // Every round asked has been answered.
    bool done() const { return asked_ == answered_ && asked_ > 0 && questions_due() == 0; }
    const GraphicsAnswers& answers() const { return answers_; }

private:
    int questions_due() const;
    bool take(const std::u32string& sequence);  // true: it was an answer

    bool sixel_asked_;
    int asked_ = 0;     // rounds sent
    int answered_ = 0;  // rounds whose device attributes came back
    bool area_answered_ = false;
    std::u32string held_;
    GraphicsAnswers answers_;
};

// Where the picture stands in the terminal and at what size. The picture
// never reaches the terminal's last row, where a sixel image would scroll
// the screen.
struct SixelLayout {
    int width = 0;  // of the picture, in pixels
    int height = 0;
    int left = 0;  // its top left cell, 0-based
    int top = 0;
    int cell_width = 0;
    int cell_height = 0;
    int max_height = 0;                                                    // of one image; 0: no limit
    bool smooth = false;                                                   // smaller than the screen, scaled smoothly
    int registers = 16;                                                    // colour registers the picture may use
    int rows() const { return (height + cell_height - 1) / cell_height; }  // terminal rows it covers
    bool operator==(const SixelLayout&) const = default;
};

// The picture for a terminal of `columns` x `rows` cells: the screen at the
// largest whole multiple that fits, or smoothly scaled down to as little as
// half; nothing when even that does not fit or the cell size is not known.
std::optional<SixelLayout> sixel_layout(int columns, int rows, const GraphicsAnswers& answers, int pixel_width,
                                        int pixel_height);

// A picture, one colour register per pixel, as a sixel image: a DCS string
// whose every pixel is painted (black too), so that it covers whatever was
// there. `registers` gives each register's colour as 0xRRGGBB.
void encode_sixel(const std::uint8_t* pixels, int width, int height, const std::vector<std::uint32_t>& registers,
                  std::string& out);

// The screen as sixel pictures, kept from frame to frame so that only the
// terminal rows whose pixels changed are sent again.
class SixelScreen {
public:
    explicit SixelScreen(const SixelLayout& layout);
    const SixelLayout& layout() const { return layout_; }

    // The bytes that bring the terminal from the picture last sent (nothing,
    // after a clear: `all`) to this one: for each run of changed terminal
    // rows, a cursor move to its first cell and its image. The typing cursor,
    // when given, is the window's: a light grey underline across the bottom
    // two pixel rows of that console cell.
    struct Cursor {
        int column = 0;
        int row = 0;
    };
    std::string update(const Framebuffer& fb, std::optional<Cursor> cursor, bool all);

    // The picture as last sent, one register per pixel.
    const std::vector<std::uint8_t>& picture() const { return picture_; }
    const std::vector<std::uint32_t>& registers() const { return registers_; }

private:
    void scale_rows(int y0, int y1);  // picture rows y0 .. y1 - 1 from source_

    SixelLayout layout_;
    std::vector<std::uint32_t> registers_;
    std::vector<std::uint8_t> blend_to_register_;  // blends when the terminal lacks the registers for them
    std::vector<int> source_x_;                    // for each picture column, the first source column
    std::vector<int> source_y_;                    // ... row; one more entry than the picture has
    std::vector<std::uint8_t> source_;             // the screen with the cursor, as last sent
    std::vector<std::uint8_t> picture_;
    bool sent_ = false;
};

}  // namespace kavrin
