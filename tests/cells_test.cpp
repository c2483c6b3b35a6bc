// The screen in terminal cells: braille from pixels, console text in Unicode
// or ASCII, and the terminal's colours.
#include <gtest/gtest.h>

#include <iconv.h>
#include <locale.h>
#include <clocale>
#include <cstring>

#include "frontend/parts/cells.h"
#include "screen/console_font.h"
#include "screen/cp852.h"
#include "tests/game_run.h"

namespace kavrin {
namespace {

TEST(BrailleDots, EachBlockOfFourByFourPixelsIsOneDot) {
    struct Case {
        int x, y;  // one lit pixel, within the cell
        std::uint8_t dots;
    };
    for (const Case c : {Case{0, 0, 0x01}, Case{3, 3, 0x01}, Case{0, 4, 0x02}, Case{2, 11, 0x04}, Case{1, 12, 0x40},
                         Case{3, 15, 0x40}, Case{4, 0, 0x08}, Case{7, 3, 0x08}, Case{5, 6, 0x10}, Case{6, 9, 0x20},
                         Case{4, 12, 0x80}, Case{7, 15, 0x80}}) {
        Framebuffer fb;
        fb.set(3 * cell_width + c.x, 5 * cell_height + c.y, colour::white);
        EXPECT_EQ(braille_dots(fb, 3, 5), (BrailleDots{c.dots, colour::white})) << c.x << ", " << c.y;
        // The neighbouring cells see nothing of it.
        EXPECT_EQ(braille_dots(fb, 2, 5).dots, 0);
        EXPECT_EQ(braille_dots(fb, 4, 5).dots, 0);
        EXPECT_EQ(braille_dots(fb, 3, 4).dots, 0);
        EXPECT_EQ(braille_dots(fb, 3, 6).dots, 0);
    }
}

TEST(BrailleDots, ColouredWithTheMostFrequentLitColour) {
    Framebuffer fb;
    EXPECT_EQ(braille_dots(fb, 0, 0), (BrailleDots{0, colour::black}));
    // Three green pixels in one block outweigh two blue ones spread over two.
    fb.set(0, 0, colour::green);
    fb.set(1, 0, colour::green);
    fb.set(2, 0, colour::green);
    fb.set(4, 4, colour::light_blue);
    fb.set(0, 15, colour::light_blue);
    EXPECT_EQ(braille_dots(fb, 0, 0), (BrailleDots{0x01 | 0x10 | 0x40, colour::green}));
    // A tie goes to the lower palette index, whatever was drawn first.
    fb.set(7, 15, colour::light_blue);
    EXPECT_EQ(braille_dots(fb, 0, 0).colour, colour::green);
    fb.set(5, 5, colour::light_blue);
    EXPECT_EQ(braille_dots(fb, 0, 0).colour, colour::light_blue);
    // The last cell of the screen, bottom right.
    fb.set(639, 479, colour::yellow);
    EXPECT_EQ(braille_dots(fb, 79, 29), (BrailleDots{0x80, colour::yellow}));
}

TEST(BrailleChar, DotsAreTheLowByteOfTheBraillePattern) {
    EXPECT_EQ(braille_char(0), U' ');
    EXPECT_EQ(braille_char(0x01), U'⠁');
    EXPECT_EQ(braille_char(0x47), U'⡇');
    EXPECT_EQ(braille_char(0xB8), U'⢸');
    EXPECT_EQ(braille_char(0xFF), U'⣿');
}

TEST(BrailleAscii, ShapesInOneCharacter) {
    struct Case {
        std::uint8_t dots;
        char ascii;
    };
    for (const Case c : {Case{0x00, ' '}, Case{0x47, '|'}, Case{0xB8, '|'}, Case{0x4F, '|'}, Case{0xFF, '#'},
                         Case{0x7F, '#'}, Case{0xC0, '.'}, Case{0x24, '.'}, Case{0x09, '\''}, Case{0x12, '\''},
                         Case{0x41, ':'}, Case{0x11, '\''}, Case{0x21, ':'}})
        EXPECT_EQ(braille_ascii(c.dots), c.ascii) << int{c.dots};
}

TEST(CellChar, CodePage852AsTheConsoleFontDrawsIt) {
    EXPECT_EQ(cell_char('A'), U'A');
    EXPECT_EQ(cell_char(static_cast<unsigned char>("ř"_852[0])), U'ř');
    EXPECT_EQ(cell_char(static_cast<unsigned char>("Ů"_852[0])), U'Ů');
    EXPECT_EQ(cell_char(0xF0), U'-');  // the soft hyphen is drawn
    EXPECT_EQ(cell_char(0xFF), U'\u00A0');
    // Control bytes from a text file never reach the terminal as controls.
    for (int b : {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1B, 0x7F})
        EXPECT_EQ(cell_char(static_cast<unsigned char>(b)), U' ') << b;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = cell_char(static_cast<unsigned char>(b));
        EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << b;
    }
}

TEST(CellAscii, CzechLettersLoseOnlyTheirAccents) {
    auto ascii = [](std::string_view cp852) {
        std::string out;
        for (char c : cp852) out += cell_ascii(static_cast<unsigned char>(c));
        return out;
    };
    EXPECT_EQ(ascii("Horníků máš %d ."_852), "Horniku mas %d .");
    EXPECT_EQ(ascii("Příliš žluťoučký kůň úpěl ďábelské ódy"_852), "Prilis zlutoucky kun upel dabelske ody");
    EXPECT_EQ(ascii("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"_852), "PRILIS ZLUTOUCKY KUN UPEL DABELSKE ODY");
    EXPECT_EQ(ascii("┌─┬┐│╔═╗║░▓█"_852), "+-++|+=+|:##");
    for (int b = 0; b < 256; ++b) {
        const char c = cell_ascii(static_cast<unsigned char>(b));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
    }
}

// Where the C library's own transliteration gives one letter, ours agrees.
TEST(CellAscii, AgreesWithIconvOnEveryLetter) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8 == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no C.UTF-8 locale";
    const locale_t previous = uselocale(utf8);
    iconv_t cd = iconv_open("ASCII//TRANSLIT", "CP852");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int letters = 0;
    for (int b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char* inp = &in;
        char* outp = out;
        std::size_t inleft = 1, outleft = sizeof out - 1;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) continue;
        if (std::strlen(out) != 1 || !std::isalpha(static_cast<unsigned char>(out[0]))) continue;
        EXPECT_EQ(cell_ascii(static_cast<unsigned char>(b)), out[0]) << "byte " << b;
        ++letters;
    }
    iconv_close(cd);
    uselocale(previous);
    freelocale(utf8);
    EXPECT_GT(letters, 60);
}

