// The screen as sixel images: what a terminal would draw from the bytes
// (decoded here as a VT340 does), where the picture goes, and how the
// terminal's answers are read out of its input.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "frontend/parts/sixel.h"
#include "screen/palette.h"

namespace kavrin {
namespace {

// A terminal's canvas: the colour (0xRRGGBB) of each pixel, -1 where
// nothing was painted. Draws every sixel image in `bytes` at the cell the
// cursor stands at, as cursor moves (CSI row ; column H) put it.
struct Canvas {
    int width;
    int height;
    int cell_width;
    int cell_height;
    // Row by row, so pixel x,y is at y * width + x. The -1 lies outside the range of colours, 0 to
    // 0xFFFFFF.
    std::vector<long> pixels;
    Canvas(int w, int h, int cw, int ch)
        : width(w), height(h), cell_width(cw), cell_height(ch), pixels(static_cast<std::size_t>(w * h), -1) {}
    long at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    // Accepts just two things, cursor moves and images; any other byte fails the test, so stray
    // output is noticed. A failed ASSERT leaves only the function it stands in, so after one in
    // image or paint this loop still goes on to the next sequence.
    void draw(const std::string& bytes) {
        int cursor_x = 0;
        int cursor_y = 0;
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes.compare(i, 2, "\x1b[") == 0) {
                std::size_t end = bytes.find('H', i);
                ASSERT_NE(end, std::string::npos);
                const std::string params = bytes.substr(i + 2, end - i - 2);
                const std::size_t semi = params.find(';');
                // Terminal positions count from 1 and the canvas from 0: row 3 with cells 16
                // pixels high starts at y = 32.
                cursor_y = (std::stoi(params.substr(0, semi)) - 1) * cell_height;
                cursor_x = (std::stoi(params.substr(semi + 1)) - 1) * cell_width;
                i = end + 1;
            } else if (bytes.compare(i, 2, "\x1bP") == 0) {
                // An image runs up to the string terminator, ESC and a backslash, which is two
                // bytes long and is stepped over below.
                const std::size_t end = bytes.find("\x1b\\", i);
                ASSERT_NE(end, std::string::npos);
                image(bytes.substr(i, end - i), cursor_x, cursor_y);
                i = end + 2;
            } else {
                FAIL() << "unexpected byte " << static_cast<int>(bytes[i]) << " at " << i;
            }
        }
    }

    void image(const std::string& s, int x0, int y0) {
        // The parameters between the introducer and the 'q' are passed over; the picture data
        // starts after it.
        std::size_t i = s.find('q');
        ASSERT_NE(i, std::string::npos);
        ++i;
        // Empty at the start of each image, so an image that relies on colours defined in an
        // earlier one fails in paint.
        std::map<int, long> registers;
        int colour = 0;
        int x = 0;
        int band = 0;
        // Reads the digits at i and leaves i on the first character after them. With no digits
        // there it gives 0 and moves nothing, so callers step over the separators themselves.
        auto number = [&]() {
            int n = 0;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
            return n;
        };
        while (i < s.size()) {
            const char c = s[i];
            if (c == '"') {  // raster attributes: 1:1 pixels
                ++i;
                EXPECT_EQ(number(), 1);
                ++i;
                EXPECT_EQ(number(), 1);
                ++i;
                // The width and height are read only to get past them; what is painted decides the
                // size here.
                number();
                ++i;
                number();
            } else if (c == '#') {
                ++i;
                colour = number();
                // A number alone selects a register. Followed by ";2;r;g;b" it defines that
                // register first, and the register is selected as well.
                if (i < s.size() && s[i] == ';') {
                    ++i;
                    EXPECT_EQ(number(), 2);  // RGB
                    long rgb = 0;
                    for (int k = 0; k < 3; ++k) {
                        ++i;
                        const int percent = number();
                        EXPECT_LE(percent, 100);
                        // Percent to 0..255, rounded: 67 percent gives (17085 + 50) / 100 = 171.
                        // The channels are shifted in from red to blue, giving 0xRRGGBB.
                        rgb = rgb << 8 | ((percent * 255 + 50) / 100);
                    }
                    registers[colour] = rgb;
                }
            } else if (c == '$') {
                // Back to the left edge of the same band, so that another colour can be laid over
                // the same six rows.
                x = 0;
                ++i;
            } else if (c == '-') {
                x = 0;
                // A band is six pixel rows, so band 2 starts 12 rows below the top of the image.
                ++band;
                ++i;
            } else if (c == '!') {
                ++i;
                const int n = number();
                // The character after the count is the one repeated: "!12~" paints twelve full
                // columns. Its index is moved on here, so the loop does not paint it a second
                // time.
                paint(s[i++], n, registers, colour, x, band, x0, y0);
            } else if (c >= '?' && c <= '~') {
                paint(c, 1, registers, colour, x, band, x0, y0);
                ++i;
            } else {
                FAIL() << "unexpected sixel byte " << static_cast<int>(c);
            }
        }
    }

