#include "screen/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kavrin {

void Framebuffer::fill_rows(int y0, int y1, std::uint8_t c) {
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    if (y1 <= y0 || pixels_.empty()) return;
    const auto fill = [this, c](int a, int b) {
        if (b > a) std::fill(pixels_.begin() + a * width, pixels_.begin() + b * width, c);
    };
    if (c == background_) {
        // The rows outside the ink hold this colour already.
        fill(std::max(y0, ink_top_), std::min(y1, ink_bottom_));
        if (y0 <= ink_top_ && y1 >= ink_bottom_) {
            ink_top_ = height;
            ink_bottom_ = 0;
        } else if (y0 <= ink_top_ && y1 > ink_top_) {
            ink_top_ = y1;
        } else if (y1 >= ink_bottom_ && y0 < ink_bottom_) {
            ink_bottom_ = y0;
        }
        return;
    }
    fill(y0, y1);
    if (y0 == 0 && y1 == height) {
        background_ = c;
        ink_top_ = height;
        ink_bottom_ = 0;
    } else {
        touch(y0, y1);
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
        if (top <= bottom) touch(top, bottom + 1);
        return;
    }
    if (y0 == y1) {
        if (y0 < 0 || y0 >= height) return;
        const int left = std::max(std::min(x0, x1), 0);
        const int right = std::min(std::max(x0, x1), width - 1);
        for (int x = left; x <= right; ++x) pixels_[static_cast<std::size_t>(y0 * width + x)] = c;
        if (left <= right) touch(y0, y0 + 1);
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
    std::memmove(pixels_.data(), pixels_.data() + rows * width, static_cast<std::size_t>((height - rows) * width));
    std::fill(pixels_.begin() + (height - rows) * width, pixels_.end(), colour::black);
    if (ink_top_ < ink_bottom_) {
        ink_top_ = std::max(ink_top_ - rows, 0);
        ink_bottom_ = std::max(ink_bottom_ - rows, 0);
        if (ink_top_ >= ink_bottom_) {
            ink_top_ = height;
            ink_bottom_ = 0;
        }
    }
    if (background_ != colour::black) touch(height - rows, height);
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
