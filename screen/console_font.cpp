#include "screen/console_font.h"

#include <array>
#include <bit>
#include <cstring>

#include "console_font_table.inc"

namespace kavrin {

namespace {

// For each glyph row, a byte per pixel in memory order: 0xFF where the pixel
// is set (the most significant bit is the leftmost pixel).
constexpr std::array<std::uint64_t, 256> row_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned x = 0; x < 8; ++x)
            if (bits & (0x80u >> x)) {
                const unsigned shift = std::endian::native == std::endian::little ? 8 * x : 8 * (7 - x);
                masks[bits] |= std::uint64_t{0xFF} << shift;
            }
    return masks;
}();

}  // namespace

std::span<const std::uint8_t, cell_height> console_glyph(unsigned char byte) {
    return std::span<const std::uint8_t, cell_height>(kConsoleFont[byte], cell_height);
}

void draw_cell(Framebuffer& fb, int column, int row, unsigned char byte, std::uint8_t fg, std::uint8_t bg) {
    // Cells always lie inside the screen, so a glyph row is written whole:
    // eight pixels at once, each byte of the row's mask choosing the
    // foreground or the background.
    const int left = column * cell_width;
    const int top = row * cell_height;
    const auto glyph = console_glyph(byte);
    const std::uint64_t fg8 = 0x0101010101010101u * fg;
    const std::uint64_t bg8 = 0x0101010101010101u * bg;
    for (int y = 0; y < cell_height; ++y) {
        const std::uint64_t mask = row_masks[glyph[static_cast<std::size_t>(y)]];
        const std::uint64_t pixels = (fg8 & mask) | (bg8 & ~mask);
        std::memcpy(fb.row(top + y) + left, &pixels, sizeof pixels);
    }
    fb.touch(left, left + cell_width, top, top + cell_height);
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
