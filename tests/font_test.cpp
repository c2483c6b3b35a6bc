// The two fonts as the build makes them: the console font from Unifont and
// the stroked triplex font TRIP.CHR from the Hershey glyphs, and how text is
// drawn with each.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/console_font.h"
#include "screen/cp852.h"
#include "screen/driver.h"
#include "screen/platform.h"
#include "screen/stroke_font.h"
#include "tests/headless.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

const std::filesystem::path built_font = std::filesystem::path(KAVRIN_GAME_DIR) / stroke_font_file_name;

unsigned char byte_of(std::string_view cp852) { return static_cast<unsigned char>(cp852.at(0)); }

// Every Czech letter with the letter it is built on.
const std::vector<std::pair<std::string_view, char>>& czech_letters() {
    static const std::vector<std::pair<std::string_view, char>> letters = {
        {"á"_852, 'a'}, {"č"_852, 'c'}, {"ď"_852, 'd'}, {"é"_852, 'e'}, {"ě"_852, 'e'}, {"í"_852, 'i'},
        {"ň"_852, 'n'}, {"ó"_852, 'o'}, {"ř"_852, 'r'}, {"š"_852, 's'}, {"ť"_852, 't'}, {"ú"_852, 'u'},
        {"ů"_852, 'u'}, {"ý"_852, 'y'}, {"ž"_852, 'z'}, {"Á"_852, 'A'}, {"Č"_852, 'C'}, {"Ď"_852, 'D'},
        {"É"_852, 'E'}, {"Ě"_852, 'E'}, {"Í"_852, 'I'}, {"Ň"_852, 'N'}, {"Ó"_852, 'O'}, {"Ř"_852, 'R'},
        {"Š"_852, 'S'}, {"Ť"_852, 'T'}, {"Ú"_852, 'U'}, {"Ů"_852, 'U'}, {"Ý"_852, 'Y'}, {"Ž"_852, 'Z'},
    };
    return letters;
}

// The set pixels of a drawing, as (x, y) pairs.
using Ink = std::set<std::pair<int, int>>;

Ink ink_of(const Framebuffer& fb, std::uint8_t background = colour::black) {
    Ink ink;
    for (int y = 0; y < Framebuffer::height; ++y)
        for (int x = 0; x < Framebuffer::width; ++x)
            if (fb.at(x, y) != background) ink.insert({x, y});
    return ink;
}

struct Bounds {
    int left, top, right, bottom;  // inclusive
    bool operator==(const Bounds&) const = default;
};

Bounds bounds_of(const Ink& ink) {
    Bounds b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (auto [x, y] : ink) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}

// ---- Console font ------------------------------------------------------------

bool blank(unsigned char byte) {
    const auto g = console_glyph(byte);
    return std::all_of(g.begin(), g.end(), [](std::uint8_t row) { return row == 0; });
}

int top_row(unsigned char byte) {
    const auto g = console_glyph(byte);
    return static_cast<int>(std::find_if(g.begin(), g.end(), [](std::uint8_t row) { return row != 0; }) - g.begin());
}

TEST(ConsoleFont, HasAGlyphForEveryByteAndBlanksOnlyControlsAndSpaces) {
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = cp852_to_unicode(static_cast<unsigned char>(b));
        const bool control = cp < 0x20 || cp == 0x7F;
        const bool space = cp == U' ' || cp == 0x00A0;
        EXPECT_EQ(blank(static_cast<unsigned char>(b)), control || space) << "byte " << b;
    }
    // The soft hyphen is shown, as the hyphen.
    const auto shy = console_glyph(0xF0), hyphen = console_glyph('-');
    EXPECT_TRUE(std::equal(shy.begin(), shy.end(), hyphen.begin()));
}

TEST(ConsoleFont, CzechLettersCarryTheirAccents) {
    for (auto [letter, base] : czech_letters()) {
        const unsigned char b = byte_of(letter);
        const auto g = console_glyph(b), plain = console_glyph(static_cast<unsigned char>(base));
        EXPECT_FALSE(std::equal(g.begin(), g.end(), plain.begin())) << cp852_to_utf8(letter);
        // d and t take the caron beside their ascender, the others above.
        if (base != 'd' && base != 't') {
            EXPECT_LT(top_row(b), top_row(static_cast<unsigned char>(base))) << cp852_to_utf8(letter);
        }
    }
}

