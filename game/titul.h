#pragma once

#include "screen/platform.h"

namespace kavrin {

// The title screen, then the welcome, the credits and the introduction file
// shown line by line at one place, like a ticker.
void title_and_introduction(Platform& io);

}  // namespace kavrin
