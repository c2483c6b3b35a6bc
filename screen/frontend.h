#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/int16.h"
#include "screen/screen.h"

namespace kavrin {

// What the console does while the player types a line. A front end that
// edits lines itself calls these as the line changes; the console puts the
// characters into its cells and calls Frontend::show again from inside
// Frontend::line, so the line is seen as it is typed.
class LineEcho {
public:
    virtual void echo(unsigned char byte) = 0;  // a typed character (code page 852) at the cursor
    virtual void erase() = 0;                   // takes the last echoed character back
    virtual void end_line() = 0;                // Enter: cursor to column 1 of the next row
protected:
    ~LineEcho() = default;
};

// What the history chart draws, for a front end that tells it in words: the
// food price, the ore price and the miners of each day as the game keeps
// them (index = day; a day past the end of an array reads as 0), and the
// words to tell them with, in the language of the game (code page 852).
// The arrays are the game's own: they may be read during the call that
// hands them over and the key wait that follows it, until the game writes
// to the screen again.
struct ChartHistory {
    int days = 0;  // the day just charted; the chart draws days 1 .. days
    std::span<const Int16> food;
    std::span<const Int16> ore;
    std::span<const Int16> miners;

    struct Words {
        std::string_view line;   // "%d" for the day, the food price, the ore price and the miners
        std::string_view title;  // over the table: "%d" for its first and last day
        std::string_view day;    // the head of the table's first column
        std::string_view food;   // the heads of the others: the chart's legend
        std::string_view ore;
        std::string_view miners;
    } words;

    static int at(std::span<const Int16> history, int day) {
        return day >= 0 && static_cast<std::size_t>(day) < history.size()
                   ? history[static_cast<std::size_t>(day)].value()
                   : 0;
    }
};

// A way of playing: how the screen is shown, where keys and lines come from
// and how time passes. Everything else (the text cells, the pixels, number
// reading) is shared and lives above, in Platform. One object serves one game.
//
// The end: any call may answer false (or no line), which means "the game ends
// here": input has ended, the window was closed, the output has gone. The
// game then leaves at once, as if the player had quit, and the program ends
// with end_status(). No call throws.
class Frontend {
public:
    virtual ~Frontend() = default;

    // The language of the game, for the words a front end shows around it (a
    // window's title, a note on a screen too small): called before open().
    // Optional.
    virtual void set_language(std::string_view code) { (void)code; }

    // Graphics mode starts. False when the game cannot be shown here (no
    // display, no terminal); the game then reports that no graphics hardware
    // was found. Optional: a front end that is always ready needs nothing.
    virtual bool open() { return true; }
    // Graphics mode ends: the display or terminal is as it was before open().
    // Called once after a successful open, on every way out. Optional.
    virtual void close() {}
    // The start-up has succeeded and the game itself begins. A start-up that
    // fails (no display, no driver file) never calls it, so what it shows
    // and waits for is no part of the game. Optional.
    virtual void game_started() {}

    // Whether show() looks at Screen::pixels. When false the game draws no
    // pixels at all and the screen's framebuffer stays empty; the text cells,
    // the drawn texts and the transcript are kept all the same. Optional.
    virtual bool wants_pixels() const { return true; }

    // What the game is about to wait for.
    enum class Wait { key, line, pause };
    // Whether the screen is shown at the coming wait, one of kind `next`:
    // false when something else answers that wait and nothing is shown (a
    // replay that stands in for the player). Asked before each wait, before
    // its show(). While the answer is false the platform may leave the pixels
    // undrawn; it draws what stands on the screen before the first wait that
    // is shown, so such a show() sees every pixel as if all had been drawn.
    // Optional: every wait is shown.
    virtual bool shows_wait(Wait next) {
        (void)next;
        return true;
    }

    // The console transcript, in code page 852: every text the console writes,
    // "\f" for each clear, "\n" for each cursor move, and each drawn text
    // followed by "\n". Echoed input is not part of it. Does not wait for the
    // player. False when the output has gone. Optional.
    virtual bool transcript(std::string_view cp852) {
        (void)cp852;
        return true;
    }

    // The screen changed since it was last shown. Called before every wait
    // (key, line, sleep) and, while a line is typed, from inside line()
    // through its echo. False when the display has gone. Optional.
    virtual bool show(const Screen& screen) {
        (void)screen;
        return true;
    }

    // Blocks until one key is pressed; which key it was does not matter.
    // False when input has ended.
    virtual bool key() = 0;
    // Blocks until a line has been typed and returns it without its line end,
    // in code page 852; a last line that ends without a line end still counts.
    // A front end that edits the line itself echoes it through `echo`.
    // Nothing when input has ended.
    virtual std::optional<std::string> line(LineEcho& echo) = 0;
    // Pauses that long; keys pressed meanwhile stay queued for the next key()
    // or line(). False when input ended meanwhile.
    virtual bool sleep(int milliseconds) = 0;
    // The calendar clock: whole seconds since 1 January 1970. Never blocks.
    // Optional: the system clock.
    virtual std::int64_t seconds();

    // Puts `utf8` on the desktop's clipboard, for the player to paste into
    // another program, while the front end is open. False where there is no
    // clipboard to put it on. Optional.
    virtual bool copy_to_clipboard(std::string_view utf8) {
        (void)utf8;
        return false;
    }

    // Whether the player has asked to end the game (closed the window, sent a
    // signal that ends it) since the last wait noticed. Never blocks; for
    // whatever keeps the game busy between waits, such as a replay, which
    // then ends the game as that wait would have. Once true, end_status()
    // holds. Optional.
    virtual bool end_requested() { return false; }

    // The exit status once a call has answered false: 0, the end of input,
    // unless the front end says its own failure. Optional.
    virtual int end_status() const { return 0; }

    // Where the game has come to, for what keeps games and scores: a day
    // begins (before its report), and the game-over screens show the days
    // lasted, the ore mined and the score. Nothing on the screen changes.
    // Optional.
    virtual void day_began(int day) { (void)day; }
    virtual void final_score(int days, int ore, int score) {
        (void)days;
        (void)ore;
        (void)score;
    }

    // The history chart has been drawn and its key wait follows: what it
    // draws, for a front end that also tells it in words. Nothing on the
    // screen changes. Optional.
    virtual void chart_drawn(const ChartHistory& chart) { (void)chart; }

    // While a recording is watched: the recorded game now waits for a key or,
    // with `line`, a typed line, and the pause that holds it follows
    // (watch_pause). The screen stands as the player saw it at that wait.
    // Optional.
    virtual void watched_wait(bool line) { (void)line; }

    // A pause while a recording is watched: as sleep(), except that keys
    // pressed meanwhile are the watcher's, not the game's: Esc or q ends the
    // pause early with `stop`, any other key is dropped. Optional: a pause
    // that no key cuts short.
    enum class Watching { went_on, stop, ended };
    virtual Watching watch_pause(int milliseconds) { return sleep(milliseconds) ? Watching::went_on : Watching::ended; }

    // Watching has come to the end of what the recording holds (not stopped
    // by the watcher, nor by the front end going): the front end says that
    // the watching, not the game, has ended, where it tells the player what
    // it waits for (never on the game's screen, which stands as the
    // recording left it), and holds that screen until a key. Optional: the
    // game's end follows at once.
    virtual void watching_ended() {}

    // The game is over and the program ends with `status`: called once, last,
    // by whoever ran the game. Wrappers pass it on. Optional.
    virtual void game_ended(int status) { (void)status; }
};

}  // namespace kavrin