TEST(ConsoleFont, ACellIsPaintedWholeAndNothingAroundIt) {
    Framebuffer fb;
    fb.fill_rows(0, Framebuffer::height, 4);
    draw_cell(fb, 3, 2, 'W', colour::light_grey, 4);
    draw_cell(fb, 3, 2, 'i', colour::light_grey, colour::black);  // over the W
    Framebuffer expected;
    expected.fill_rows(0, Framebuffer::height, 4);
    const auto g = console_glyph('i');
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x)
            expected.set(24 + x, 32 + y,
                         (g[static_cast<std::size_t>(y)] & (0x80 >> x)) ? colour::light_grey : colour::black);
    EXPECT_EQ(fb, expected);
}

TEST(ConsoleFont, TextWrittenOverTheTickerReadsRight) {
    TempDir dir;
    HeadlessFrontend a, b;
    Platform over(a, dir.path()), fresh(b, dir.path());
    over.gotoxy(20, 15);
    over.printf("abcdef");
    over.gotoxy(20, 15);
    over.printf("xy");
    fresh.gotoxy(20, 15);
    fresh.printf("xycdef");
    EXPECT_EQ(over.screen().pixels, fresh.screen().pixels);
    EXPECT_FALSE(ink_of(over.screen().pixels).empty());
}

// A font of one glyph, "I": a stroke from the baseline up to the cap height.
// At size 5 with two file units per design unit a file unit is one pixel.
constexpr std::size_t header_size = 15;
std::string one_glyph_font(int ascent, int advance) {
    std::string f(stroke_font_magic);
    const auto u16 = [&](int v) {
        f += static_cast<char>(v & 0xFF);
        f += static_cast<char>((v >> 8) & 0xFF);
    };
    u16(1);       // glyphs
    f += '\x02';  // units
    u16(ascent);
    u16(0);  // descent
    f += 'I';
    u16(advance);
    f += '\x01';  // strokes
    f += '\x02';  // points
    u16(0);
    u16(0);
    u16(0);
    u16(-ascent);
    return f;
}

// ---- TRIP.CHR: the file ------------------------------------------------------

TEST(StrokeFontFile, HoldsEveryAsciiAndCzechLetter) {
    const std::optional<StrokeFont> font = StrokeFont::load(built_font);
    ASSERT_TRUE(font) << built_font;
    std::vector<unsigned char> bytes;
    for (int c = ' '; c <= '~'; ++c) bytes.push_back(static_cast<unsigned char>(c));
    for (auto [letter, base] : czech_letters()) bytes.push_back(byte_of(letter));
    for (unsigned char b : bytes) {
        const StrokeFont::Glyph* g = font->glyph(b);
        ASSERT_NE(g, nullptr) << "byte " << int{b};
        EXPECT_GT(g->advance, 0) << "byte " << int{b};
        EXPECT_EQ(g->strokes.empty(), b == ' ') << "byte " << int{b};
    }
    // The line-drawing bytes of the code page are not letters of this font.
    EXPECT_EQ(font->glyph(0xC4), nullptr);
}

TEST(StrokeFontFile, OnlyAWholeFontOfOursLoads) {
    std::ifstream in(built_font, std::ios::binary);
    const std::string built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(built.size(), header_size);
    std::string other_version = built;
    other_version[stroke_font_magic.size() - 1] = '\x02';

    const std::string tiny = one_glyph_font(10, 20);
    std::string no_glyphs = tiny.substr(0, header_size);
    no_glyphs[8] = '\0';
    std::string twice = tiny + tiny.substr(header_size);
    twice[8] = '\x02';
    std::string no_units = tiny;
    no_units[10] = '\0';
    std::string empty_stroke = tiny.substr(0, tiny.size() - 8);  // its points are gone
    empty_stroke.back() = '\0';

    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"foreign", "PK\x03\x04 not a font at all, but longer than the header"},
        {"other version", other_version},
        {"cut short", built.substr(0, built.size() - 1)},
        {"trailing bytes", built + "x"},
        {"no glyphs", no_glyphs},
        {"a glyph twice", twice},
        {"no units", no_units},
        {"a stroke without points", empty_stroke},
    };
    EXPECT_TRUE(StrokeFont::parse(built));
    EXPECT_TRUE(StrokeFont::parse(tiny));
    for (const Case& c : cases) {
        EXPECT_FALSE(StrokeFont::parse(c.bytes)) << c.name;
        TempDir dir;
        dir.write("TRIP.CHR", c.bytes);
        EXPECT_FALSE(StrokeFont::load(dir.path() / "TRIP.CHR")) << c.name;
    }
    TempDir dir;
    EXPECT_FALSE(StrokeFont::load(dir.path() / "TRIP.CHR")) << "missing";
    std::filesystem::create_directory(dir.path() / "TRIP.CHR");
    EXPECT_FALSE(StrokeFont::load(dir.path() / "TRIP.CHR")) << "a folder";
}