    // Paints n columns of one sixel and moves x past them; x is a reference, so the caller's
    // position moves too. The character less '?' gives six bits, the lowest for the top row: 'A'
    // is 2, just the second row, and '~' is 63, all six. A clear bit leaves the pixel as it was,
    // which is how several colours share a band.
    void paint(char sixel, int n, const std::map<int, long>& registers, int colour, int& x, int band, int x0, int y0) {
        ASSERT_TRUE(registers.count(colour)) << "register " << colour << " used before it was defined";
        const int bits = sixel - '?';
        for (int k = 0; k < n; ++k, ++x)
            for (int b = 0; b < 6; ++b)
                if (bits & (1 << b)) {
                    const int px = x0 + x;
                    const int py = y0 + band * 6 + b;
                    ASSERT_TRUE(px >= 0 && px < width && py >= 0 && py < height)
                        << px << "," << py << " off the canvas";
                    pixels[static_cast<std::size_t>(py * width + px)] = registers.at(colour);
                }
    }
};

// Colours as a terminal gets them: in percent, so within two steps of 255.
bool near(long got, long want) {
    // Each channel is compared by itself, so a large error in one cannot hide behind the others.
    // One percent is about 2.5 steps of 255: a 170 sent as 67 percent comes back as 171.
    for (int shift : {16, 8, 0})
        if (std::abs((got >> shift & 0xFF) - (want >> shift & 0xFF)) > 2) return false;
    return true;
}
// A palette index in the canvas's form, 0xRRGGBB. The mask keeps the index within the 16 colours.
long rgb(std::uint8_t index) {
    const Rgb& c = palette[index & 0x0Fu];
    return static_cast<long>(c.r) << 16 | static_cast<long>(c.g) << 8 | c.b;
}

// A screen with something of everything: lines of several colours, a
// filled block, stray pixels near the edges.
Framebuffer busy_screen(unsigned seed) {
    Framebuffer fb;
    // The same seed gives the same screen again within one build, which lets a test call this
    // twice and compare. Between compilers the lines may differ, since the order in which the
    // arguments below are evaluated is not fixed.
    std::mt19937 random(seed);
    for (int i = 0; i < 200; ++i) {
        const auto c = static_cast<std::uint8_t>(random() % 16);
        fb.line(static_cast<int>(random() % 640), static_cast<int>(random() % 480), static_cast<int>(random() % 640),
                static_cast<int>(random() % 480), c);
    }
    for (int x = 0; x < 640; x += 7) fb.set(x, 479, colour::white);
    fb.fill_rows(100, 117, colour::yellow);
    return fb;
}

