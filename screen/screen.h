#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kavrin {

// Colours of the default 16-colour palette that the game names.
namespace colour {
inline constexpr std::uint8_t black = 0;
inline constexpr std::uint8_t green = 2;
inline constexpr std::uint8_t light_grey = 7;
inline constexpr std::uint8_t light_blue = 9;
inline constexpr std::uint8_t yellow = 14;
inline constexpr std::uint8_t white = 15;
}  // namespace colour

// The 640 x 480 screen, one palette index per pixel. It remembers, for each
// band of 16 rows (a row of console cells), the columns that may differ from
// the colour it was last cleared to, so that a clear costs only what was
// drawn since.
class Framebuffer {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    Framebuffer() : pixels_(static_cast<std::size_t>(width) * height) { clean(0, bands); }
    // A screen without pixels, for front ends that show none; drawing on it
    // is not allowed.
    static Framebuffer none() { return Framebuffer(0); }
    bool empty() const { return pixels_.empty(); }

    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t c) {
        if (x >= 0 && x < width && y >= 0 && y < height) {
            pixels_[index(x, y)] = c;
            touch(x, x + 1, y, y + 1);
        }
    }
    // The pixels of row y, which must lie on the screen, for drawing that
    // knows it stays inside it; it calls touch() for what it wrote.
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    // Columns x0 .. x1 - 1 of rows y0 .. y1 - 1, all on the screen, may have
    // been drawn on.
    void touch(int x0, int x1, int y0, int y1) {
        for (int b = y0 / band_rows; b <= (y1 - 1) / band_rows; ++b) {
            Span& s = ink_[static_cast<std::size_t>(b)];
            if (x0 < s.left) s.left = static_cast<std::int16_t>(x0);
            if (x1 > s.right) s.right = static_cast<std::int16_t>(x1);
        }
    }

    void fill_rows(int y0, int y1, std::uint8_t c);  // rows y0 .. y1 - 1
    // A solid line one pixel wide, both ends included, cut at the screen's edges.
    void line(int x0, int y0, int x1, int y1, std::uint8_t c);
    // Moves everything up by `rows` pixel rows; the rows that come in are black.
    void scroll_up(int rows);

    const std::uint8_t* data() const { return pixels_.data(); }
    bool operator==(const Framebuffer& other) const { return pixels_ == other.pixels_; }

private:
    static constexpr int band_rows = 16;
    static constexpr int bands = height / band_rows;
    struct Span {
        std::int16_t left = 0;
        std::int16_t right = 0;
    };
    explicit Framebuffer(std::size_t size) : pixels_(size) { clean(0, bands); }
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x); }
    void clean(int b0, int b1) {
        for (int b = b0; b < b1; ++b) ink_[static_cast<std::size_t>(b)] = Span{width, 0};
    }

    std::vector<std::uint8_t> pixels_;
    // Outside its band's span every pixel holds `background_`.
    std::uint8_t background_ = 0;
    std::array<Span, bands> ink_{};
};

// The console's character cells: 80 x 30 on the screen, of which the upper
// 80 x 25 are the window that clrscr clears and gotoxy addresses.
class TextGrid {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 30;
    static constexpr int window_rows = 25;

    struct Cell {
        unsigned char byte = ' ';
        std::uint8_t colour = colour::black;
        bool operator==(const Cell&) const = default;
    };

    const Cell& at(int column, int row) const { return cells_[static_cast<std::size_t>(row * columns + column)]; }
    Cell& at(int column, int row) { return cells_[static_cast<std::size_t>(row * columns + column)]; }
    // One row as text, trailing blanks kept; row is 0-based.
    std::string row_text(int row) const;
    void clear_rows(int row0, int row1, std::uint8_t c);  // rows row0 .. row1 - 1
    void scroll_up();

    // The cursor, 0-based.
    int cursor_column = 0;
    int cursor_row = 0;

private:
    std::array<Cell, static_cast<std::size_t>(columns) * rows> cells_{};
};

// Pixels x = left .. right - 1, y = top .. bottom - 1.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
    bool operator==(const PixelRect&) const = default;
};

// How outtextxy places and sizes a text, as settextstyle and
// settextjustify last set it.
struct TextStyle {
    int font = 0;  // 0 the bitmap font, 1 the stroked triplex
    int direction = 0;
    int size = 1;
    int horizontal = 0;  // 0 left, 1 centre, 2 right of the point
    int vertical = 2;    // 0 bottom, 1 centre, 2 top at the point
    bool operator==(const TextStyle&) const = default;
};

// A text drawn with outtextxy, as the graphics state stood when it was drawn.
struct DrawnText {
    int x = 0;
    int y = 0;
    std::string text;  // code page 852
    std::uint8_t colour = colour::white;
    TextStyle style;
    bool operator==(const DrawnText&) const = default;
};

// Everything a front end may show or a test may inspect.
struct Screen {
    Framebuffer pixels;  // empty for a front end that shows no pixels
    TextGrid text;
    std::vector<DrawnText> drawn;  // the outtextxy texts since the last cleardevice, in order
    // Where each of them landed: the pixels its strokes may have set, cut at
    // the screen's edges; empty on a screen without pixels.
    std::vector<PixelRect> drawn_ink;
    // How many of the drawn texts came before the last clrscr, which filled
    // the console window (the upper 25 rows of cells) over what was there.
    std::size_t drawn_before_clrscr = 0;
};

}  // namespace kavrin
