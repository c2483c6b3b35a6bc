#pragma once

#include <cstdint>

#include "game/spolecnost.h"
#include "screen/platform.h"

namespace kavrin {

// The new miners tell the next joke of the joke file.
void tell_joke(Spolecnost& s, Platform& io);

// Which joke the counter `drn` tells in a file of `jokes` jokes (at least
// one): ((drn - 1) mod jokes) + 1, so that the tellings start over after the
// last joke, also when the counter has wrapped. A file may hold more jokes
// than any int can count.
std::uint64_t joke_to_tell(Int16 drn, std::uint64_t jokes);

}  // namespace kavrin
