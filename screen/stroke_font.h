#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "screen/screen.h"

namespace kavrin {

inline constexpr std::string_view stroke_font_file_name = "TRIP.CHR";

// The stroked triplex font, loaded from its file in the game folder.
class StrokeFont {
public:
    static std::optional<StrokeFont> load(const std::filesystem::path& file);
};

struct TextStyle {
    std::uint8_t colour = colour::white;
    int size = 1;
    int horizontal = 0;  // 0 left, 1 centre, 2 right of the point
    int vertical = 2;    // 0 bottom, 1 centre, 2 top at the point
};

// Draws a code page 852 text at (x, y). Without a stroked font the text is
// drawn in the bitmap font at size 1.
void draw_text(Framebuffer& fb, const StrokeFont* font, int x, int y, std::string_view text, const TextStyle& style);

}  // namespace kavrin
