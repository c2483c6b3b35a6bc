#include "screen/graf.h"

#include "game/texty.h"

namespace kavrin {

namespace {

constexpr int baseline = 50;
constexpr int day_width = 6;
constexpr int legend_x = 300;

Int16 entry(const std::vector<Int16>& history, int day) {
    return static_cast<std::size_t>(day) < history.size() ? history[static_cast<std::size_t>(day)] : Int16(0);
}

void bar(Platform& io, int c, Int16 x, Int16 value) {
    io.setcolor(c);
    io.moveto(x.value(), baseline);
    io.lineto(x.value(), (Int16(baseline) + value).value());
}

}  // namespace

void history_chart(Spolecnost& s, Platform& io) {
    io.cleardevice();
    // The day index counts in a wide integer so that the loop ends even when
    // the day number stands at the 16-bit limit; the x positions wrap.
    const int days = s.kolo.value();
    for (int d = 1; d <= days; ++d) {
        const Int16 x = Int16(day_width) * Int16(d);
        bar(io, colour::green, x, entry(s.jido, d));
        bar(io, colour::light_blue, x + 2, entry(s.suro, d));
        bar(io, colour::white, x + 4, entry(s.lido, d));
    }
    s.i = s.kolo + 1;
    io.settextstyle(1, 0, 1);
    io.settextjustify(1, 1);
    io.setcolor(colour::green);
    io.outtextxy(legend_x, 200, texty::legenda_jidlo);
    io.setcolor(colour::light_blue);
    io.outtextxy(legend_x, 250, texty::legenda_suroviny);
    io.setcolor(colour::white);
    io.outtextxy(legend_x, 300, texty::legenda_hornici);
    io.getch();
}

}  // namespace kavrin
