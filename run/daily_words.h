#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kavrin::daily {

// What the day's mine and the check of a game say to the player: one table
// of English texts (daily_words.cpp), which the program's catalogues
// translate (base/words.h).
enum class Word {
    share,             // the line to paste: the date, the days, the score, the link
    scores_heading,    // --scores: the day's mines apart
    mine_of,           // ... the heading of its column of dates
    reaches_end,       // --verify: the game reaches its end, with the days, the ore and the score
    is_daily,          // ... and every reading of the clock is the rule's
    not_daily,         // ... a game whose clock was its player's own
    reading_not_rule,  // ... a reading that is not the rule's: not that day's mine
    stops_on_day,      // ... the recording stops before the game's end
    stops_before_day,  // ... before its first day
    does_not_fit,      // ... the recording stops fitting the game at a line
    cannot_verify,     // ... a file or link that holds no game
    the_link,          // ... how it names a link
    too_long,          // ... longer than any game
    daily_no_date,     // --daily with a clock before 1970 or beyond any date
    verified,          // the page, beside a checked game's score: the days, the score, verified
    verified_daily,    // ... of a day's mine: its date, the days, the score
    not_that_mine,     // ... a day's mine whose clock readings are not the rule's
    not_verified,      // ... a game that does not reach its end, and why
    share_printed,     // the terminal's end of a day's mine: the line to share follows the game
    share_choices,     // the window's: the line to the clipboard, or the end
    share_copied,      // ... it is on the clipboard
    share_not_copied,  // ... there is no clipboard to put it on
};

// The text in `language`, with {1}, {2}, ... replaced by `values` in turn.
std::string say(std::string_view language, Word word, std::initializer_list<std::string_view> values = {});

}  // namespace kavrin::daily
