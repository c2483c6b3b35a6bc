/*
 * Works out the score between the summary lines and holds each of the two screens until a key is
 * pressed.
 */
#include "game/konec.h"

#include "game/jazyky.h"
#include "game/texty.h"

namespace kavrin {

void game_over(Spolecnost& s, Platform& io) {
    io.clrscr();
    io.printf(tr(io, texty::vydrzel), {s.kolo});
    io.printf(tr(io, texty::vytezil), {s.sur});
    // 1000 $ and a tally of 250 score 333 + 250 = 583.
    s.i = s.penize / 3 + s.sur;
    io.printf(tr(io, texty::skore), {s.i});
    io.final_score(s.kolo, s.sur, s.i);
    io.getch();
    io.cleardevice();
    io.setcolor(colour::yellow);
    io.settextstyle(1, 0, 5);
    io.outtextxy(300, 100, tr(io, texty::konec_hry));
    io.getch();
    io.closegraph();
}

}  // namespace kavrin
