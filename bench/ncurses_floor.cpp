// The floor for the terminal's start-up: a bare ncursesw program that starts
// the screen as the game does, fills 80 x 30 cells with braille in one colour,
// shows them, says when on standard error and ends.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <chrono>
#include <clocale>
#include <cstdio>

int main() {
    std::setlocale(LC_CTYPE, "");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) return 1;
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    init_extended_pair(1, 15, 0);
    const wchar_t dots[2] = {L'\u28FF', L'\0'};
    cchar_t cell;
    setcchar(&cell, dots, A_NORMAL, 1, nullptr);
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 80; ++column) mvwadd_wch(stdscr, row, column, &cell);
    wrefresh(stdscr);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "first frame presented at %lld ns\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    endwin();
    delscreen(screen);
    return 0;
}
