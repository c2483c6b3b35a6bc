#pragma once

#include <cstdint>
#include <span>

#include "screen/screen.h"

namespace kavrin {

inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

// The console glyph of a code page 852 byte: 16 rows, top first, each row a
// byte whose most significant bit is the leftmost pixel.
std::span<const std::uint8_t, cell_height> console_glyph(unsigned char byte);

// Draws one console character cell; column and row are 0-based and lie on
// the screen (80 x 30). The whole cell is painted, so a character replaces
// whatever the cell showed.
void draw_cell(Framebuffer& fb, int column, int row, unsigned char byte, std::uint8_t fg, std::uint8_t bg);

// Draws only the set pixels of a console glyph with its top left at (x, y),
// cut at the screen's edges: the bitmap font of graphics text.
void draw_glyph(Framebuffer& fb, int x, int y, unsigned char byte, std::uint8_t fg);

}  // namespace kavrin
