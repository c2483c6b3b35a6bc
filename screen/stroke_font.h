#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace kavrin {

inline constexpr std::string_view stroke_font_file_name = "TRIP.CHR";

// The font file's first bytes and the resolution of its coordinates; the
// whole format is described in tools/hershey_trip.cpp, which writes it.
inline constexpr std::string_view stroke_font_magic{"KAVTRIP\x01", 8};
inline constexpr int stroke_font_units = 4;  // file units per design unit

// The stroked triplex font, loaded from its file in the game folder.
class StrokeFont {
public:
    struct Point {
        int x = 0;  // file units rightwards from the pen position
        int y = 0;  // file units downwards from the baseline
    };
    struct Glyph {
        int advance = 0;  // file units
        std::vector<std::vector<Point>> strokes;
    };

    // Nothing when the file is missing, unreadable, empty or not a font of ours.
    static std::optional<StrokeFont> load(const std::filesystem::path& file);
    static std::optional<StrokeFont> parse(std::string_view bytes);

    // The glyph of a code page 852 byte, or null when the font has none.
    const Glyph* glyph(unsigned char byte) const { return present_[byte] ? &glyphs_[byte] : nullptr; }
    int units() const { return units_; }
    int ascent() const { return ascent_; }    // capitals above the baseline, file units
    int descent() const { return descent_; }  // descenders below it, file units

private:
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 256> present_{};
    int units_ = stroke_font_units;
    int ascent_ = 0;
    int descent_ = 0;
};

// Texts are drawn in `font`, the stroked font or, when it is null, the bitmap
// font; the style's own font number is the game's choice that picked it.
// Only the style's size and justification count here.

// The box a text covers when drawn at the origin: `left` and `top` are the
// offsets of its top-left corner from the point given to draw_text. For the
// stroked font the box runs from the cap height to the baseline (accents and
// descenders reach out of it); for the bitmap font it is the row of 8 x 16
// cells.
struct TextBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
TextBox text_box(const StrokeFont* font, std::string_view text, const TextStyle& style);

// Draws a code page 852 text at (x, y), lines one pixel wide, cut at the
// screen's edges. Sizes 1 to 10 make larger letters; sizes out of that range
// count as the nearest. Without a stroked font the text is drawn in the
// bitmap font at size 1. Gives the box of the pixels it may have set.
PixelRect draw_text(Framebuffer& fb, const StrokeFont* font, int x, int y, std::string_view text, std::uint8_t colour,
                    const TextStyle& style);

}  // namespace kavrin
