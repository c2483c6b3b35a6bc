#pragma once

#include "screen/screen.h"

namespace kavrin {

// The largest whole-number scale at which the 640 x 480 screen fits an area
// of the given size; at least 1, so that a tiny area still shows the screen.
int whole_scale(int width, int height);

// The palette indices of the screen as 0xAARRGGBB pixels; `pitch` is the
// distance between rows in bytes. Rows start on 32-bit boundaries, as they do
// in every texture SDL locks and every canvas's image data.
void to_argb(const Framebuffer& fb, void* pixels, int pitch);

}  // namespace kavrin
