#pragma once

#include "game/spolecnost.h"
#include "random/generator.h"
#include "screen/platform.h"

namespace kavrin {

// The market and the mine: the day's price drift, mining, the ore tally and
// the player's sale of ore.
void price_drift(Spolecnost& s, Generator& rng);
void mining(Spolecnost& s);
void ore_tally(Spolecnost& s);
void ore_sale(Spolecnost& s, Platform& io);

}  // namespace kavrin
