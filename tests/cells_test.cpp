// The screen in terminal cells: braille from pixels, console text in Unicode
// or ASCII, and the terminal's colours.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <iconv.h>
#include <locale.h>

#include "frontend/shared/cells.h"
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
    for (const Case c : {Case{0, 0, 0x01}, Case{3, 3, 0x01}, Case{0, 4, 0x02}, Case{2, 11, 0x04},
                         Case{1, 12, 0x40}, Case{3, 15, 0x40}, Case{4, 0, 0x08}, Case{7, 3, 0x08},
                         Case{5, 6, 0x10}, Case{6, 9, 0x20}, Case{4, 12, 0x80}, Case{7, 15, 0x80}}) {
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

TEST(TerminalCell, TextWhereTheConsoleWroteBrailleElsewhere) {
    Screen s;
    s.text.at(2, 1) = TextGrid::Cell{static_cast<unsigned char>("č"_852[0]), colour::light_grey};
    draw_cell(s.pixels, 2, 1, s.text.at(2, 1).byte, colour::light_grey, colour::black);
    s.pixels.line(3 * cell_width + 6, 16, 3 * cell_width + 6, 40, colour::green);
    EXPECT_EQ(terminal_cell(s, 2, 1, true), (TerminalCell{U'č', colour::light_grey}));
    EXPECT_EQ(terminal_cell(s, 2, 1, false), (TerminalCell{U'c', colour::light_grey}));
    EXPECT_EQ(terminal_cell(s, 3, 1, true), (TerminalCell{U'⢸', colour::green}));
    EXPECT_EQ(terminal_cell(s, 3, 1, false), (TerminalCell{U'|', colour::green}));
    EXPECT_EQ(terminal_cell(s, 3, 2, true), (TerminalCell{U'⠸', colour::green}));  // y 32 to 40
    EXPECT_EQ(terminal_cell(s, 4, 1, true), (TerminalCell{U' ', colour::black}));
}

TEST(TerminalCell, TheFirstDaysChart) {
    const GameRun g(intro + "10\n10\n0\n", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    const Screen& chart = g.fe.frames().back().screen;
    // Lines at x = 6 (green), 8 (blue) and 10 (white) from y = 50: the
    // first two columns from the fourth row down, nothing above.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(terminal_cell(chart, 0, row, true).glyph, U' ');
        EXPECT_EQ(terminal_cell(chart, 1, row, true).glyph, U' ');
    }
    EXPECT_EQ(terminal_cell(chart, 0, 3, true), (TerminalCell{U'⢸', colour::green}));
    EXPECT_EQ(terminal_cell(chart, 1, 3, true), (TerminalCell{U'⡇', colour::light_blue}));
    EXPECT_EQ(terminal_cell(chart, 2, 3, true).glyph, U' ');
    // The ore price (100) ends at y = 150, in the tenth row.
    EXPECT_EQ(terminal_cell(chart, 1, 9, true).colour, colour::light_blue);
    EXPECT_EQ(terminal_cell(chart, 1, 10, true).glyph, U' ');
    // The legend's letters around x = 300 in the colours of their lines.
    auto braille_around = [&](int row, std::uint8_t colour) {
        int cells = 0;
        for (int column = 32; column < 44; ++column) {
            const TerminalCell c = terminal_cell(chart, column, row, true);
            if (c.glyph >= 0x2800 && c.glyph <= 0x28FF && c.colour == colour) ++cells;
        }
        return cells;
    };
    EXPECT_GE(braille_around(200 / cell_height, colour::green), 4);
    EXPECT_GE(braille_around(250 / cell_height, colour::light_blue), 4);
    EXPECT_GE(braille_around(300 / cell_height, colour::white), 4);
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
    for (const Case c : {Case{"truecolor", false, 256, ColourDepth::direct24},
                         Case{"24bit", false, 8, ColourDepth::direct24},
                         Case{"", true, 0x1000000, ColourDepth::direct24},
                         Case{"", false, 256, ColourDepth::xterm256},
                         Case{"yes", false, 256, ColourDepth::xterm256},  // not a claim of 24 bits
                         Case{"", false, 88, ColourDepth::basic16},
                         Case{"", false, 16, ColourDepth::basic16},
                         Case{"", false, 8, ColourDepth::basic16},
                         Case{"", false, 2, ColourDepth::none},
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