// Builds a terminal just large enough for the wanted scale, so that the layout has to choose it.
// The cells are rounded up, with a few to spare: at scale 1 with cells of 6x13 that is 107 + 3
// columns and 37 + 2 rows.
SixelLayout layout_for(int scale, int cell_width, int cell_height) {
    GraphicsAnswers a;
    a.attributes = a.sixel = true;
    a.cell_width = cell_width;
    a.cell_height = cell_height;
    const int columns = (640 * scale + cell_width - 1) / cell_width + 3;
    const int rows = (480 * scale + cell_height - 1) / cell_height + 2;
    const std::optional<SixelLayout> l = sixel_layout(columns, rows, a, 0, 0);
    EXPECT_TRUE(l);
    EXPECT_EQ(l->width, 640 * scale);
    return *l;
}

// Every pixel of the picture, wherever the layout puts it, is the screen's.
void expect_picture(const Canvas& canvas, const SixelLayout& l, const Framebuffer& fb, const std::string& how) {
    // Works for whole scales only: at scale 2, picture pixels 0 and 1 both stand for screen pixel
    // 0. The smoothly scaled picture has its own checks.
    const int scale = l.width / 640;
    // Stops after five wrong pixels, as a picture in the wrong place would otherwise report
    // hundreds of thousands.
    int wrong = 0;
    for (int y = 0; y < l.height && wrong < 5; ++y)
        for (int x = 0; x < l.width && wrong < 5; ++x) {
            const long got = canvas.at(l.left * l.cell_width + x, l.top * l.cell_height + y);
            const long want = rgb(fb.at(x / scale, y / scale));
            if (!near(got, want)) {
                ++wrong;
                ADD_FAILURE() << how << ": pixel " << x << "," << y << " is " << std::hex << got << ", not " << want;
            }
        }
}

TEST(Sixel, ThePictureIsTheScreenAtEveryScaleAndCellSize) {
    const Framebuffer fb = busy_screen(1);
    struct Case {
        int scale, cell_width, cell_height;
    };
    // Most of these cell heights do not divide evenly into the bands of six rows that sixels come
    // in, so cell edges and band edges fall in different places.
    for (const Case c : {Case{1, 8, 16}, Case{1, 6, 13}, Case{2, 9, 19}, Case{3, 10, 20}, Case{1, 7, 5}}) {
        const SixelLayout l = layout_for(c.scale, c.cell_width, c.cell_height);
        SixelScreen screen(l);
        // One cell wider and lower than the picture, so that painting slightly too far lands on
        // the canvas and is found by the check below.
        Canvas canvas((l.left + 1) * l.cell_width + l.width, (l.top + l.rows() + 1) * l.cell_height, l.cell_width,
                      l.cell_height);
        canvas.draw(screen.update(fb, std::nullopt, true));
        const std::string how =
            std::to_string(c.scale) + "x, cells " + std::to_string(c.cell_width) + "x" + std::to_string(c.cell_height);
        expect_picture(canvas, l, fb, how);
        // Nothing is painted outside the picture's own rows and columns.
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) {
                const bool inside = x >= l.left * l.cell_width && x < l.left * l.cell_width + l.width &&
                                    y >= l.top * l.cell_height && y < l.top * l.cell_height + l.height;
                if (!inside && canvas.at(x, y) != -1) {
                    ADD_FAILURE() << how << ": painted outside at " << x << "," << y;
                    return;
                }
            }
    }
}

