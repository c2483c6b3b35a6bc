#include "screen/screen.h"

#include <algorithm>
#include <cstdint>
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

namespace {

// Where a coordinate that starts at `start` and moves by `step` (1 or -1) per
// step lies within 0 .. size - 1: the first and last step, possibly empty.
struct Steps {
    std::int64_t first = 0;
    std::int64_t last = -1;
};
Steps visible_steps(std::int64_t start, int step, int size) {
    return step > 0 ? Steps{-start, size - 1 - start} : Steps{start - (size - 1), start};
}

}  // namespace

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
    // The others are the points of Bresenham's stepping loop (err = dx - dy,
    // e2 = 2 err, a step in x when e2 >= -dy, in y when e2 <= dx), found
    // without stepping through the part off the screen: step t moves one
    // pixel along the major axis, and the minor axis has then moved
    // floor((2 minor t + major) / (2 major)) pixels. That count only grows
    // with t, so the visible steps are one run, found by bisection.
    const std::uint64_t dx = static_cast<std::uint64_t>(std::abs(std::int64_t{x1} - x0));
    const std::uint64_t dy = static_cast<std::uint64_t>(std::abs(std::int64_t{y1} - y0));
    const bool x_major = dx >= dy;
    const std::uint64_t major = x_major ? dx : dy;
    const std::uint64_t minor = x_major ? dy : dx;
    const int major_step = (x_major ? x0 < x1 : y0 < y1) ? 1 : -1;
    const int minor_step = (x_major ? y0 < y1 : x0 < x1) ? 1 : -1;
    const std::int64_t major_start = x_major ? x0 : y0;
    const std::int64_t minor_start = x_major ? y0 : x0;
    const int major_size = x_major ? width : height;
    const int minor_size = x_major ? height : width;

    // Both are below 2^32, so minor * t fits; the rest is split off to fit too.
    const auto minor_moved = [&](std::uint64_t t) {
        const std::uint64_t p = minor * t;
        return p / major + (2 * (p % major) + major) / (2 * major);
    };
    // The first step at which the minor axis has moved `moved` pixels.
    const auto first_step_with = [&](std::uint64_t moved) {
        std::uint64_t lo = 0, hi = major + 1;
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (minor_moved(mid) >= moved)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };

    const Steps along = visible_steps(major_start, major_step, major_size);
    const Steps across = visible_steps(minor_start, minor_step, minor_size);
    if (across.last < 0 || across.first > static_cast<std::int64_t>(minor)) return;
    const std::uint64_t moved_first = static_cast<std::uint64_t>(std::max<std::int64_t>(across.first, 0));
    const std::uint64_t moved_last = std::min(static_cast<std::uint64_t>(across.last), minor);
    const std::int64_t first =
        std::max({std::int64_t{0}, along.first, static_cast<std::int64_t>(first_step_with(moved_first))});
    const std::int64_t last = std::min(
        {static_cast<std::int64_t>(major), along.last, static_cast<std::int64_t>(first_step_with(moved_last + 1)) - 1});
    for (std::int64_t t = first; t <= last; ++t) {
        const auto m = static_cast<std::int64_t>(minor_moved(static_cast<std::uint64_t>(t)));
        const auto a = static_cast<int>(major_start + major_step * t);
        const auto b = static_cast<int>(minor_start + minor_step * m);
        if (x_major)
            set(a, b, c);
        else
            set(b, a, c);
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
