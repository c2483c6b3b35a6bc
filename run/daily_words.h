#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kavrin::daily {

// What the day's mine and the check of a game say to the player, in Czech and
// in English, all in one table (daily_words.cpp).
enum class Word {
    share,             // the line to paste: the date, the days, the score, the link
    scores_heading,    // --scores: the day's mines apart
    scores_columns,    // ... the heading of its columns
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
};

// The text, with {1}, {2}, ... replaced by `values` in turn; Czech for "cs",
// English for every other language.
std::string say(std::string_view language, Word word, std::initializer_list<std::string> values = {});
// "23 dní" or "23 days": a number of days as the language counts them.
std::string days(std::string_view language, int n);
// A date as the language writes it: "2. 1. 2027", "2027-01-02".
std::string date_words(std::string_view language, std::int64_t date);

}  // namespace kavrin::daily