// ---- The whole screen -------------------------------------------------------------

TerminalCells cells_of(const Screen& screen, bool unicode = true) {
    TerminalCells cells(unicode);
    cells.update(screen);
    return cells;
}

// One row of cells as text, trailing blanks left out.
std::u32string row_text(const TerminalCells& cells, int row, int from = 0, int to = TerminalCells::columns) {
    std::u32string out;
    for (int column = from; column < to; ++column) out += cells.at(column, row).glyph;
    return out.substr(0, out.find_last_not_of(U' ') + 1);
}

bool is_braille(char32_t c) { return c >= 0x2800 && c <= 0x28FF; }

TEST(TerminalCells, TextWhereTheConsoleWroteBrailleElsewhere) {
    Screen s;
    s.text.at(2, 1) = TextGrid::Cell{static_cast<unsigned char>("č"_852[0]), colour::light_grey};
    draw_cell(s.pixels, 2, 1, s.text.at(2, 1).byte, colour::light_grey, colour::black);
    s.pixels.line(3 * cell_width + 6, 16, 3 * cell_width + 6, 40, colour::green);
    const TerminalCells unicode = cells_of(s, true);
    const TerminalCells ascii = cells_of(s, false);
    EXPECT_EQ(unicode.at(2, 1), (TerminalCell{U'č', colour::light_grey}));
    EXPECT_EQ(ascii.at(2, 1), (TerminalCell{U'c', colour::light_grey}));
    EXPECT_EQ(unicode.at(3, 1), (TerminalCell{U'⢸', colour::green}));
    EXPECT_EQ(ascii.at(3, 1), (TerminalCell{U'|', colour::green}));
    EXPECT_EQ(unicode.at(3, 2), (TerminalCell{U'⠸', colour::green}));  // y 32 to 40
    EXPECT_EQ(unicode.at(4, 1), (TerminalCell{U' ', colour::black}));
}

