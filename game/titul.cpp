/*
 * Holds the title until a key is pressed, then prints the credits and, if the introduction file
 * opens, plays it at one fixed spot of the same screen.
 */
#include "game/titul.h"

#include "game/jazyky.h"
#include "game/texty.h"

namespace kavrin {

namespace {
constexpr int ticker_column = 20;
constexpr int ticker_row = 15;
constexpr int ticker_pause = 150;  // ms per line
}  // namespace

void title_and_introduction(Platform& io) {
    const int x = io.getmaxx() / 2;
    const int y = io.getmaxy() / 2;
    io.settextstyle(1, 0, 3);
    io.settextjustify(1, 1);
    io.outtextxy(x, y, tr(io, texty::titul));
    io.getch();

    io.textcolor(0);
    io.clrscr();
    // Opened before the credits but tested after them, so a missing file costs only the ticker.
    std::optional<TextFile> fr = open_in_language(io, texty::intro_file);
    io.printf(tr(io, texty::vitejte));
    io.printf(tr(io, texty::oddelovac));
    io.printf(tr(io, texty::programovani));
    io.printf(tr(io, texty::testovani));
    io.printf(tr(io, texty::pozdrav));
    io.printf(tr(io, texty::adresa));
    if (!fr) {
        // Without the introduction the credits stay alone on the screen.
        io.getch();
        return;
    }
    io.gotoxy(ticker_column, ticker_row);
    for (int kl = fr->getc(); kl != TextFile::end; kl = fr->getc()) {
        if (kl == '\n') {
            // The line break itself is not printed; the pause keeps the finished line readable
            // before the next one overwrites it.
            io.gotoxy(ticker_column, ticker_row);
            io.delay(ticker_pause);
        } else {
            io.putc(static_cast<unsigned char>(kl));
        }
    }
    io.getch();
}

}  // namespace kavrin