TEST(Sixel, OnlyTheRowsThatChangedAreSentAgain) {
    const SixelLayout l = layout_for(1, 8, 16);
    // The screen remembers what it sent last, and the canvas plays the terminal that received it.
    // Each update has to be drawn, in order, or the two no longer agree.
    SixelScreen screen(l);
    Framebuffer fb = busy_screen(2);
    Canvas canvas((l.left + 1) * 8 + 640, (l.top + l.rows() + 1) * 16, 8, 16);
    const std::string first = screen.update(fb, std::nullopt, true);
    canvas.draw(first);
    EXPECT_EQ(screen.update(fb, std::nullopt, false), "") << "nothing changed, nothing is sent";

    // One pixel: one terminal row of the picture, and the canvas is the new screen.
    fb.set(300, 200, colour::light_blue);
    const std::string one = screen.update(fb, std::nullopt, false);
    // Less than a tenth of the full picture, so sending everything again would fail here even
    // though the canvas would look right.
    EXPECT_LT(one.size() * 10, first.size());
    // Pixel row 200 lies in terminal row 200 / 16 = 12 of the picture; the added 1 is for
    // positions counting from 1. Found at 0, the move must be the very first thing sent.
    EXPECT_EQ(one.find("\x1b[" + std::to_string(l.top + 200 / 16 + 1) + ";"), 0u) << one.substr(0, 12);
    canvas.draw(one);
    expect_picture(canvas, l, fb, "after one pixel");

    // The cursor: an underline in the console cell, and gone again after.
    const std::string typing = screen.update(fb, SixelScreen::Cursor{3, 7}, false);
    canvas.draw(typing);
    // Console column 3 covers pixels 24 to 31, and row 7 ends with pixel rows 126 and 127, the two
    // that hold the underline.
    for (int x = 24; x < 32; ++x) {
        EXPECT_TRUE(near(canvas.at(l.left * 8 + x, l.top * 16 + 7 * 16 + 14), rgb(colour::light_grey)));
        EXPECT_TRUE(near(canvas.at(l.left * 8 + x, l.top * 16 + 7 * 16 + 15), rgb(colour::light_grey)));
    }
    // The framebuffer is the same as before; only the cursor is gone. The row still has to be
    // sent, or the underline would stay.
    canvas.draw(screen.update(fb, std::nullopt, false));
    expect_picture(canvas, l, fb, "after the cursor went");

    // A whole new screen, in several images when one may not be so high.
    GraphicsAnswers a;
    a.sixel = true;
    a.cell_width = 8;
    a.cell_height = 16;
    // Images must end on a cell edge to be placed by cursor moves: 100 pixels hold six rows of 16,
    // which is 96, and 480 / 96 makes five images.
    a.max_height = 100;
    const std::optional<SixelLayout> limited = sixel_layout(80, 31, a, 0, 0);
    ASSERT_TRUE(limited);
    SixelScreen tall(*limited);
    const std::string all = tall.update(busy_screen(3), std::nullopt, true);
    std::size_t images = 0;
    // Each image opens with ESC P, so counting those counts the images.
    for (std::size_t at = all.find("\x1bP"); at != std::string::npos; at = all.find("\x1bP", at + 1)) ++images;
    EXPECT_EQ(images, 5u) << "30 rows of 16 pixels in images of at most 6 rows";
    Canvas whole(640, 31 * 16, 8, 16);
    whole.draw(all);
    expect_picture(whole, *limited, busy_screen(3), "in images of 96 rows");
}

TEST(Sixel, TheLayoutTakesTheLargestWholeScaleAndKeepsOffTheLastRow) {
    struct Case {
        int columns, rows, cell_width, cell_height, max_width;
        int width;  // 0: no picture
        bool smooth;
    };
    // Where no whole scale fits, the height left above the last row can set the size: 29 rows of
    // 16 are 464 pixels, and 464 * 4 / 3 gives a width of 618.
    const Case cases[] = {
        {80, 31, 8, 16, 0, 640, false},      // 30 rows above the last: exactly the screen
        {80, 30, 8, 16, 0, 618, true},       // one row short: smoothly scaled
        {160, 61, 8, 16, 0, 1280, false},    // twice
        {160, 61, 8, 16, 1000, 640, false},  // the terminal's largest image is narrower than twice
        {250, 80, 6, 13, 0, 1280, false},   {80, 24, 6, 13, 0, 398, true},  // 480 x 299 pixels
        {70, 20, 4, 8, 0, 0, false},                                        // 280 x 152: under half the screen
        {80, 30, 0, 0, 0, 0, false},                                        // no cell size known
    };
    for (const Case& c : cases) {
        GraphicsAnswers a;
        a.sixel = true;
        a.cell_width = c.cell_width;
        a.cell_height = c.cell_height;
        a.max_width = c.max_width;
        const std::optional<SixelLayout> l = sixel_layout(c.columns, c.rows, a, 0, 0);
        const std::string how = std::to_string(c.columns) + "x" + std::to_string(c.rows);
        if (c.width == 0) {
            EXPECT_FALSE(l) << how;
            continue;
        }
        ASSERT_TRUE(l) << how;
        EXPECT_EQ(l->width, c.width) << how;
        // Rounded down like the layout's own height: a width of 618 goes with 463.
        EXPECT_EQ(l->height, c.width * 3 / 4) << how;
        EXPECT_EQ(l->smooth, c.smooth) << how;
        // A picture that touches the last row can make a terminal scroll, which would move
        // everything already drawn.
        EXPECT_LE(l->top + l->rows(), c.rows - 1) << how << ": the picture reaches the last row";
        EXPECT_LE((l->left * c.cell_width) + l->width, c.columns * c.cell_width) << how;
    }
    // The window's pixels stand in for an unanswered cell size; a border of
    // a few pixels around the cells does not count.
    const std::optional<SixelLayout> l = sixel_layout(120, 40, GraphicsAnswers{}, 724, 524);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->cell_width, 6);
    EXPECT_EQ(l->cell_height, 13);
}