TEST(TerminalCells, WhereLinesShareACellTheOneThatWouldVanishShows) {
    // Vertical lines, as the chart draws them, in cell column 1 and its
    // neighbours: `rows` is how far down (in cell rows from the top) each runs.
    struct Line {
        int x;
        std::uint8_t c;
        int rows;
    };
    struct Case {
        const char* what;
        std::vector<Line> lines;
        int row;
        std::uint8_t shown;  // in cell column 1 at `row`
    };
    const std::uint8_t g = colour::green, b = colour::light_blue, w = colour::white;
    const Case cases[] = {
        {"alone, a line has its colour", {{8, b, 5}}, 2, b},
        {"a short line beside a long one", {{8, b, 5}, {10, w, 1}}, 0, w},
        {"below the short one's end the long one shows", {{8, b, 5}, {10, w, 1}}, 1, b},
        // Three days of the chart, the miners of the first two few: in
        // cell 1 the ore price has the most pixels, yet the miners show.
        {"short lines among long ones in the cells around",
         {{6, g, 5}, {8, b, 5}, {10, w, 1}, {12, g, 5}, {14, b, 5}, {16, w, 1}, {18, g, 5}, {20, b, 5}, {22, w, 5}},
         0,
         w},
        {"as many cells around: the most pixels", {{8, g, 5}, {10, b, 5}, {12, b, 5}}, 2, b},
        {"as many pixels too: the lowest colour", {{8, b, 5}, {10, g, 5}}, 2, g},
    };
    for (const Case& c : cases) {
        Screen s;
        for (const Line& l : c.lines) s.pixels.line(l.x, 0, l.x, l.rows * cell_height - 1, l.c);
        EXPECT_EQ(cells_of(s).at(1, c.row).colour, c.shown) << c.what;
    }
}

TEST(TerminalCells, TheFirstDaysChart) {
    const GameRun g(intro + "10\n10\n0\n", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    const TerminalCells chart = cells_of(g.fe.frames().back().screen);
    // Lines at x = 6 (green), 8 (blue) and 10 (white) from y = 50: the
    // first two columns from the fourth row down, nothing above.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(chart.at(0, row).glyph, U' ');
        EXPECT_EQ(chart.at(1, row).glyph, U' ');
    }
    EXPECT_EQ(chart.at(0, 3), (TerminalCell{U'⢸', colour::green}));
    // The miners (10) end in the fourth row, in a cell they share with the
    // ore price, which goes on below: they show there.
    EXPECT_EQ(chart.at(1, 3), (TerminalCell{U'⡇', colour::white}));
    EXPECT_EQ(chart.at(1, 4), (TerminalCell{U'⡇', colour::light_blue}));
    EXPECT_EQ(chart.at(2, 3).glyph, U' ');
    // The ore price (100) ends at y = 150, in the tenth row.
    EXPECT_EQ(chart.at(1, 9).colour, colour::light_blue);
    EXPECT_EQ(chart.at(1, 10).glyph, U' ');
    // The legend as words in bold, in the colours of their lines, centred on
    // x = 300 in the rows of y = 200, 250 and 300; none of its strokes left.
    struct Word {
        int row;
        std::u32string text;
        std::uint8_t colour;
    };
    for (const Word& w : {Word{12, U"Jídlo $", colour::green}, Word{15, U"Suroviny $", colour::light_blue},
                          Word{18, U"Horníci", colour::white}}) {
        const int first = (600 - static_cast<int>(w.text.size()) * cell_width + cell_width) / (2 * cell_width);
        EXPECT_EQ(row_text(chart, w.row), std::u32string(static_cast<std::size_t>(first), U' ') + w.text);
        EXPECT_EQ(chart.at(first, w.row), (TerminalCell{w.text[0], w.colour, true}));
        for (int row = w.row - 1; row <= w.row + 1; ++row)
            for (int column = 0; column < TerminalCells::columns; ++column)
                EXPECT_FALSE(is_braille(chart.at(column, row).glyph)) << row << ", " << column;
    }
    const TerminalCells ascii = cells_of(g.fe.frames().back().screen, false);
    EXPECT_EQ(row_text(ascii, 12, 34), U"Jidlo $");
    EXPECT_EQ(row_text(ascii, 18, 34), U"Hornici");
}

