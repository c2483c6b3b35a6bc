/*
 * Checks the text console, keyboard input and graphics that the game draws on, with a headless
 * frontend in place of a window. Typed text goes in through the frontend; results are read from
 * the text grid and the pixels of the platform's screen, or from the transcript the frontend
 * records. The console tests share a fixture whose folder holds a valid driver file, while the
 * graphics tests set up their own platform. The last test leaves the platform out and drives two
 * framebuffers side by side.
 */
#include "screen/platform.h"

#include <gtest/gtest.h>

#include "screen/console_font.h"
#include "screen/driver.h"
#include "tests/headless.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

// The members are built from top to bottom, and io needs both the folder and the frontend, so it
// has to stay last.
struct Console : ::testing::Test {
    TempDir dir;
    HeadlessFrontend fe;
    Platform io{fe, dir.path()};

    // initgraph looks for this file in the folder; without it, start-up would end with code -3.
    Console() { dir.write("EGAVGA.BGI", driver_file_contents()); }
    std::string row(int r) const { return io.screen().text.row_text(r - 1); }  // 1-based like gotoxy
    // The grid counts from 0 and gotoxy from 1, hence the added 1 here and in the row.
    int column() const { return io.screen().text.cursor_column + 1; }
    int cursor_row() const { return io.screen().text.cursor_row + 1; }
};

TEST_F(Console, WritesAtTheCursorAndWrapsAtColumn80) {
    io.printf("ab\ncd");
    EXPECT_EQ(row(1).substr(0, 3), "ab ");
    EXPECT_EQ(row(2).substr(0, 3), "cd ");
    // From column 78 only w, x and y fit. The z goes to column 1 of the next row and leaves the
    // cursor at column 2.
    io.gotoxy(78, 3);
    io.printf("wxyz");
    EXPECT_EQ(row(3).substr(77), "wxy");
    EXPECT_EQ(row(4).substr(0, 2), "z ");
    EXPECT_EQ(column(), 2);
}

TEST_F(Console, ScrollsPastTheLastOfThirtyRows) {
    io.printf("top");
    // 29 line breaks lead from row 1 to row 30 without scrolling; only the one after "bottom"
    // moves the rows up, which drops "top" and brings "bottom" to row 29.
    for (int k = 0; k < 29; ++k) io.printf("\n");
    io.printf("bottom");
    EXPECT_EQ(cursor_row(), 30);
    EXPECT_EQ(row(1).substr(0, 3), "top");
    io.printf("\n");
    EXPECT_EQ(cursor_row(), 30);
    EXPECT_EQ(row(1).substr(0, 3), "   ");
    EXPECT_EQ(row(29).substr(0, 6), "bottom");
}

TEST_F(Console, ClrscrClearsTheWindowAndKeepsTheRowsBelow) {
    // The window is the upper 25 rows. A line break may leave it, which is how "below" gets to row
    // 26, although gotoxy refuses that row.
    io.gotoxy(1, 25);
    io.printf("in window\nbelow");
    io.textcolor(0);
    io.clrscr();
    EXPECT_EQ(row(25), std::string(80, ' '));
    EXPECT_EQ(row(26).substr(0, 5), "below");
    EXPECT_EQ(column(), 1);
    EXPECT_EQ(cursor_row(), 1);
    // The upper 400 pixel rows take the console colour; the rest stay.
    io.textcolor(4);
    io.clrscr();
    // Text rows are 16 pixels high, so the 25 rows of the window end at pixel row 399.
    EXPECT_EQ(io.screen().pixels.at(639, 399), 4);
    EXPECT_EQ(io.screen().pixels.at(0, 400), 0);
}

TEST_F(Console, GotoxyStaysWithinTheWindow) {
    io.gotoxy(20, 15);
    EXPECT_EQ(column(), 20);
    EXPECT_EQ(cursor_row(), 15);
    // A position outside columns 1 to 80 or rows 1 to 25 is ignored as a whole, not moved to the
    // nearest valid one: column 81 leaves the cursor at 20, not at 80.
    for (auto [c, r] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
        io.gotoxy(c, r);
        EXPECT_EQ(column(), 20);
        EXPECT_EQ(cursor_row(), 15);
    }
}

TEST_F(Console, TranscriptFollowsThePlainTextContract) {
    int d = 0, m = 0;
    io.initgraph(d, m);
    io.printf("Je %d den.\n", {Int16(3)});
    io.clrscr();
    io.gotoxy(20, 15);
    io.putc('x');
    io.setcolor(9);
    io.moveto(1, 1);
    io.lineto(5, 5);
    io.textcolor(0);
    io.outtextxy(10, 10, "Konec");
    io.cleardevice();
    io.closegraph();
    // Both kinds of clear give a form feed, gotoxy gives a line break, and outtextxy ends its text
    // with one. Colours, lines and the switch to and from graphics leave no trace.
    EXPECT_EQ(fe.transcript_cp852(), "Je 3 den.\n\f\nxKonec\n\f");
}