// ---- TRIP.CHR: the letters ---------------------------------------------------

// One letter of the built font drawn large, its baseline at y = 300.
struct Letter {
    Ink ink;
    explicit Letter(std::string_view cp852) {
        static const std::optional<StrokeFont> font = StrokeFont::load(built_font);
        if (!font) throw std::runtime_error("TRIP.CHR does not load");
        Framebuffer fb;
        draw_text(fb, &*font, 100, 300, cp852, colour::white, TextStyle{.size = 5, .horizontal = 0, .vertical = 0});
        ink = ink_of(fb);
    }
    explicit Letter(char c) : Letter(std::string_view(&c, 1)) {}
    Bounds bounds() const { return bounds_of(ink); }
    Ink above(int y) const {
        Ink out;
        for (auto p : ink)
            if (p.second < y) out.insert(p);
        return out;
    }
};

// The runs of set pixels along one row or one column of a drawing. The
// triplex pen draws a thick stroke as parallel lines a pixel apart, so runs
// separated by a single unset pixel count as one.
std::vector<std::pair<int, int>> runs(const Ink& ink, bool row, int at) {
    std::vector<int> cells;
    for (auto [x, y] : ink)
        if ((row ? y : x) == at) cells.push_back(row ? x : y);
    std::sort(cells.begin(), cells.end());
    std::vector<std::pair<int, int>> out;
    for (int c : cells) {
        if (!out.empty() && c - out.back().second <= 2)
            out.back().second = c;
        else
            out.push_back({c, c});
    }
    return out;
}

// What an accent looks like, told apart by shape: an acute is one stroke
// rising to the right, a caron a v (two arms that meet low in the middle), a
// ring a closed loop (its middle column crosses it at its top and bottom).
enum class Shape { acute, caron, ring, other };

Shape shape_of(const Ink& accent) {
    if (accent.empty()) return Shape::other;
    const Bounds b = bounds_of(accent);
    const auto column = runs(accent, false, (b.left + b.right) / 2);
    bool two_arms = false, one_stroke = true;
    for (int y = b.top; y <= b.bottom; ++y) {
        const std::size_t n = runs(accent, true, y).size();
        two_arms = two_arms || n == 2;
        one_stroke = one_stroke && n == 1;
    }
    const auto centre = [&](int y) {
        const auto r = runs(accent, true, y);
        return (r.front().first + r.back().second) / 2.0;
    };
    if (column.size() == 2 && column.front().first <= b.top + 1 && column.back().second >= b.bottom - 1)
        return Shape::ring;
    if (two_arms && column.size() == 1 && column.front().first > (b.top + b.bottom) / 2) return Shape::caron;
    if (one_stroke && centre(b.top) > centre(b.bottom) + 2) return Shape::acute;
    return Shape::other;
}

const char* name_of(Shape s) {
    switch (s) {
    case Shape::acute: return "acute";
    case Shape::caron: return "caron";
    case Shape::ring: return "ring";
    default: return "no accent";
    }
}

