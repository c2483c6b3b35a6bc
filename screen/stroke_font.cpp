#include "screen/stroke_font.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "screen/console_font.h"
#include "screen/game_file.h"

namespace kavrin {

namespace {

constexpr std::size_t header_size = 15;
constexpr std::size_t file_limit = 1 << 20;  // far above any font of ours
constexpr int smallest_size = 1;
constexpr int largest_size = 10;

// Reads the little-endian fields of the font file, remembering when it ran
// past the end instead of failing at every call.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    int u8() {
        if (pos_ >= bytes_.size()) {
            short_ = true;
            return 0;
        }
        return static_cast<unsigned char>(bytes_[pos_++]);
    }
    int u16() {
        const int lo = u8();
        return lo | u8() << 8;
    }
    int i16() {
        const int v = u16();
        return v >= 0x8000 ? v - 0x10000 : v;
    }
    bool ok() const { return !short_; }
    bool at_end() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool short_ = false;
};

int clamped_size(int size) { return std::clamp(size, smallest_size, largest_size); }

// File units to pixels at a size: size 1 gives 0.6 pixels per design unit,
// each size 0.35 more, so that 3 is 1.3 and 5 is 2.0. Rounds half up, also
// for negative values, so that a glyph looks the same wherever it stands.
int to_pixels(int value, int size, int units) {
    const long mul = 7L * clamped_size(size) + 5;
    const long div = 20L * units;
    const long twice = 2L * value * mul + div;
    const long q = twice / (2 * div);
    return static_cast<int>(twice % (2 * div) < 0 ? q - 1 : q);
}

int advance_of(const StrokeFont& font, unsigned char byte) {
    if (const StrokeFont::Glyph* g = font.glyph(byte)) return g->advance;
    if (const StrokeFont::Glyph* space = font.glyph(' ')) return space->advance;
    return 0;
}

}  // namespace

std::optional<StrokeFont> StrokeFont::parse(std::string_view bytes) {
    if (bytes.size() < header_size || bytes.substr(0, stroke_font_magic.size()) != stroke_font_magic)
        return std::nullopt;
    Reader in(bytes.substr(stroke_font_magic.size()));
    StrokeFont font;
    const int count = in.u16();
    font.units_ = in.u8();
    font.ascent_ = in.u16();
    font.descent_ = in.u16();
    if (count < 1 || count > 256 || font.units_ == 0) return std::nullopt;
    for (int i = 0; i < count; ++i) {
        const auto code = static_cast<unsigned char>(in.u8());
        Glyph g;
        g.advance = in.u16();
        // Each vector is allocated once, at its size: a font has thousands of
        // points, and growing vectors one point at a time is most of the
        // parse (in the browser, where every allocation here is a call that
        // could throw, more so).
        const int strokes = in.u8();
        g.strokes.reserve(static_cast<std::size_t>(strokes));
        for (int s = 0; s < strokes && in.ok(); ++s) {
            const int points = in.u8();
            if (points == 0) return std::nullopt;
            std::vector<Point>& stroke = g.strokes.emplace_back();
            stroke.reserve(static_cast<std::size_t>(points));
            for (int p = 0; p < points && in.ok(); ++p) {
                const int x = in.i16();
                stroke.push_back(Point{x, in.i16()});
            }
        }
        if (!in.ok() || font.present_[code]) return std::nullopt;
        font.present_[code] = true;
        font.glyphs_[code] = std::move(g);
    }
    if (!in.at_end()) return std::nullopt;
    return font;
}

std::optional<StrokeFont> StrokeFont::load(const std::filesystem::path& file) {
    const FilePtr f = open_game_file(file);
    if (!f) return std::nullopt;
    // Read by the file's size; one byte past the limit tells a file that is
    // too big, however it grew.
    struct stat st {};
    std::string bytes;
    if (fstat(fileno(f.get()), &st) == 0 && st.st_size > 0)
        bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), file_limit) + 1);
    char buffer[4096];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, n);
        if (bytes.size() > file_limit) return std::nullopt;
        if (n < sizeof buffer) break;
    }
    if (std::ferror(f.get())) return std::nullopt;
    return parse(bytes);
}

TextBox text_box(const StrokeFont* font, std::string_view text, const TextStyle& style) {
    TextBox box;
    if (font) {
        int advance = 0;
        for (char c : text) advance += advance_of(*font, static_cast<unsigned char>(c));
        box.width = to_pixels(advance, style.size, font->units());
        box.height = to_pixels(font->ascent(), style.size, font->units());
    } else {
        box.width = static_cast<int>(text.size()) * cell_width;
        box.height = cell_height;
    }
    switch (style.horizontal) {
    case 1: box.left = -box.width / 2; break;
    case 2: box.left = -box.width; break;
    default: box.left = 0; break;
    }
    switch (style.vertical) {
    case 0: box.top = -box.height; break;
    case 1: box.top = -box.height / 2; break;
    default: box.top = 0; break;
    }
    return box;
}

PixelRect draw_text(Framebuffer& fb, const StrokeFont* font, int x, int y, std::string_view text, std::uint8_t colour,
                    const TextStyle& style) {
    const TextBox box = text_box(font, text, style);
    const int left = x + box.left;
    const int top = y + box.top;
    // What the strokes reach, cut at the screen's edges at the end.
    PixelRect ink{Framebuffer::width, Framebuffer::height, 0, 0};
    const auto reach = [&](int x0, int y0, int x1, int y1) {
        ink.left = std::min(ink.left, std::min(x0, x1));
        ink.top = std::min(ink.top, std::min(y0, y1));
        ink.right = std::max(ink.right, std::max(x0, x1) + 1);
        ink.bottom = std::max(ink.bottom, std::max(y0, y1) + 1);
    };
    const auto on_screen = [&] {
        ink.left = std::max(ink.left, 0);
        ink.top = std::max(ink.top, 0);
        ink.right = std::min(ink.right, Framebuffer::width);
        ink.bottom = std::min(ink.bottom, Framebuffer::height);
        return ink.empty() ? PixelRect{} : ink;
    };
    if (!font) {
        for (std::size_t i = 0; i < text.size(); ++i)
            draw_glyph(fb, left + static_cast<int>(i) * cell_width, top, static_cast<unsigned char>(text[i]), colour);
        if (!text.empty())
            reach(left, top, left + static_cast<int>(text.size()) * cell_width - 1, top + cell_height - 1);
        return on_screen();
    }
    // Every point is placed from the text's start in file units, so that
    // rounding never adds up along the line.
    const int baseline = top + box.height;
    const auto px = [&](int units) { return to_pixels(units, style.size, font->units()); };
    int pen = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (const StrokeFont::Glyph* g = font->glyph(byte)) {
            for (const std::vector<StrokeFont::Point>& stroke : g->strokes) {
                int x0 = left + px(pen + stroke.front().x);
                int y0 = baseline + px(stroke.front().y);
                if (stroke.size() == 1) {
                    fb.set(x0, y0, colour);
                    reach(x0, y0, x0, y0);
                }
                for (std::size_t k = 1; k < stroke.size(); ++k) {
                    const int x1 = left + px(pen + stroke[k].x);
                    const int y1 = baseline + px(stroke[k].y);
                    fb.line(x0, y0, x1, y1, colour);
                    reach(x0, y0, x1, y1);
                    x0 = x1;
                    y0 = y1;
                }
            }
        }
        pen += advance_of(*font, byte);
    }
    return on_screen();
}

}  // namespace kavrin
