#pragma once

#include "game/spolecnost.h"
#include "screen/platform.h"

namespace kavrin {

// The summary of a lost game and the closing caption; leaves graphics mode.
void game_over(Spolecnost& s, Platform& io);

}  // namespace kavrin
