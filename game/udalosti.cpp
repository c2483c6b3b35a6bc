/*
 * Rolls one event a day and applies it to the company. daily_event() reseeds, then draws the event
 * into `o` and a size from 1 to 10 into `p`. The handlers take `p` from the shared state or draw a
 * number of their own, so both rolls must come before the switch.
 */
#include "game/udalosti.h"

#include "game/jazyky.h"
#include "game/texty.h"

namespace kavrin {

namespace {

enum Udalost : int {
    zaval = 1,
    zlodej = 2,
    pokles_ceny = 3,
    dar = 4,
    prekupnik = 5,
    novi_hornici = 6,
    epidemie = 7,
};

constexpr int dar_za_bod = 50;
constexpr int epidemie_od = 40;  // miners needed for an epidemic

void cave_in(Spolecnost& s, Platform& io) {
    // With 8 miners and p = 10 the toll becomes 7.
    if (s.p >= s.lide) s.p = s.lide - 1;  // one miner always survives
    s.lide -= s.p;
    io.printf(tr(io, texty::zaval), {s.p});
}

void thief(Spolecnost& s, Generator& rng, Platform& io) {
    // The draw stays below the money, so of 100 $ at most 99 go.
    s.p = rng.random(s.penize);
    io.printf(tr(io, texty::zlodej), {s.p});
    s.penize -= s.p;
}

void price_drop(Spolecnost& s, Platform& io) {
    s.surovina -= s.p;
    io.printf(tr(io, texty::pokles_ceny), {s.p});
}

void gift(Spolecnost& s, Platform& io) {
    s.i = s.p * dar_za_bod;
    s.penize += s.i;
    io.printf(tr(io, texty::dar), {s.i});
}

void food_trader(Spolecnost& s, Generator& rng, Platform& io) {
    s.i = rng.random(60) + 50;
    io.printf(tr(io, texty::prekupnik), {s.i});
    s.j = s.penize / s.i;
    io.printf(tr(io, texty::prekupnik_kolik), {s.j});
    io.scanf(s.k);
    // Asking for more than the money buys cancels the deal, where feeding() cuts the amount
    // instead.
    if (s.k <= s.j) {
        s.skladj += s.k;
        s.penize -= s.k * s.i;
    }
}

void new_miners(Spolecnost& s, Platform& io) {
    s.i = s.p / 2;
    io.printf(tr(io, texty::prichod), {s.i});
    s.lide += s.i;
}

void epidemic(Spolecnost& s, Generator& rng, Platform& io) {
    if (s.lide < epidemie_od) return;
    // No wait since the day's reseed: in the same second this repeats the
    // draw that rolled the epidemic, and the toll is 70 to 79 %.
    rng.randomize(io.time());
    // A roll of 7 means the output lay from 0.7 to under 0.8 of its range; repeated on 50 miners
    // it kills 35 to 39.
    s.i = rng.random(s.lide);
    io.printf(tr(io, texty::epidemie), {s.i});
    s.lide -= s.i;
}

}  // namespace

void daily_event(Spolecnost& s, Generator& rng, Platform& io) {
    rng.randomize(io.time());
    s.o = rng.random(10);
    s.p = rng.random(10) + 1;
    switch (s.o.value()) {
    case zaval: cave_in(s, io); break;
    case zlodej: thief(s, rng, io); break;
    case pokles_ceny: price_drop(s, io); break;
    case dar: gift(s, io); break;
    case prekupnik: food_trader(s, rng, io); break;
    case novi_hornici: new_miners(s, io); break;
    case epidemie: epidemic(s, rng, io); break;
    default: break;  // 0, 8 and 9: a quiet day
    }
}

}  // namespace kavrin
