#include "game/investice.h"

#include "game/jazyky.h"
#include "game/texty.h"
#include "game/vtipy.h"

namespace kavrin {

namespace {
constexpr int cena_hornika = 200;
constexpr int skryte_mnozstvi = 4862;  // hired without payment and without a joke
constexpr int den_bez_vtipu = 100;
constexpr int vtip_od = 2;               // smallest hire that tells a joke
constexpr int pozadavek_za_stroj = 500;  // per level: what the test asks
constexpr int cena_stroje = 350;         // what a machine really costs, at every level
constexpr int cena_uplatku = 400;
}  // namespace

void hire_miners(Spolecnost& s, Platform& io) {
    s.i = s.penize / cena_hornika;
    io.printf(tr(io, texty::muzes_horniku), {s.i});
    io.printf(tr(io, texty::kolik_horniku));
    io.scanf(s.k);
    if (s.k * cena_hornika > s.penize) {
        buy_machines(s, io);  // a refused hire goes on as the machine purchase
        return;
    }
    s.lide += s.k;
    if (s.k == skryte_mnozstvi) return;
    s.penize -= s.k * cena_hornika;
    if (s.kolo == den_bez_vtipu) return;
    if (s.k >= vtip_od) tell_joke(s, io);
}

void buy_machines(Spolecnost& s, Platform& io) {
    io.printf(tr(io, texty::technologie));
    io.printf(tr(io, texty::technologie_cara));
    s.i = s.penize / ((s.tech + 1) * pozadavek_za_stroj);
    io.printf(tr(io, texty::tvuj_level), {s.tech});
    io.printf(tr(io, texty::stroje), {s.i});
    io.scanf(s.i);
    if (s.i * pozadavek_za_stroj * (s.tech + 1) <= s.penize) {
        s.penize -= s.i * cena_stroje;
        s.tech += s.i;
    }
}

void bribes(Spolecnost& s, Platform& io) {
    s.i = s.penize / cena_uplatku;
    io.printf(tr(io, texty::kontakty));
    io.printf(tr(io, texty::uplatek), {s.i});
    io.scanf(s.i);
    if (s.i * cena_uplatku <= s.penize) {
        s.penize -= s.i * cena_uplatku;
        s.surovina += s.i;
    }
}

}  // namespace kavrin
