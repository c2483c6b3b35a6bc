#include "run/daily_words.h"

#include "base/words.h"

namespace kavrin::daily {

namespace {

struct Row {
    Word word;
    std::string_view english;
};

// Every text, in English; the catalogues of po/program/ translate them.
constexpr Row rows[] = {
    // TRANSLATORS: the line to paste anywhere after a day's mine: its date, the days, the score and the link.
    {Word::share, W_("Kavrin, the day's mine of {1}: days {2}, score {3} {4}")},
    {Word::scores_heading, W_("The day's mine: the best scores")},
    // TRANSLATORS: the heading of the column of the day's mines' dates, beside those of the best scores.
    {Word::mine_of, W_("Mine of")},
    {Word::reaches_end, W_("The game reaches its end: days {1}, ore {2} t, score {3}.")},
    {Word::is_daily,
     W_("It is the day's mine of {1}: every clock reading follows the rule, and the score is verified.")},
    {Word::not_daily, W_("It is no day's mine: the chance in it came from its player's clock.")},
    {Word::reading_not_rule,
     W_("It is not the day's mine of {1}: on day {2} the clock read {3}, where the rule gives {4}.")},
    {Word::stops_on_day,
     W_("The game does not reach its end: the recording stops on day {1}, before the game-over screens.")},
    {Word::stops_before_day, W_("The game does not reach its end: the recording stops before its first day.")},
    {Word::does_not_fit, W_("The recording stops fitting the game at line {1}: it is damaged, or from another game.")},
    {Word::cannot_verify, W_("cannot verify {1}: {2}")},
    {Word::the_link, W_("the link")},
    {Word::too_long, W_("it is longer than 64 MiB, which no game is")},
    {Word::daily_no_date, W_("the day's mine needs a clock set to a date from 1970 on")},
    // TRANSLATORS: beside the score of a game the page has checked by replaying it.
    {Word::verified, W_("Days {1}, score {2}: verified.")},
    {Word::verified_daily, W_("The day's mine of {1}: days {2}, score {3}: verified.")},
    {Word::not_that_mine,
     W_("Days {1}, score {2}: not verified. It is not the day's mine of {3}: its clock readings are not the "
        "rule's.")},
    // TRANSLATORS: {1} is why, a sentence such as "The game does not reach its end: ...".
    {Word::not_verified, W_("Not verified. {1}")},
    {Word::share_printed, W_("The line to share, with the game's link, is printed when the game ends.")},
    // TRANSLATORS: a choice on the screen after a day's mine; keep the numbers and the spaces before them.
    {Word::share_choices, W_("  1  copy the line, with the game's link, to share it\n  2  end")},
    {Word::share_copied,
     W_("The line and the game's link are on the clipboard:\npaste them anywhere while this window is open.")},
    {Word::share_not_copied,
     W_("There is no clipboard here: the line, with the game's link,\nis printed when the game ends.")},
};

}  // namespace

std::string say(std::string_view language, Word w, std::initializer_list<std::string_view> values) {
    for (const Row& row : rows)
        if (row.word == w) return words(language, row.english, values);
    return {};
}

}  // namespace kavrin::daily
