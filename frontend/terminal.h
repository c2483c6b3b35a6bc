#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "frontend/parts/cells.h"
#include "frontend/parts/input.h"
#include "frontend/parts/sixel.h"
#include "screen/frontend.h"

namespace kavrin {

// The whole screen in a text terminal (ncursesw): one terminal cell for each
// 8 x 16 console cell, console text as its characters, the drawn texts as
// words and the rest of the graphics in braille (see TerminalCells), in the
// palette's colours as closely as the terminal allows; the
// 80 x 30 screen centred in a larger terminal. Keys without Enter, lines
// edited in place with the terminal's cursor at the input point.
//
// Where the terminal shows sixel graphics (it says so when asked, and says
// how large its cells are) and has room for the screen at half its size or
// more, the screen is its pixels instead, exactly as the window shows them,
// with the window's cursor; only the rows that changed are sent again.
//
// The terminal is restored on every way out: the end of the game, the end of
// input, every signal whose default ends the program (the game ends with
// status 128 + the signal; see terminal_signals.h), and a crash. SIGTSTP
// suspends with the terminal restored and redraws on the way back. Flow
// control (Ctrl-S, Ctrl-Q) is off while the game runs.
class TerminalFrontend final : public Frontend {
public:
    // Where the terminal is and what it is; by default standard input and
    // output, and TERM, COLORTERM and KAVRIN_COLORS from the environment.
    struct Setup {
        int input = 0;
        int output = 1;
        std::string term;                    // empty: $TERM
        std::optional<ColourDepth> colours;  // nothing: KAVRIN_COLORS, or else the guess
        std::optional<TerminalGraphics> graphics;  // nothing: KAVRIN_GRAPHICS, or else what the terminal answers
        int answer_wait_ms = 100;                  // for each round of questions to the terminal
    };

    TerminalFrontend();
    explicit TerminalFrontend(Setup setup);
    ~TerminalFrontend() override;
    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    // False, with the reason on standard error, when there is no usable
    // terminal: input or output is not one, TERM is unset, "dumb" or unknown.
    void set_language(std::string_view code) override { language_ = code; }
    bool open() override;
    void close() override;
    bool show(const Screen& screen) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override;
    Watching watch_pause(int milliseconds) override;
    void watching_ended() override;
    bool end_requested() override;
    int end_status() const override { return end_status_; }

    // The depth the open terminal shows colours at, and whether it shows
    // Unicode (braille, accents) rather than ASCII.
    ColourDepth colour_depth() const;
    bool unicode() const;
    // How the graphics are shown now: as pixels or in the cells.
    TerminalGraphics graphics() const;

private:
    struct Curses;
    std::string language_ = "cs";
    bool watch_cued_ = false;
    void cue(std::string_view text);
    // Waits at most `timeout_ms` (-1: no limit) for new keys, a signal or a
    // resize, and queues the keys.
    enum class Wake { woken, timed_out, ended };
    Wake pump(int timeout_ms);
    bool read_keys();  // what can be read without waiting; true if any key came
    void key_char(char32_t wc);
    void probe_terminal();
    void probe_step();
    void send(std::string_view bytes);
    void clear_pictures();
    void handle_signals();
    void suspend();
    void redraw();
    void draw_cells();
    void place_cursor();

    Setup setup_;
    std::unique_ptr<Curses> curses_;
    KeyQueue keys_;
    bool ended_ = false;
    bool hung_up_ = false;  // ... because the terminal has gone
    int end_status_ = 0;
    bool typing_ = false;
    std::chrono::steady_clock::time_point end_asks_until_{};  // end_requested()'s asks counted since then
    int end_asks_ = 0;
};

}  // namespace kavrin