TEST_F(Console, PrintfFormatsGameIntegersAndTexts) {
    // 40000 is stored as 40000 - 65536 = -25536. A conversion that printf does not know, here %x,
    // is printed as it stands and takes no argument.
    io.printf("%d|%d|%s|%%|%x", {Int16(-32768), Int16(40000), std::string_view("ok")});
    EXPECT_EQ(fe.transcript_cp852(), "-32768|-25536|ok|%|%x");
}

TEST_F(Console, TypedLinesAreEchoedButNotTranscribed) {
    // A frontend of its own, because the fixture's has no typed input.
    HeadlessFrontend typed("12 34\n");
    Platform p(typed, dir.path());
    Int16 a = 5, b = 5, c = 5;
    p.scanf(a);
    // Served from the rest of the first line, " 34", without waiting for another.
    p.scanf(b);
    EXPECT_EQ(a.value(), 12);
    EXPECT_EQ(b.value(), 34);
    EXPECT_EQ(p.screen().text.row_text(0).substr(0, 6), "12 34 ");
    EXPECT_EQ(typed.transcript_cp852(), "");
    // End of input ends the program cleanly, whatever it waited for.
    EXPECT_THROW(p.scanf(c), ProgramExit);
    // The exit comes before anything is stored, so c keeps its value.
    EXPECT_EQ(c.value(), 5);
    EXPECT_THROW(p.getch(), ProgramExit);
}

TEST(Graphics, StartUpCodesAndMessages) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> setup;
        // Lets a case take the display away. That case has a valid driver file, so its -2 can come
        // only from the display.
        bool display = true;
        int code;
        const char* message;
    } cases[] = {
        {"ours", [](const TempDir& d) { d.write("EGAVGA.BGI", driver_file_contents()); }, true, 0, "No error"},
        {"missing", [](const TempDir&) {}, true, -3, "Device driver file not found (EGAVGA.BGI)"},
        {"empty", [](const TempDir& d) { d.write("EGAVGA.BGI", ""); }, true, -4,
         "Invalid device driver file (EGAVGA.BGI)"},
        {"foreign", [](const TempDir& d) { d.write("EGAVGA.BGI", "pk\x03\x04"); }, true, -4,
         "Invalid device driver file (EGAVGA.BGI)"},
        {"too big", [](const TempDir& d) { d.write("EGAVGA.BGI", driver_file_contents() + std::string(32767, '#')); },
         true, -4, "Invalid device driver file (EGAVGA.BGI)"},
        // A regular file whose reading fails: the first page of memory is never mapped.
        {"unreadable",
         [](const TempDir& d) { std::filesystem::create_symlink("/proc/self/mem", d.path() / "EGAVGA.BGI"); }, true,
         -12, "Graphics I/O error"},
        {"a folder", [](const TempDir& d) { std::filesystem::create_directory(d.path() / "EGAVGA.BGI"); }, true, -3,
         "Device driver file not found (EGAVGA.BGI)"},
        {"no display", [](const TempDir& d) { d.write("EGAVGA.BGI", driver_file_contents()); }, false, -2,
         "Graphics hardware not detected"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.setup(dir);
        HeadlessFrontend fe;
        fe.display_available = c.display;
        Platform io(fe, dir.path());
        int driver = 0, mode = 0;
        io.initgraph(driver, mode);
        // Kept in a variable because graphresult resets the code when it is read, so a second call
        // could not give it again.
        const int code = io.graphresult();
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(io.graphresult(), 0) << c.name << ": reading resets it";
        EXPECT_EQ(Platform::grapherrormsg(code), c.message) << c.name;
        if (code == 0) {
            // Driver 0 asks for detection, and initgraph writes back what it chose: 9 and 2 are
            // VGA at 640 by 480 in the BGI numbering.
            EXPECT_EQ(driver, 9);
            EXPECT_EQ(mode, 2);
            EXPECT_EQ(io.getmaxx(), 639);
            EXPECT_EQ(io.getmaxy(), 479);
        }
    }
    // A code without a message of its own still gets a text, with the number in it.
    EXPECT_EQ(Platform::grapherrormsg(7), "Graphics error (7)");
}

