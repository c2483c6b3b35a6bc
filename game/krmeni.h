#pragma once

#include "game/spolecnost.h"
#include "screen/platform.h"

namespace kavrin {

// The player buys food; every miner eats one piece and those without leave.
void feeding(Spolecnost& s, Platform& io);

}  // namespace kavrin
