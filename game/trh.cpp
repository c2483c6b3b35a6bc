#include "game/trh.h"

#include "game/jazyky.h"
#include "game/texty.h"

namespace kavrin {

void price_drift(Spolecnost& s, Generator& rng) {
    s.k = rng.random(3);
    s.z = rng.random(2);
    if (s.z == 0) s.surovina += s.k;
    if (s.z == 1) s.surovina -= s.k;
    s.k = rng.random(4);
    s.z = rng.random(2);
    if (s.z == 0) s.jidlo += s.k;
    if (s.z == 1) s.jidlo -= s.k;
}

void mining(Spolecnost& s) {
    s.i = s.lide / 10 * s.tech;  // each full ten miners dig `tech` t more
    s.sklads = s.sklads + s.lide + s.i;
}

// The whole stock counts, so ore left unsold is counted again every day.
void ore_tally(Spolecnost& s) { s.sur += s.sklads; }

void ore_sale(Spolecnost& s, Platform& io) {
    io.printf(tr(io, texty::prodej));
    io.scanf(s.k);
    if (s.k > s.sklads) s.k = s.sklads;
    s.penize += s.k * s.surovina;
    s.sklads -= s.k;
}

}  // namespace kavrin
