#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/frontend.h"
#include "screen/screen.h"

namespace kavrin {

// What a screen reader or a braille display is told of the screen: at each
// wait for the player, what has settled there since the last wait, once, in
// reading order. The pauses between (the introduction's ticker) tell
// nothing; the rows that changed do, top to bottom, then the drawn texts
// still on the screen that are new (the title, the caption). A chart is told
// by one line of its day's values instead of its legend, and its whole
// history on request. What a pause showed and a clear then took before the
// next wait is told too.
//
// A row is told as it reads: box drawing, blocks and shades are pictures
// and go, a run of one punctuation character or of blanks reads as one,
// and a row left without a letter or a digit is no news. Rows that only
// moved up with a scroll are no news either, nor what the player typed
// at the last prompt (what a watched recording typed is).
//
// Everything it hands out is UTF-8, one line per row or text, without a
// line end after the last.
class Announcer {
public:
    // The screen as the front end was last given it.
    void shown(const Screen& screen);
    // The game pauses, and the screen is seen as it was last shown.
    void paused() { paused_ = true; }
    // The console was cleared (a form feed in the console's transcript).
    // What stood on the screen through a pause since the last wait (miners
    // who left, before the game-over screens) is told with the next news,
    // ahead of what is new then.
    void cleared();
    // The game wrote to the screen: a chart that waited is gone.
    void written() { chart_.reset(); }
    // The history chart has been drawn; its line goes with the next news.
    void chart_drawn(const ChartHistory& chart);

    // What the game waits for: a key, a line the player types (its echo is
    // no news at the next call), or a line a recording types (only its echo
    // is news then, not the prompt again).
    enum class Next { key, line, replayed_line };
    // What is new since the last call.
    std::string news(Next next);

    // Whether the chart's key wait is on, when the history can be asked for.
    bool chart_waiting() const { return chart_.has_value(); }
    // The history as a short table: its last days at the first call, the
    // days before those at the next, and so on, from the last days again
    // once the first day has been told. Nothing when no chart waits.
    std::optional<std::string> history();

    // A row or text as it is told (above); nothing when it is no news.
    static std::optional<std::string> readable(std::string_view cp852);

    static constexpr int history_days = 10;  // days in one table

private:
    bool same_row(int r, int then, int columns) const;
    int scroll() const;

    TextGrid now_;
    std::vector<DrawnText> now_drawn_;  // the drawn texts still on the screen

    TextGrid told_;
    std::vector<DrawnText> told_drawn_;
    bool cleared_ = false;
    bool paused_ = false;
    std::string seen_;  // told with the next news: what a clear took after a pause
    // Where a line was typed at the last wait, while it can still be seen
    // there: the row, and the column the line began in; and whether it is
    // news, being a recording's.
    int typed_row_ = -1;
    int typed_column_ = 0;
    bool typed_is_news_ = false;

    struct Chart {
        ChartHistory history;
        int food = 0;  // the day's values, kept while the arrays go on
        int ore = 0;
        int miners = 0;
        bool told = false;
        int next_last = 0;  // the last day of the next table
    };
    std::optional<Chart> chart_;
};

// `format` with each "%d" replaced by the next of `numbers`, in code page 852.
std::string with_numbers(std::string_view format, std::initializer_list<int> numbers);

}  // namespace kavrin
