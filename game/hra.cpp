#include "game/hra.h"

#include "game/graf.h"
#include "game/investice.h"
#include "game/jazyky.h"
#include "game/konec.h"
#include "game/krmeni.h"
#include "game/spolecnost.h"
#include "game/texty.h"
#include "game/titul.h"
#include "game/trh.h"
#include "game/udalosti.h"
#include "random/generator.h"

namespace kavrin {

namespace {

enum Volba : int {
    horniky = 1,
    technologie = 2,
    uplatky = 3,
    konec = 10,
};

void daily_report(const Spolecnost& s, Platform& io) {
    io.printf(tr(io, texty::hlavicka));
    io.printf(tr(io, texty::den), {s.kolo});
    io.printf(tr(io, texty::penize), {s.penize});
    io.printf(tr(io, texty::hornici), {s.lide});
    io.printf(tr(io, texty::level), {s.tech});
    io.printf(tr(io, texty::sklad), {s.sklads, s.skladj});
    io.printf(tr(io, texty::ceny), {s.surovina, s.jidlo});
}

void menu(Spolecnost& s, Platform& io) {
    io.printf(tr(io, texty::menu));
    io.printf(tr(io, texty::menu_konec));
    io.scanf(s.volba);
    switch (s.volba.value()) {
    case horniky: hire_miners(s, io); break;
    case technologie: buy_machines(s, io); break;
    case uplatky: bribes(s, io); break;
    case konec: io.exit(0);
    default: break;  // any other answer buys nothing
    }
}

void record(std::vector<Int16>& history, int day, Int16 value) {
    const auto index = static_cast<std::size_t>(day);
    if (history.size() <= index) history.resize(index + 1);
    history[index] = value;
}

void history_record(Spolecnost& s) {
    const int day = s.kolo.value();
    if (day <= 0) return;  // a day number that wrapped has no place in the history
    record(s.jido, day, s.jidlo);
    record(s.lido, day, s.lide);
    record(s.suro, day, s.surovina);
}

// A failed graphics start-up ends with status 1 even when its key never
// comes: the input ending early is no reason to report success.
[[noreturn]] void halt(int errorcode, Platform& io) {
    try {
        const std::string message = Platform::grapherrormsg(errorcode);
        io.printf(texty::graphics_error, {message});
        io.printf(texty::press_to_halt);
        io.getch();
    } catch (const ProgramExit& e) {
        if (e.status != 0) throw;  // an output that failed has a status of its own
    }
    io.exit(1);
}

void day_loop(Spolecnost& s, Generator& rng, Platform& io) {
    for (;;) {
        io.textcolor(colour::black);
        price_drift(s, rng);
        io.clrscr();
        s.kolo += 1;
        io.day_began(s.kolo);
        mining(s);
        daily_report(s, io);
        ore_tally(s);
        ore_sale(s, io);
        daily_event(s, rng, io);
        feeding(s, io);
        if (s.lide <= 0) return;  // nobody left after feeding: the game is over
        menu(s, io);
        history_record(s);
        history_chart(s, io);
    }
}

}  // namespace

int play(Platform& io) {
    try {
        int gdriver = 0;
        int gmode = 0;
        io.initgraph(gdriver, gmode);
        const int errorcode = io.graphresult();
        if (errorcode != 0) halt(errorcode, io);
        title_and_introduction(io);
        Spolecnost s;
        Generator rng;
        day_loop(s, rng, io);
        game_over(s, io);
    } catch (const ProgramExit& e) {
        io.closegraph();
        return e.status;
    }
    return 0;
}

}  // namespace kavrin
