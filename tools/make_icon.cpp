// Draws the game's icon at one size, as an RGBA PNG:
//
//   make_icon <TRIP.CHR> <size> <icon.png>
//
// The icon is a small piece of the game's own screen: on black, the history
// chart's bars hang from their baseline in the chart's colours (food price
// green, ore price light blue, miners white), and over them stands the
// title's "K" in the stroked triplex font, drawn from the strokes of the
// game's TRIP.CHR. The strokes are drawn with a pen that grows with the icon
// and smoothed by sampling every pixel 4 x 4 times, so that the small sizes
// stay legible; the colours are those of the game's palette.
//
// Without the font, or without a "K" in it, nothing is written and the tool
// fails, so a broken font cannot slip into the package as a blank icon.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "screen/palette.h"
#include "screen/screen.h"
#include "screen/stroke_font.h"

namespace {

constexpr int samples = 4;  // per pixel and axis
constexpr std::uint8_t dark_grey = 8;

struct Colour {
    double r = 0, g = 0, b = 0, a = 0;  // premultiplied, 0 to 1
};

Colour opaque(std::uint8_t index) {
    const kavrin::Rgb& c = kavrin::palette[index];
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0};
}

// The icon drawn at `samples` times its size; shapes are given in units of
// the icon's own size (0 to 1 across), so that every size shows the same.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), side_(size * samples), cells_(static_cast<std::size_t>(side_ * side_)) {}

    // A square with rounded corners over the whole icon, inset by `inset`.
    void rounded_square(double inset, double radius, const Colour& c) {
        for (int y = 0; y < side_; ++y)
            for (int x = 0; x < side_; ++x) {
                const double px = (x + 0.5) / side_, py = (y + 0.5) / side_;
                const double lo = inset + radius, hi = 1 - inset - radius;
                const double dx = std::max({lo - px, 0.0, px - hi});
                const double dy = std::max({lo - py, 0.0, py - hi});
                if (px >= inset && px <= 1 - inset && py >= inset && py <= 1 - inset &&
                    dx * dx + dy * dy <= radius * radius)
                    at(x, y) = c;
            }
    }

    // A line with round ends, `width` across.
    void line(double x0, double y0, double x1, double y1, double width, const Colour& c) {
        const double r = std::max(width, 1.2 / size_) / 2;  // never thinner than about a pixel
        const int left = std::max(0, static_cast<int>((std::min(x0, x1) - r) * side_));
        const int right = std::min(side_ - 1, static_cast<int>((std::max(x0, x1) + r) * side_) + 1);
        const int top = std::max(0, static_cast<int>((std::min(y0, y1) - r) * side_));
        const int bottom = std::min(side_ - 1, static_cast<int>((std::max(y0, y1) + r) * side_) + 1);
        const double vx = x1 - x0, vy = y1 - y0, length2 = vx * vx + vy * vy;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const double px = (x + 0.5) / side_ - x0, py = (y + 0.5) / side_ - y0;
                const double t = length2 > 0 ? std::clamp((px * vx + py * vy) / length2, 0.0, 1.0) : 0.0;
                const double dx = px - t * vx, dy = py - t * vy;
                if (dx * dx + dy * dy <= r * r) at(x, y) = c;
            }
    }

    // Averages each pixel's samples into 8-bit RGBA, alpha not premultiplied.
    std::vector<png_byte> rgba() const {
        std::vector<png_byte> out(static_cast<std::size_t>(size_ * size_ * 4));
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                Colour sum;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx) {
                        const Colour& c =
                            cells_[static_cast<std::size_t>((y * samples + sy) * side_ + x * samples + sx)];
                        sum.r += c.r;
                        sum.g += c.g;
                        sum.b += c.b;
                        sum.a += c.a;
                    }
                png_byte* p = &out[static_cast<std::size_t>((y * size_ + x) * 4)];
                const auto byte = [](double v) {
                    return static_cast<png_byte>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
                };
                p[0] = sum.a > 0 ? byte(sum.r / sum.a) : 0;
                p[1] = sum.a > 0 ? byte(sum.g / sum.a) : 0;
                p[2] = sum.a > 0 ? byte(sum.b / sum.a) : 0;
                p[3] = byte(sum.a / (samples * samples));
            }
        return out;
    }

