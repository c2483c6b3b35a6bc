#include "screen/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kavrin {

void Framebuffer::fill_rows(int y0, int y1, std::uint8_t c) {
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    if (y1 <= y0 || pixels_.empty()) return;
    if (c == background_) {
        // Only what was drawn since the last clear can differ; a band stays
        // marked unless the clear covered all of it.
        for (int b = y0 / band_rows; b <= (y1 - 1) / band_rows; ++b) {
            const Span s = ink_[static_cast<std::size_t>(b)];
            const int top = std::max(y0, b * band_rows);
            const int bottom = std::min(y1, (b + 1) * band_rows);
            if (s.left < s.right)
                for (int y = top; y < bottom; ++y)
                    std::fill(pixels_.data() + index(s.left, y), pixels_.data() + index(s.right, y), c);
            if (top == b * band_rows && bottom == (b + 1) * band_rows) clean(b, b + 1);
        }
        return;
    }
    std::fill(pixels_.data() + index(0, y0), pixels_.data() + index(0, y1), c);
    if (y0 == 0 && y1 == height) {
        background_ = c;
        clean(0, bands);
    } else {
        touch(0, width, y0, y1);
    }
}

void Framebuffer::line(int x0, int y0, int x1, int y1, std::uint8_t c) {
    // Vertical and horizontal lines are clipped to the screen before drawing,
    // so a line thousands of pixels long costs only its visible part.
    if (x0 == x1) {
        if (x0 < 0 || x0 >= width) return;
        const int top = std::max(std::min(y0, y1), 0);
        const int bottom = std::min(std::max(y0, y1), height - 1);
        for (int y = top; y <= bottom; ++y) pixels_[static_cast<std::size_t>(y * width + x0)] = c;
        if (top <= bottom) touch(x0, x0 + 1, top, bottom + 1);
        return;
    }
    if (y0 == y1) {
        if (y0 < 0 || y0 >= height) return;
        const int left = std::max(std::min(x0, x1), 0);
        const int right = std::min(std::max(x0, x1), width - 1);
        for (int x = left; x <= right; ++x) pixels_[static_cast<std::size_t>(y0 * width + x)] = c;
        if (left <= right) touch(left, right + 1, y0, y0 + 1);
        return;
    }
    // Bresenham for the rest; game coordinates are 16-bit, so this ends.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Framebuffer::scroll_up(int rows) {
    rows = std::clamp(rows, 0, height);
    if (rows == 0 || pixels_.empty()) return;
    std::memmove(pixels_.data(), pixels_.data() + index(0, rows), index(0, height - rows));
    std::fill(pixels_.data() + index(0, height - rows), pixels_.data() + pixels_.size(), colour::black);
    if (rows % band_rows == 0) {
        const int moved = rows / band_rows;
        std::copy(ink_.begin() + moved, ink_.end(), ink_.begin());
        clean(bands - moved, bands);
    } else {
        touch(0, width, 0, height);  // bands no longer line up with what they held
    }
    if (background_ != colour::black) touch(0, width, height - rows, height);
}

std::string TextGrid::row_text(int row) const {
    std::string s;
    for (int c = 0; c < columns; ++c) s += static_cast<char>(at(c, row).byte);
    return s;
}

void TextGrid::clear_rows(int row0, int row1, std::uint8_t c) {
    for (int r = std::max(row0, 0); r < std::min(row1, rows); ++r)
        for (int col = 0; col < columns; ++col) at(col, r) = Cell{' ', c};
}

void TextGrid::scroll_up() {
    std::copy(cells_.begin() + columns, cells_.end(), cells_.begin());
    clear_rows(rows - 1, rows, colour::black);
}

}  // namespace kavrin
