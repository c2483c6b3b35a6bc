#pragma once

#include "game/spolecnost.h"
#include "screen/platform.h"

namespace kavrin {

// The new miners tell the next joke of the joke file.
void tell_joke(Spolecnost& s, Platform& io);

}  // namespace kavrin
