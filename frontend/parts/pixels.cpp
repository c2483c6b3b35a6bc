/*
 * Fits the fixed-size screen into a window area and expands its palette indices into 32-bit
 * pixels.
 */
#include "frontend/parts/pixels.h"

#include <array>
#include <cstdint>

#include "screen/palette.h"

namespace kavrin {

int whole_scale(int width, int height) {
    const int by_width = width / Framebuffer::width;
    const int by_height = height / Framebuffer::height;
    // The tighter side decides: 1920 x 1080 gives 3 by width and 2 by height, so the scale is 2.
    const int scale = by_width < by_height ? by_width : by_height;
    return scale < 1 ? 1 : scale;
}

void to_argb(const Framebuffer& fb, void* pixels, int pitch) {
    static const std::array<std::uint32_t, 16> argb = [] {
        std::array<std::uint32_t, 16> t{};
        for (std::size_t c = 0; c < t.size(); ++c)
            t[c] = 0xFF000000u | static_cast<std::uint32_t>(palette[c].r) << 16 |
                   static_cast<std::uint32_t>(palette[c].g) << 8 | palette[c].b;
        return t;
    }();
    const std::uint8_t* in = fb.data();
    auto* row = static_cast<unsigned char*>(pixels);
    // The output advances by pitch bytes, which may include padding after the 2560 bytes of
    // pixels; the input rows are packed.
    for (int y = 0; y < Framebuffer::height; ++y, row += pitch, in += Framebuffer::width) {
        auto* out = reinterpret_cast<std::uint32_t*>(row);
        for (int x = 0; x < Framebuffer::width; ++x) out[x] = argb[in[x] & 0x0Fu];
    }
}

}  // namespace kavrin
