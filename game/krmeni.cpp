/*
 * Sells food up to what the money buys, then feeds the miners from the stock and sends away those
 * it cannot cover.
 */
#include "game/krmeni.h"

#include "game/jazyky.h"
#include "game/texty.h"

namespace kavrin {

namespace {
constexpr int pauza_po_odchodu = 1000;  // ms
}

void feeding(Spolecnost& s, Platform& io) {
    s.k = s.penize / s.jidlo;
    io.printf(tr(io, texty::mas), {s.penize});
    io.printf(tr(io, texty::vyjde), {s.k});
    io.printf(tr(io, texty::kolik_jidla));
    io.scanf(s.z);
    if (s.z * s.jidlo > s.penize) s.z = s.penize / s.jidlo;
    s.skladj += s.z;
    s.penize -= s.z * s.jidlo;
    if (s.skladj < s.lide) {
        s.k = s.lide - s.skladj;
        io.printf(tr(io, texty::odeslo), {s.k});
        // The miners must be reduced first: with 12 of them and 9 pieces, 3 leave, the other 9 eat
        // and the stock ends at 0.
        s.lide -= s.k;
        s.skladj -= s.lide;
        io.delay(pauza_po_odchodu);
    } else {
        s.skladj -= s.lide;
    }
}

}  // namespace kavrin
