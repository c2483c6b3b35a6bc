#include "game/graf.h"

#include <algorithm>

#include "game/jazyky.h"
#include "game/texty.h"

namespace kavrin {

namespace {

constexpr int baseline = 50;
constexpr int day_width = 6;
constexpr int legend_x = 300;
constexpr int screen_width = 640;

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
    // The x positions wrap at 16 bits, so only the days whose first line
    // falls in [-4, 640) modulo 65536 can show anything; they are drawn in
    // the order of the days, as every day would be, and the rest is skipped.
    // The day index counts in a wide integer so that the loop ends even when
    // the day number stands at the 16-bit limit.
    const int days = s.kolo.value();
    constexpr int wrap = 65536;
    constexpr int reach = 4;  // the last line of a day stands 4 columns right of its first
    for (int k = 0; wrap * k - reach <= day_width * days; ++k) {
        const int first = std::max(1, (wrap * k - reach + day_width - 1) / day_width);
        const int last = std::min(days, (wrap * k + screen_width - 1) / day_width);
        for (int d = first; d <= last; ++d) {
            const Int16 x = Int16(day_width) * Int16(d);
            bar(io, colour::green, x, entry(s.jido, d));
            bar(io, colour::light_blue, x + 2, entry(s.suro, d));
            bar(io, colour::white, x + 4, entry(s.lido, d));
        }
    }
    if (days >= 1) {
        // Where the last day's miners line would have left the pen.
        const Int16 x = Int16(day_width) * Int16(days) + 4;
        io.moveto(x.value(), (Int16(baseline) + entry(s.lido, days)).value());
    }
    s.i = s.kolo + 1;
    io.settextstyle(1, 0, 1);
    io.settextjustify(1, 1);
    io.setcolor(colour::green);
    io.outtextxy(legend_x, 200, tr(io, texty::legenda_jidlo));
    io.setcolor(colour::light_blue);
    io.outtextxy(legend_x, 250, tr(io, texty::legenda_suroviny));
    io.setcolor(colour::white);
    io.outtextxy(legend_x, 300, tr(io, texty::legenda_hornici));
    io.chart_drawn(ChartHistory{days,
                                s.jido,
                                s.suro,
                                s.lido,
                                {tr(io, texty::told::graf), tr(io, texty::told::historie), tr(io, texty::told::den),
                                 tr(io, texty::legenda_jidlo), tr(io, texty::legenda_suroviny),
                                 tr(io, texty::legenda_hornici)}});
    io.getch();
}

}  // namespace kavrin
