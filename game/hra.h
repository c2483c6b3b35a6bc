#pragma once

#include "screen/platform.h"

namespace kavrin {

// The whole game on one platform, from graphics start-up to the end; returns
// the exit status. Every game starts afresh: nothing is shared between calls.
int play(Platform& io);

}  // namespace kavrin