private:
    Colour& at(int x, int y) { return cells_[static_cast<std::size_t>(y * side_ + x)]; }

    int size_;
    int side_;
    std::vector<Colour> cells_;
};

// The chart's bars for four days, in the order and colours the chart draws
// them, hanging from a baseline near the top.
void chart(Canvas& canvas) {
    constexpr double baseline = 0.16, left = 0.2, day = 0.16, gap = 0.045, pen = 0.03;
    constexpr double lengths[4][3] = {{0.20, 0.33, 0.12}, {0.26, 0.27, 0.18}, {0.22, 0.36, 0.25}, {0.30, 0.30, 0.34}};
    constexpr std::uint8_t colours[3] = {kavrin::colour::green, kavrin::colour::light_blue, kavrin::colour::white};
    for (int d = 0; d < 4; ++d)
        for (int bar = 0; bar < 3; ++bar) {
            const double x = left + d * day + bar * gap;
            canvas.line(x, baseline, x, baseline + lengths[d][bar], pen, opaque(colours[bar]));
        }
}

// The glyph's strokes fitted into the lower part of the icon, centred.
void letter(Canvas& canvas, const kavrin::StrokeFont::Glyph& glyph) {
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    bool first = true;
    for (const auto& stroke : glyph.strokes)
        for (const kavrin::StrokeFont::Point& p : stroke) {
            min_x = first ? p.x : std::min(min_x, p.x);
            max_x = first ? p.x : std::max(max_x, p.x);
            min_y = first ? p.y : std::min(min_y, p.y);
            max_y = first ? p.y : std::max(max_y, p.y);
            first = false;
        }
    const double box = 0.6;  // the letter's height and at most its width, of the icon
    const double scale = box / std::max({max_x - min_x, max_y - min_y, 1});
    const double x0 = 0.5 - (max_x - min_x) * scale / 2, y0 = 0.3;
    const auto x = [&](const kavrin::StrokeFont::Point& p) { return x0 + (p.x - min_x) * scale; };
    const auto y = [&](const kavrin::StrokeFont::Point& p) { return y0 + (p.y - min_y) * scale; };
    // A black outline first, so that the letter stands out from the bars.
    for (const double width : {0.11, 0.05}) {
        const Colour c = width > 0.1 ? opaque(kavrin::colour::black) : opaque(kavrin::colour::yellow);
        for (const auto& stroke : glyph.strokes) {
            if (stroke.size() == 1) canvas.line(x(stroke[0]), y(stroke[0]), x(stroke[0]), y(stroke[0]), width, c);
            for (std::size_t i = 1; i < stroke.size(); ++i)
                canvas.line(x(stroke[i - 1]), y(stroke[i - 1]), x(stroke[i]), y(stroke[i]), width, c);
        }
    }
}

bool write(const std::filesystem::path& path, int size, const std::vector<png_byte>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    if (!ok) std::fprintf(stderr, "make_icon: %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return ok != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon TRIP.CHR SIZE ICON.png\n");
        return 2;
    }
    const std::optional<kavrin::StrokeFont> font = kavrin::StrokeFont::load(argv[1]);
    const kavrin::StrokeFont::Glyph* k = font ? font->glyph('K') : nullptr;
    if (k == nullptr || k->strokes.empty()) {
        std::fprintf(stderr, "make_icon: %s: no stroked font with a \"K\"\n", argv[1]);
        return 1;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || size < 8 || size > 1024) {
        std::fprintf(stderr, "make_icon: size %s: give 8 to 1024 pixels\n", argv[2]);
        return 2;
    }
    Canvas canvas(static_cast<int>(size));
    canvas.rounded_square(0.02, 0.12, opaque(dark_grey));
    canvas.rounded_square(0.05, 0.09, opaque(kavrin::colour::black));
    chart(canvas);
    letter(canvas, *k);
    if (!write(argv[3], static_cast<int>(size), canvas.rgba())) {
        std::error_code ec;
        std::filesystem::remove(argv[3], ec);
        return 1;
    }
    return 0;
}