TEST(Sixel, SmoothlyScaledTheLinesStayAndTheColoursAreTheirs) {
    GraphicsAnswers a;
    a.sixel = true;
    a.cell_width = 6;
    a.cell_height = 13;
    // Plenty of registers, so that blended shades between the palette's colours can be sent too.
    a.registers = 1024;
    const std::optional<SixelLayout> l = sixel_layout(80, 35, a, 0, 0);  // 480 x 360
    ASSERT_TRUE(l);
    ASSERT_TRUE(l->smooth);
    Framebuffer fb;
    fb.line(100, 50, 100, 400, colour::green);
    SixelScreen screen(*l);
    Canvas canvas(80 * 6, 35 * 13, 6, 13);
    canvas.draw(screen.update(fb, std::nullopt, true));
    // Every row of the picture along the line holds some green, and no other hue.
    const int x0 = l->left * 6 + 100 * l->width / 640;
    // Rows 38 to 299. The ends of the line are left out, since scaling may blend them with the
    // black beyond.
    for (int y = 50 * l->height / 480 + 1; y < 400 * l->height / 480; ++y) {
        long brightest = 0;
        // Scaling can spread the line over neighbouring columns, so two on each side are searched
        // and the strongest green counts.
        for (int x = x0 - 2; x <= x0 + 2; ++x) {
            const long c = canvas.at(x, l->top * 13 + y);
            // The mask keeps red and blue, which must both be zero: a blend of green and black has
            // neither.
            EXPECT_EQ(c & 0xFF00FF, 0) << "not a green at " << x << "," << y;
            brightest = std::max(brightest, c >> 8 & 0xFF);
        }
        EXPECT_GE(brightest, 0x55) << "the line fades at row " << y;
    }
    // With the 16 registers of a VT340, the same in the palette's colours only.
    a.registers = 16;
    SixelScreen few(*sixel_layout(80, 35, a, 0, 0));
    const std::string bytes = few.update(fb, std::nullopt, true);
    // Registers count from 0, so sixteen of them end at #15, and a definition of #16 would be one
    // too many.
    EXPECT_EQ(bytes.find("#16;"), std::string::npos);
}

