#include "screen/stroke_font.h"

namespace kavrin {

std::optional<StrokeFont> StrokeFont::load(const std::filesystem::path& file) {
    (void)file;
    return std::nullopt;
}

void draw_text(Framebuffer& fb, const StrokeFont* font, int x, int y, std::string_view text, const TextStyle& style) {
    (void)fb;
    (void)font;
    (void)x;
    (void)y;
    (void)text;
    (void)style;
}

}  // namespace kavrin