// The whole screen as text: `text` in row `row`, and nothing else.
void expect_only(const TerminalCells& cells, int row, const std::u32string& text) {
    for (int r = 0; r < TerminalCells::rows; ++r) EXPECT_EQ(row_text(cells, r), r == row ? text : U"") << r;
}

TEST(TerminalCells, TheTitleAndTheCaptionAsWordsWhileTheyShow) {
    const GameRun g(intro + "0\n0\nkk", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    const auto& frames = g.fe.frames();
    ASSERT_GE(frames.size(), 3u);
    const TerminalCells title = cells_of(frames.front().screen);
    expect_only(title, 14, std::u32string(30, U' ') + U"Kavrin      Druvelo.");
    EXPECT_EQ(title.at(30, 14), (TerminalCell{U'K', colour::white, true}));
    // The introduction's clear takes the title away, though it is still
    // among the texts drawn since the last clear of the whole screen.
    const TerminalCells welcome = cells_of(frames[1].screen);
    for (int row = 0; row < TerminalCells::rows; ++row)
        for (int column = 0; column < TerminalCells::columns; ++column)
            EXPECT_FALSE(welcome.at(column, row).bold) << column << ", " << row;

    const TerminalCells caption = cells_of(frames.back().screen);
    expect_only(caption, 6, std::u32string(33, U' ') + U"Konec hry!");
    EXPECT_EQ(caption.at(33, 6), (TerminalCell{U'K', colour::yellow, true}));
}

// Cells kept from frame to frame are those worked out afresh for each, in
// every frame of a game: its title, introduction, days, charts, a joke, and
// the end.
TEST(TerminalCells, KeptFromFrameToFrameAsIfWorkedOutAfresh) {
    std::string input = intro;
    for (int day = 0; day < 4; ++day) input += "9\n10\n" + std::string(day == 1 ? "1\n2\n0\n" : "0\n") + "k";
    input += "0\n0\nkk";
    const GameRun g(input, {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    ASSERT_TRUE(g.out().find("Konec hry!") != std::string::npos) << g.out();
    for (bool unicode : {true, false}) {
        TerminalCells kept(unicode);
        std::size_t n = 0;
        for (const auto& frame : g.fe.frames()) {
            kept.update(frame.screen);
            const TerminalCells fresh = cells_of(frame.screen, unicode);
            for (int row = 0; row < TerminalCells::rows; ++row)
                for (int column = 0; column < TerminalCells::columns; ++column)
                    ASSERT_EQ(kept.at(column, row), fresh.at(column, row))
                        << "frame " << n << ", cell " << column << ", " << row << (unicode ? "" : " in ASCII");
            ++n;
        }
        EXPECT_GT(n, 40u);
    }
}

// ---- Colours ----------------------------------------------------------------------

TEST(ColourDepth, TheOverrideAndTheGuess) {
    EXPECT_EQ(parse_colour_depth("16"), ColourDepth::basic16);
    EXPECT_EQ(parse_colour_depth("256"), ColourDepth::xterm256);
    EXPECT_EQ(parse_colour_depth("24bit"), ColourDepth::direct24);
    for (std::string_view bad : {"", "8", "24", "truecolour", "256 ", "24BIT"})
        EXPECT_EQ(parse_colour_depth(bad), std::nullopt) << bad;

    struct Case {
        std::string_view colorterm;
        bool rgb;
        int colours;
        ColourDepth depth;
    };
    for (const Case c :
         {Case{"truecolor", false, 256, ColourDepth::direct24}, Case{"24bit", false, 8, ColourDepth::direct24},
          Case{"", true, 0x1000000, ColourDepth::direct24}, Case{"", false, 256, ColourDepth::xterm256},
          Case{"yes", false, 256, ColourDepth::xterm256},  // not a claim of 24 bits
          Case{"", false, 88, ColourDepth::basic16}, Case{"", false, 16, ColourDepth::basic16},
          Case{"", false, 8, ColourDepth::basic16}, Case{"", false, 2, ColourDepth::none},
          Case{"", false, -1, ColourDepth::none}})
        EXPECT_EQ(guess_colour_depth(c.colorterm, c.rgb, c.colours), c.depth)
            << c.colorterm << " " << c.rgb << " " << c.colours;
}

TEST(ColourDepth, TerminalDescriptionsToTry) {
    using V = std::vector<std::string>;
    EXPECT_EQ(terminal_names("xterm-256color", ColourDepth::direct24), (V{"xterm-256color", "xterm-direct"}));
    EXPECT_EQ(terminal_names("tmux-256color", ColourDepth::direct24), (V{"tmux-256color", "tmux-direct"}));
    EXPECT_EQ(terminal_names("xterm-direct", ColourDepth::direct24), (V{"xterm-direct"}));
    EXPECT_EQ(terminal_names("screen", ColourDepth::xterm256), (V{"screen", "screen-256color"}));
    EXPECT_EQ(terminal_names("xterm-direct", ColourDepth::xterm256), (V{"xterm-direct", "xterm-256color"}));
    EXPECT_EQ(terminal_names("xterm-256color", ColourDepth::xterm256), (V{"xterm-256color"}));
    EXPECT_EQ(terminal_names("linux", ColourDepth::basic16), (V{"linux"}));
}

TEST(TerminalColour, ThePaletteAtEachDepth) {
    struct Case {
        std::uint8_t index;
        ColourDepth depth;
        int terminal_colours;
        TerminalColour expected;
    };
    for (const Case c : {
             Case{colour::yellow, ColourDepth::direct24, 0x1000000, {0xFFFF55, false}},
             Case{colour::light_blue, ColourDepth::direct24, 0x1000000, {0x5555FF, false}},
             Case{colour::green, ColourDepth::direct24, 0x1000000, {0x00AA00, false}},
             Case{colour::black, ColourDepth::direct24, 0x1000000, {0x000000, false}},
             Case{colour::yellow, ColourDepth::xterm256, 256, {227, false}},      // 255, 255, 95
             Case{colour::green, ColourDepth::xterm256, 256, {34, false}},        // 0, 175, 0
             Case{colour::light_grey, ColourDepth::xterm256, 256, {248, false}},  // grey 168
             Case{8, ColourDepth::xterm256, 256, {240, false}},                   // grey 88
             Case{colour::white, ColourDepth::xterm256, 256, {231, false}},
             Case{colour::black, ColourDepth::xterm256, 256, {16, false}},
             Case{colour::yellow, ColourDepth::basic16, 256, {11, false}},
             Case{colour::yellow, ColourDepth::basic16, 8, {3, true}},
             Case{6, ColourDepth::basic16, 8, {3, false}},  // brown is dark yellow
             Case{colour::light_blue, ColourDepth::basic16, 16, {12, false}},
             Case{colour::light_blue, ColourDepth::basic16, 8, {4, true}},
             Case{4, ColourDepth::basic16, 8, {1, false}},  // red
             Case{colour::light_grey, ColourDepth::basic16, 8, {7, false}},
             Case{colour::white, ColourDepth::basic16, 8, {7, true}},
             Case{colour::white, ColourDepth::none, 0, {-1, false}},
         })
        EXPECT_EQ(terminal_colour(c.index, c.depth, c.terminal_colours), c.expected)
            << int{c.index} << " at depth " << static_cast<int>(c.depth) << " with " << c.terminal_colours;
}

}  // namespace
}  // namespace kavrin