TEST(StrokeFontLetters, AccentsStandAboveTheirLetters) {
    const int x_height = Letter('x').bounds().top;
    const int cap_height = Letter('H').bounds().top;
    const std::map<std::string_view, Shape> shapes = {
        {"á"_852, Shape::acute}, {"é"_852, Shape::acute}, {"í"_852, Shape::acute}, {"ó"_852, Shape::acute},
        {"ú"_852, Shape::acute}, {"ý"_852, Shape::acute}, {"Á"_852, Shape::acute}, {"É"_852, Shape::acute},
        {"Í"_852, Shape::acute}, {"Ó"_852, Shape::acute}, {"Ú"_852, Shape::acute}, {"Ý"_852, Shape::acute},
        {"č"_852, Shape::caron}, {"ě"_852, Shape::caron}, {"ň"_852, Shape::caron}, {"ř"_852, Shape::caron},
        {"š"_852, Shape::caron}, {"ž"_852, Shape::caron}, {"Č"_852, Shape::caron}, {"Ď"_852, Shape::caron},
        {"Ě"_852, Shape::caron}, {"Ň"_852, Shape::caron}, {"Ř"_852, Shape::caron}, {"Š"_852, Shape::caron},
        {"Ť"_852, Shape::caron}, {"Ž"_852, Shape::caron}, {"ů"_852, Shape::ring},  {"Ů"_852, Shape::ring},
    };
    // What a letter drawn without its accent would show there is no accent:
    // nothing, or the dot of "i".
    EXPECT_EQ(name_of(shape_of(Letter('a').above(x_height - 1))), std::string("no accent"));
    EXPECT_EQ(name_of(shape_of(Letter('i').above(x_height - 1))), std::string("no accent"));
    for (const auto& [letter, shape] : shapes) {
        const char base = std::find_if(czech_letters().begin(), czech_letters().end(), [&](const auto& l) {
                              return l.first == letter;
                          })->second;
        const bool capital = base >= 'A' && base <= 'Z';
        const int line = (capital ? cap_height : x_height) - 1;  // a row of room for overshoot
        const Letter accented(letter), plain(base);
        const Ink accent = accented.above(line);
        EXPECT_EQ(name_of(shape_of(accent)), std::string(name_of(shape))) << cp852_to_utf8(letter);
        // The letter under the accent is the plain one, and the accent sits
        // over it, not beside it.
        EXPECT_EQ(accented.ink.size() - accent.size(), plain.ink.size() - plain.above(line).size())
            << cp852_to_utf8(letter);
        const Bounds a = bounds_of(accent), p = plain.bounds();
        EXPECT_GE((a.left + a.right) / 2, p.left) << cp852_to_utf8(letter);
        EXPECT_LE((a.left + a.right) / 2, p.right) << cp852_to_utf8(letter);
    }
}

TEST(StrokeFontLetters, TheAcuteOfITakesThePlaceOfItsDot) {
    const int x_height = Letter('x').bounds().top;
    const Ink dot = Letter('i').above(x_height - 1);
    const Bounds d = bounds_of(dot);
    // Were the dot still drawn, every pixel of it would be set in its box.
    int inside = 0;
    for (auto [x, y] : Letter("í"_852).ink) inside += x >= d.left && x <= d.right && y >= d.top && y <= d.bottom;
    EXPECT_LT(inside, static_cast<int>(dot.size()));
}

TEST(StrokeFontLetters, DAndTTakeTheirCaronBesideTheAscender) {
    const int x_height = Letter('x').bounds().top;
    for (auto [letter, base] : {std::pair{"ď"_852, 'd'}, {"ť"_852, 't'}}) {
        const Letter accented(letter), plain(base);
        const Bounds ascender = bounds_of(plain.above(x_height));
        EXPECT_GE(accented.bounds().top, ascender.top - 1) << cp852_to_utf8(letter) << ": not above the ascender";
        int beside = 0;
        for (auto [x, y] : accented.above(x_height)) beside += x > ascender.right + 1;
        EXPECT_GT(beside, 10) << cp852_to_utf8(letter);
    }
}

// ---- Drawing text ------------------------------------------------------------

