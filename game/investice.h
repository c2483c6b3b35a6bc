#pragma once

#include "game/spolecnost.h"
#include "screen/platform.h"

namespace kavrin {

// The three investments of the menu.
void hire_miners(Spolecnost& s, Platform& io);
void buy_machines(Spolecnost& s, Platform& io);
void bribes(Spolecnost& s, Platform& io);

}  // namespace kavrin
