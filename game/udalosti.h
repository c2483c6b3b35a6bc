#pragma once

#include "game/spolecnost.h"
#include "random/generator.h"
#include "screen/platform.h"

namespace kavrin {

// The day's random event, drawn after a reseed from the clock.
void daily_event(Spolecnost& s, Generator& rng, Platform& io);

}  // namespace kavrin