TEST(DrawText, JustifiesOnThePointBothWays) {
    const std::optional<StrokeFont> font = StrokeFont::parse(one_glyph_font(10, 20));
    ASSERT_TRUE(font);
    // "II" is 40 pixels wide and 10 high: strokes at its left and half way.
    const struct Case {
        int horizontal, vertical;
        Bounds ink;
    } cases[] = {
        {0, 0, {200, 90, 220, 100}},  {1, 0, {180, 90, 200, 100}},  {2, 0, {160, 90, 180, 100}},
        {0, 1, {200, 95, 220, 105}},  {1, 1, {180, 95, 200, 105}},  {2, 1, {160, 95, 180, 105}},
        {0, 2, {200, 100, 220, 110}}, {1, 2, {180, 100, 200, 110}}, {2, 2, {160, 100, 180, 110}},
    };
    for (const Case& c : cases) {
        Framebuffer fb;
        draw_text(fb, &*font, 200, 100, "II", colour::yellow,
                  TextStyle{.size = 5, .horizontal = c.horizontal, .vertical = c.vertical});
        const Ink ink = ink_of(fb);
        EXPECT_EQ(bounds_of(ink), c.ink) << c.horizontal << ", " << c.vertical;
        EXPECT_EQ(ink.size(), 22u) << c.horizontal << ", " << c.vertical;
        EXPECT_EQ(fb.at(c.ink.left, c.ink.top), colour::yellow);
    }
}

TEST(DrawText, LettersGrowWithTheSizeAndCutAtTheEdges) {
    const std::optional<StrokeFont> font = StrokeFont::parse(one_glyph_font(40, 40));
    ASSERT_TRUE(font);
    int last = 0;
    for (int size = 1; size <= 10; ++size) {
        const int width = text_box(&*font, "I", TextStyle{.size = size, .horizontal = 0, .vertical = 0}).width;
        EXPECT_GT(width, last) << size;
        last = width;
    }
    EXPECT_EQ(text_box(&*font, "I", TextStyle{.size = 0, .horizontal = 0, .vertical = 0}).width,
              text_box(&*font, "I", TextStyle{.size = 1, .horizontal = 0, .vertical = 0}).width);
    EXPECT_EQ(text_box(&*font, "I", TextStyle{.size = 11, .horizontal = 0, .vertical = 0}).width, last);

    Framebuffer fb;  // half off the top left corner: the rest is drawn, nothing wraps
    draw_text(fb, &*font, 0, 0, "IIIIIIIIIIIIIIIIIIII", colour::white,
              TextStyle{.size = 5, .horizontal = 1, .vertical = 1});
    const Bounds b = bounds_of(ink_of(fb));
    EXPECT_EQ(b, (Bounds{0, 0, 360, 20}));
}

TEST(DrawText, GameTextsHaveTheirSizes) {
    const std::optional<StrokeFont> font = StrokeFont::load(built_font);
    ASSERT_TRUE(font);
    const auto box = [&](std::string_view text, int size) {
        return text_box(&*font, text, TextStyle{.size = size, .horizontal = 1, .vertical = 1});
    };
    // The title spans most of the width, the caption is large, the
    // legend small but readable.
    const TextBox title = box("Kavrin      Druvelo."_852, 3);
    EXPECT_GE(title.width, 640 * 60 / 100);
    EXPECT_LE(title.width, 640 * 80 / 100);
    const TextBox caption = box("Konec hry!"_852, 5), legend = box("Suroviny $"_852, 1);
    EXPECT_GE(caption.height, 2 * legend.height);
    EXPECT_GE(legend.height, 10);
    EXPECT_LE(legend.height, 16);
    // Drawn, the title's ink is centred on the screen's middle.
    Framebuffer fb;
    draw_text(fb, &*font, 319, 239, "Kavrin      Druvelo."_852, colour::white,
              TextStyle{.size = 3, .horizontal = 1, .vertical = 1});
    const Bounds ink = bounds_of(ink_of(fb));
    EXPECT_NEAR((ink.left + ink.right) / 2, 319, 4);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 239, 6);
}

