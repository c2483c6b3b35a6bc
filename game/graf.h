#pragma once

#include "game/spolecnost.h"
#include "screen/platform.h"

namespace kavrin {

// The chart of every day so far: food price, ore price and miners, then a key.
void history_chart(Spolecnost& s, Platform& io);

}  // namespace kavrin
