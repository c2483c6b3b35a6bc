#include "run/daily_words.h"

#include <cstdlib>

#include "run/daily.h"

namespace kavrin::daily {

namespace {

struct Row {
    Word word;
    std::string_view cs;
    std::string_view en;
};

// Every text, Czech beside English.
constexpr Row rows[] = {
    {Word::share, "Kavrin, důl dne {1}: {2}, skóre {3} {4}", "Kavrin, the day's mine of {1}: {2}, score {3} {4}"},
    {Word::scores_heading, "Důl dne: nejlepší skóre", "The day's mine: the best scores"},
    {Word::scores_columns, "Pořadí\tSkóre\tDnů\tRuda (t)\tDůl dne", "Place\tScore\tDays\tOre (t)\tMine of"},
    {Word::reaches_end, "Hra dojde do konce: {1}, {2} t rudy, skóre {3}.",
     "The game reaches its end: {1}, {2} t of ore, score {3}."},
    {Word::is_daily, "Je to důl dne {1}: každé čtení hodin je podle pravidla, skóre je ověřené.",
     "It is the day's mine of {1}: every clock reading follows the rule, and the score is verified."},
    {Word::not_daily, "Hra není důl dne: náhodu v ní dávaly hodiny jejího hráče.",
     "It is no day's mine: the chance in it came from its player's clock."},
    {Word::reading_not_rule, "Není to důl dne {1}: {2}. den ukázaly hodiny {3}, pravidlo dává {4}.",
     "It is not the day's mine of {1}: on day {2} the clock read {3}, where the rule gives {4}."},
    {Word::stops_on_day, "Hra nedojde do konce: záznam skončí {1}. den, před koncem hry.",
     "The game does not reach its end: the recording stops on day {1}, before the game-over screens."},
    {Word::stops_before_day, "Hra nedojde do konce: záznam skončí před prvním dnem.",
     "The game does not reach its end: the recording stops before its first day."},
    {Word::does_not_fit, "Záznam na řádku {1} nesedí ke hře: je poškozený, nebo je z jiné hry.",
     "The recording stops fitting the game at line {1}: it is damaged, or from another game."},
    {Word::cannot_verify, "{1} nelze ověřit: {2}", "cannot verify {1}: {2}"},
    {Word::the_link, "odkaz", "the link"},
    {Word::too_long, "je delší než 64 MiB, a tak dlouhá žádná hra není", "it is longer than 64 MiB, which no game is"},
    {Word::daily_no_date, "důl dne potřebuje hodiny nastavené na datum od roku 1970",
     "the day's mine needs a clock set to a date from 1970 on"},
};

bool czech(std::string_view language) { return language == "cs"; }

}  // namespace

std::string say(std::string_view language, Word word, std::initializer_list<std::string> values) {
    std::string_view text;
    for (const Row& row : rows)
        if (row.word == word) text = czech(language) ? row.cs : row.en;
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool slot =
            text[k] == '{' && k + 2 < text.size() && text[k + 1] >= '1' && text[k + 1] <= '9' && text[k + 2] == '}';
        const auto n = slot ? static_cast<std::size_t>(text[k + 1] - '1') : values.size();
        if (n < values.size()) {
            out += *(values.begin() + n);
            k += 2;
        } else {
            out += text[k];
        }
    }
    return out;
}

std::string days(std::string_view language, int n) {
    const std::string number = std::to_string(n);
    const int size = std::abs(n);
    if (czech(language)) return number + (size == 1 ? " den" : size >= 2 && size <= 4 ? " dny" : " dní");
    return number + (size == 1 ? " day" : " days");
}

std::string date_words(std::string_view language, std::int64_t date) {
    const std::string iso = date_text(date);
    if (!czech(language)) return iso;
    // "2027-01-02" as "2. 1. 2027"
    const std::size_t month_at = iso.size() - 5;
    const int month = std::atoi(iso.substr(month_at, 2).c_str());
    const int day = std::atoi(iso.substr(month_at + 3, 2).c_str());
    return std::to_string(day) + ". " + std::to_string(month) + ". " + iso.substr(0, month_at - 1);
}

}  // namespace kavrin::daily