TEST(Graphics, LinesAreSolidAndCutAtTheEdges) {
    HeadlessFrontend fe;
    Platform io(fe);
    const Framebuffer& px = io.screen().pixels;
    io.setcolor(2);
    io.moveto(6, 50);
    // Both end points belong to the line, so rows 50 and 60 are drawn and rows 49 and 61 stay
    // blank.
    io.lineto(6, 60);
    for (int y = 50; y <= 60; ++y) EXPECT_EQ(px.at(6, y), 2);
    EXPECT_EQ(px.at(6, 49), 0);
    EXPECT_EQ(px.at(6, 61), 0);

    io.setcolor(9);
    io.moveto(100, 50);
    io.lineto(100, 50 + 32000);  // far past the bottom
    io.moveto(102, 50);
    io.lineto(102, -30000);  // far past the top
    EXPECT_EQ(px.at(100, 479), 9);
    EXPECT_EQ(px.at(102, 0), 9);
    io.moveto(700, 10);
    // No pixel is checked for this line; it has to be dropped without a write outside the
    // framebuffer.
    io.lineto(700, 20);  // wholly off the screen
    io.moveto(-5, -5);
    // The part outside must be cut without shifting the rest: the line still passes through (0, 0)
    // on its way to (5, 5).
    io.lineto(5, 5);  // a diagonal entering from outside
    EXPECT_EQ(px.at(0, 0), 9);
    EXPECT_EQ(px.at(5, 5), 9);
}

TEST(Graphics, CleardeviceBlanksPixelsAndText) {
    HeadlessFrontend fe;
    Platform io(fe);
    io.printf("text");
    io.gotoxy(1, 28);
    io.printf("low");
    io.setcolor(15);
    io.moveto(0, 470);
    io.lineto(639, 470);
    io.cleardevice();
    for (int r = 0; r < TextGrid::rows; ++r) EXPECT_EQ(io.screen().text.row_text(r), std::string(80, ' '));
    // Compared with a fresh framebuffer, so the line at row 470 must be gone too, below the 400
    // rows that clrscr clears.
    EXPECT_EQ(io.screen().pixels, Framebuffer{});
}

// A clear touches only what was drawn since the last one. Any mix of
// drawing, clearing in any colour and scrolling must leave the same pixels
// as a screen on which every clear is a full one.
TEST(Graphics, ClearsThatSkipUndrawnRowsLeaveTheSamePixels) {
    Framebuffer fast;
    Framebuffer full;
    std::uint32_t seed = 7;
    const auto next = [&seed](int below) {
        // The lowest bits of such a generator repeat after a few steps, so they are shifted out
        // before the remainder is taken.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    for (int step = 0; step < 3000; ++step) {
        // Colour 0 comes up in more than two of three steps, which mixes many black clears with
        // some coloured ones.
        const auto c = static_cast<std::uint8_t>(next(3) == 0 ? next(16) : 0);
        // Rows run from -20 to 499 and y1 lies up to 499 further down, so many shapes cross the
        // top or bottom edge or miss the screen.
        const int y0 = next(520) - 20;
        const int y1 = y0 + next(500);
        switch (next(6)) {
        case 0: {
            const int x0 = next(800) - 80;
            const int x1 = next(800) - 80;
            fast.line(x0, y0, x1, y1, c);
            full.line(x0, y0, x1, y1, c);
            break;
        }
        case 1: {
            const int column = next(TextGrid::columns);
            const int row = next(TextGrid::rows);
            const auto byte = static_cast<unsigned char>(next(256));
            draw_cell(fast, column, row, byte, 7, c);
            draw_cell(full, column, row, byte, 7, c);
            break;
        }
        case 2:
        case 3:
            fast.fill_rows(y0, y1, c);
            full.fill_rows(y0, y1, c);
            break;
        case 4: {
            // Mostly one text row, as the console scrolls, and otherwise 0 to 39 pixel rows, which
            // also covers no scrolling at all and distances that are not whole text rows.
            const int rows = next(3) == 0 ? next(40) : cell_height;
            fast.scroll_up(rows);
            full.scroll_up(rows);
            break;
        }
        default: {
            const int x = next(700) - 30;
            fast.set(x, y0, c);
            full.set(x, y0, c);
            break;
        }
        }
        // Marks the whole screen as drawn, so the next clear of full can skip nothing. The
        // comparison below must look at the pixels and not at these marks, which differ between
        // the two.
        full.touch(0, Framebuffer::width, 0, Framebuffer::height);
        // Stops at the first difference, as every later step would build on it. With the fixed
        // seed, the step number is enough to find the same place again.
        ASSERT_EQ(fast, full) << "step " << step;
    }
}

}  // namespace
}  // namespace kavrin