// What draw_text says it may have lit holds all it lit: exactly that for the
// strokes of a text on the screen, the whole cells for the bitmap font, and
// cut at the screen's edges for a text that runs off it.
TEST(DrawText, TellsTheBoxOfWhatItLit) {
    const std::optional<StrokeFont> font = StrokeFont::load(built_font);
    ASSERT_TRUE(font);
    struct Case {
        const StrokeFont* font;
        int x, y;
        std::string_view text;
        int size;
        bool exact;
    };
    for (const Case& c :
         {Case{&*font, 319, 239, "Kavrin      Druvelo."_852, 3, true}, Case{&*font, 300, 200, "Jídlo $"_852, 1, true},
          Case{&*font, 300, 100, "Konec hry!"_852, 5, true}, Case{nullptr, 300, 100, "Konec hry!"_852, 1, false},
          Case{&*font, 5, 475, "Horníci"_852, 5, false}, Case{nullptr, 636, 2, "Suroviny $"_852, 1, false}}) {
        Framebuffer fb;
        const PixelRect ink = draw_text(fb, c.font, c.x, c.y, c.text, colour::white,
                                        TextStyle{.size = c.size, .horizontal = 1, .vertical = 1});
        const Bounds said{ink.left, ink.top, ink.right - 1, ink.bottom - 1};
        const Bounds lit = bounds_of(ink_of(fb));
        if (c.exact) {
            EXPECT_EQ(said, lit) << c.x << ", " << c.y;
        }
        EXPECT_TRUE(said.left <= lit.left && said.top <= lit.top && said.right >= lit.right &&
                    said.bottom >= lit.bottom)
            << c.x << ", " << c.y << ": " << said << " around " << lit;
        EXPECT_TRUE(ink.left >= 0 && ink.top >= 0 && ink.right <= Framebuffer::width &&
                    ink.bottom <= Framebuffer::height)
            << c.x << ", " << c.y << ": " << said;
    }
    Framebuffer fb;
    EXPECT_TRUE(
        draw_text(fb, &*font, 2000, 100, "Horníci"_852, colour::white, TextStyle{.horizontal = 1, .vertical = 1})
            .empty());
}

TEST(DrawText, WithoutTheStrokedFontTheBitmapFontDrawsAtSizeOne) {
    const struct Case {
        int horizontal, vertical, left, top;
    } cases[] = {
        {0, 2, 300, 100}, {1, 1, 292, 92}, {2, 0, 284, 84}, {1, 2, 292, 100}, {0, 0, 300, 84},
    };
    for (const Case& c : cases) {
        Framebuffer fb, expected;
        fb.fill_rows(0, Framebuffer::height, 4);
        expected.fill_rows(0, Framebuffer::height, 4);
        draw_text(fb, nullptr, 300, 100, "íž"_852, colour::yellow,
                  TextStyle{.size = 5, .horizontal = c.horizontal, .vertical = c.vertical});
        draw_glyph(expected, c.left, c.top, byte_of("í"_852), colour::yellow);
        draw_glyph(expected, c.left + 8, c.top, byte_of("ž"_852), colour::yellow);
        EXPECT_EQ(fb, expected) << c.horizontal << ", " << c.vertical;
    }
}

TEST(DrawText, APlatformWithoutALoadableFontFallsBack) {
    const struct Case {
        const char* name;
        const char* font;  // null: no file
    } cases[] = {{"missing", nullptr}, {"empty", ""}, {"foreign", "BGI font, but not ours"}};
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("EGAVGA.BGI", driver_file_contents());
        if (c.font) dir.write("TRIP.CHR", c.font);
        HeadlessFrontend fe;
        Platform io(fe, dir.path());
        int driver = 0, mode = 0;
        io.initgraph(driver, mode);
        ASSERT_EQ(io.graphresult(), 0);
        io.setcolor(colour::yellow);
        io.settextstyle(1, 0, 5);
        io.settextjustify(1, 1);
        io.outtextxy(300, 100, "Konec hry!"_852);
        Framebuffer expected;
        draw_text(expected, nullptr, 300, 100, "Konec hry!"_852, colour::yellow,
                  TextStyle{.size = 1, .horizontal = 1, .vertical = 1});
        EXPECT_EQ(io.screen().pixels, expected) << c.name;
        // Ten 8 x 16 cells centred on the point.
        const Bounds b = bounds_of(ink_of(io.screen().pixels));
        EXPECT_GE(b.left, 260) << c.name;
        EXPECT_LT(b.right, 340) << c.name;
        EXPECT_GE(b.top, 92) << c.name;
        EXPECT_LT(b.bottom, 108) << c.name;
    }
}

}  // namespace
}  // namespace kavrin
