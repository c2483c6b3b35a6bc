#include "screen/console_font.h"

#include "console_font_table.inc"

namespace kavrin {

std::span<const std::uint8_t, cell_height> console_glyph(unsigned char byte) {
    return std::span<const std::uint8_t, cell_height>(kConsoleFont[byte], cell_height);
}

void draw_cell(Framebuffer& fb, int column, int row, unsigned char byte, std::uint8_t fg, std::uint8_t bg) {
    // Cells always lie inside the screen, so a glyph row is written whole.
    const int left = column * cell_width;
    const int top = row * cell_height;
    const auto glyph = console_glyph(byte);
    for (int y = 0; y < cell_height; ++y) {
        const unsigned bits = glyph[static_cast<std::size_t>(y)];
        std::uint8_t* out = fb.row(top + y) + left;
        for (int x = 0; x < cell_width; ++x) out[x] = (bits & (0x80u >> x)) ? fg : bg;
    }
    fb.touch(top, top + cell_height);
}

void draw_glyph(Framebuffer& fb, int x, int y, unsigned char byte, std::uint8_t fg) {
    const auto glyph = console_glyph(byte);
    for (int dy = 0; dy < cell_height; ++dy) {
        const unsigned bits = glyph[static_cast<std::size_t>(dy)];
        for (int dx = 0; dx < cell_width; ++dx)
            if (bits & (0x80u >> dx)) fb.set(x + dx, y + dy, fg);
    }
}

}  // namespace kavrin
