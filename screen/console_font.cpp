#include "screen/console_font.h"

namespace kavrin {

void draw_cell(Framebuffer& fb, int column, int row, unsigned char byte, std::uint8_t fg, std::uint8_t bg) {
    (void)byte;
    (void)fg;
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x) fb.set(column * cell_width + x, row * cell_height + y, bg);
}

}  // namespace kavrin
