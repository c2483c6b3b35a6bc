// Lines are clipped to the screen before they are stepped, and clipping must
// not move a single pixel: the visible part is exactly what stepping through
// the whole line would draw.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "screen/screen.h"

namespace kavrin {
namespace {

// The plain stepping loop through every point, on or off the screen.
void stepped_line(Framebuffer& fb, int x0, int y0, int x1, int y1, std::uint8_t c) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        fb.set(x0, y0, c);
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

struct Segment {
    int x0, y0, x1, y1;
};

std::string describe(const Segment& s) {
    return "(" + std::to_string(s.x0) + ", " + std::to_string(s.y0) + ") to (" + std::to_string(s.x1) + ", " +
           std::to_string(s.y1) + ")";
}

// Draws each segment both ways and stops at the first that differs.
void expect_same_pixels(const std::vector<Segment>& segments) {
    Framebuffer clipped, stepped;
    for (const Segment& s : segments) {
        clipped.line(s.x0, s.y0, s.x1, s.y1, 15);
        stepped_line(stepped, s.x0, s.y0, s.x1, s.y1, 15);
        if (clipped != stepped) {
            ADD_FAILURE() << describe(s);
            return;
        }
        clipped.fill_rows(0, Framebuffer::height, 0);
        stepped.fill_rows(0, Framebuffer::height, 0);
    }
}

TEST(LineClip, SameAsSteppingOnRandomSegments) {
    std::mt19937 rng(5);
    const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Segment> segments;
    // Around the screen, so that most cross an edge or two.
    for (int n = 0; n < 20000; ++n) segments.push_back({in(-700, 1340), in(-500, 980), in(-700, 1340), in(-500, 980)});
    // Long ones with ends far away, and steep or shallow ones through corners.
    for (int n = 0; n < 300; ++n)
        segments.push_back({in(-100000, 100000), in(-100000, 100000), in(-100000, 100000), in(-100000, 100000)});
    for (int n = 0; n < 2000; ++n) {
        const int cx = in(0, 1) * 639, cy = in(0, 1) * 479;
        segments.push_back({cx + in(-3, 3), cy + in(-3000, 3000), cx + in(-3, 3), cy + in(-3000, 3000)});
        segments.push_back({cx + in(-3000, 3000), cy + in(-3, 3), cx + in(-3000, 3000), cy + in(-3, 3)});
    }
    expect_same_pixels(segments);
}

TEST(LineClip, SameAsSteppingAtTheEdgesAndTies) {
    // Exact diagonals, half-way ties in every direction, lines along and
    // just outside each edge, single points, ends on the corners.
    std::vector<Segment> segments = {
        {-10, -10, 650, 650}, {650, -10, -10, 650}, {0, 0, 639, 479},    {639, 479, 0, 0},      {-1, 0, 640, 479},
        {0, -1, 639, 480},    {5, 5, 5, 5},         {-5, -5, -5, -5},    {0, 0, 2, 1},          {2, 1, 0, 0},
        {0, 0, 1, 2},         {1, 2, 0, 0},         {-1, -1, 640, -1},   {-1, 480, 640, 480},   {-1, -1, -1, 480},
        {640, -1, 640, 480},  {639, 0, 0, 479},     {-3, 241, 642, 238}, {320, -100, 321, 600}, {-1000, 1, 1000, -1},
    };
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {1, 478}})
                segments.push_back({x, y, x + dx, y + dy});
    expect_same_pixels(segments);
}

TEST(LineClip, EndsAtTheFarthestCoordinates) {
    // Lines billions of pixels long cost their visible part: these would
    // step for seconds each, and their differences overflow an int. What
    // shows is a run of neighbouring pixels, one per column or row, never
    // farther than half a pixel across from the exact line.
    const std::vector<Segment> segments = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {2147483320, -2147482760, -2147482680, 2147483240},
        {INT_MIN, 100, INT_MAX, 300},         {-2000000000, -1500000000, 2000000000, 1500000000},
        {300, INT_MIN, 310, INT_MAX},         {INT_MIN, INT_MIN, 5, 5},
        {-32768, -32768, 32767, 32767},       {-31680, 32240, 32320, -31760},
    };
    for (const Segment& s : segments) {
        Framebuffer fb;
        fb.line(s.x0, s.y0, s.x1, s.y1, 15);
        const double ax = s.x0, ay = s.y0, bx = s.x1, by = s.y1;
        const double length = std::hypot(bx - ax, by - ay);
        const bool x_major = std::abs(bx - ax) >= std::abs(by - ay);
        int shown = 0;
        for (int y = 0; y < Framebuffer::height; ++y)
            for (int x = 0; x < Framebuffer::width; ++x) {
                if (fb.at(x, y) == 0) continue;
                ++shown;
                // Distance from the exact line, measured along the minor axis.
                const double across = std::abs((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / length;
                const double slope = x_major ? std::abs(bx - ax) / length : std::abs(by - ay) / length;
                EXPECT_LE(across / slope, 0.5 + 1e-6) << describe(s) << " at " << x << ", " << y;
            }
        // One pixel in every column (or row) where the line is well inside
        // the screen, none where it is well outside.
        int inside = 0, near = 0;
        for (int k = 0; k < (x_major ? Framebuffer::width : Framebuffer::height); ++k) {
            const double t = x_major ? (k - ax) / (bx - ax) : (k - ay) / (by - ay);
            const double other = x_major ? ay + t * (by - ay) : ax + t * (bx - ax);
            const int limit = x_major ? Framebuffer::height : Framebuffer::width;
            if (t < 0 || t > 1) continue;
            if (other > 0.5 && other < limit - 1.5) ++inside;
            if (other > -0.5 && other < limit - 0.5) ++near;
        }
        EXPECT_GT(inside, 0) << describe(s);
        EXPECT_GE(shown, inside) << describe(s);
        EXPECT_LE(shown, near + 1) << describe(s);
    }
}

}  // namespace
}  // namespace kavrin
