#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace kavrin {

inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

// Draws one console character cell; column and row are 0-based. The whole
// cell is painted, so a character replaces whatever the cell showed.
void draw_cell(Framebuffer& fb, int column, int row, unsigned char byte, std::uint8_t fg, std::uint8_t bg);

}  // namespace kavrin