TEST(GraphicsProbe, ReadsTheAnswersAndPassesTheKeysOn) {
    struct Case {
        std::string what;
        std::string input;  // what the terminal sends back, keys among it
        std::string keys;
        bool sixel;
        int cell_width, cell_height, max_width, registers;
        bool done;
    };
    // The answer to the device attributes question; the 4 among its numbers stands for sixel
    // graphics. The answers of tmux and the Linux console below lack it.
    const std::string vt340 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
    // The cell size comes height first, 13 by 6. Two largest image sizes follow, and the cases
    // expect the width of the second, 1000; the last answer gives the number of registers.
    const std::string sizes = "\x1b[6;13;6t\x1b[?2;0;720;520S\x1b[?2;0;1000;1000S\x1b[?1;0;1024S";
    // The attributes answer comes twice where sixel is offered, once for each round of questions.
    // The second closes the round, so the probe is done even when no sizes came between them.
    const Case cases[] = {
        {"xterm as a VT340", vt340 + sizes + vt340, "", true, 6, 13, 1000, 1024, true},
        {"keys before, between and after", "a" + vt340 + "b\x1b[A" + sizes + "c" + vt340 + "d", "ab\x1b[Acd", true, 6,
         13, 1000, 1024, true},
        {"tmux", "\x1b[?1;2c", "", false, 0, 0, 0, 0, true},
        {"the Linux console", "\x1b[?6c", "", false, 0, 0, 0, 0, true},
        {"no answer", "xy", "xy", false, 0, 0, 0, 0, false},
        {"escape and a bracket typed", "\x1b\x1b[x1", "\x1b\x1b[x1", false, 0, 0, 0, 0, false},
        {"an unknown sequence", "\x1b[?25;1Z", "\x1b[?25;1Z", false, 0, 0, 0, 0, false},
        {"sixel but no sizes", vt340 + vt340, "", true, 0, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        GraphicsProbe probe;
        // Asking for the questions also takes them: the next call gives an empty string until
        // there is something new to send.
        EXPECT_EQ(probe.questions(), std::string(GraphicsProbe::first_questions)) << c.what;
        std::u32string keys;
        // Fed byte by byte, as input may arrive split anywhere, even in the middle of an answer.
        for (char byte : c.input) {
            keys += probe.feed(static_cast<unsigned char>(byte));
            if (const std::string q = probe.questions(); !q.empty()) {
                EXPECT_EQ(q, std::string(GraphicsProbe::sixel_questions)) << c.what;
            }
        }
        // The start of a possible answer is held back until it is clear what it is. Giving up
        // hands over what is still held, so this has to come before the keys are compared.
        keys += probe.give_up();
        // The keys in the cases are all ASCII, so each char can be widened to one character by
        // itself.
        EXPECT_EQ(keys, std::u32string(c.keys.begin(), c.keys.end())) << c.what;
        EXPECT_EQ(probe.answers().sixel, c.sixel) << c.what;
        EXPECT_EQ(probe.answers().cell_width, c.cell_width) << c.what;
        EXPECT_EQ(probe.answers().cell_height, c.cell_height) << c.what;
        EXPECT_EQ(probe.answers().max_width, c.max_width) << c.what;
        EXPECT_EQ(probe.answers().registers, c.registers) << c.what;
        EXPECT_EQ(probe.done(), c.done) << c.what;
    }
    // Asked for sixel, the sizes are asked at once, in one round.
    GraphicsProbe asked(true);
    EXPECT_EQ(asked.questions(), std::string(GraphicsProbe::sixel_questions));
    // This attributes answer has no 4 in it, yet it closes the round and the sizes read before it
    // are kept. None of the answer may come through as keys.
    for (char byte : sizes + "\x1b[?1;2c") EXPECT_EQ(asked.feed(static_cast<unsigned char>(byte)), U"");
    EXPECT_TRUE(asked.done());
    EXPECT_EQ(asked.questions(), "");
    EXPECT_EQ(asked.answers().cell_width, 6);
}

TEST(Sixel, TheSettingIsSixelOrCells) {
    EXPECT_EQ(parse_terminal_graphics("sixel"), TerminalGraphics::sixel);
    EXPECT_EQ(parse_terminal_graphics("cells"), TerminalGraphics::cells);
    // The setting is matched exactly, so "Sixel" with a capital is refused and not taken for
    // "sixel".
    for (const char* other : {"", "Sixel", "kitty", "pixels"}) EXPECT_FALSE(parse_terminal_graphics(other)) << other;
}

}  // namespace
}  // namespace kavrin
