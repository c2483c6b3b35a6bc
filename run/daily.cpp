/*
 * Counts calendar dates as whole days since 1970-01-01 and serves the games tied to such a date. A
 * clock value becomes a date, a date gives the clock reading for each game day, and parsing and
 * printing go through one pair of calendar conversions. Scores carry their date as text, and those
 * with an empty one stay out of the ranking and the table built here. No state is kept between
 * calls, so the order of calls is free.
 */
#include "run/daily.h"

#include <fcntl.h>

#include <algorithm>

#include "base/words.h"
#include "run/daily_words.h"
#include "run/player_files.h"
#include "run/recording_file.h"

namespace kavrin::daily {

namespace {

struct Civil {
    std::int64_t year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back: the calendar counted in eras of 400 years, each of 146097 days,
// with the year taken to begin in March so that the leap day comes last.
std::int64_t days_from_civil(Civil c) {
    // January and February count as months 10 and 11 of the year before.
    const std::int64_t y = c.year - (c.month <= 2 ? 1 : 0);
    // Rounds down for negative years too, so that year_of_era stays in 0 to 399: year -1 falls in
    // era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    // (153 * m + 2) / 5 gives the days before month m counted from March: 0, 31, 61 for March,
    // April, May.
    const std::int64_t day_of_year = (153 * (c.month + (c.month > 2 ? -3 : 9)) + 2) / 5 + c.day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 719468 is the distance from 0000-03-01 to 1970-01-01, which comes out as 4 * 146097 + 135080
    // - 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

Civil civil_from_days(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t day_of_era = z - era * 146097;
    // The divisions take the leap days out before dividing by 365. Day 1460, the leap day closing
    // the fourth year, becomes 1459 and stays in year 3; plain division would give 4.
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t mp = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::string two_digits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// A right-aligned column of a table, by the characters its text shows.
std::string right(std::string_view utf8, std::size_t columns) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so "Jídlo" is five columns though it
    // has six bytes. Text wider than its column is kept whole.
    const auto shown = static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return std::string(shown < columns ? columns - shown : 0, ' ') + std::string(utf8);
}

}  // namespace

// One day further in the game is one second more, one date further 86401. As that factor is odd,
// the low 16 bits, all that Generator::randomize keeps, differ for the same game day on any two
// dates less than 65536 apart.
std::int64_t reading(std::int64_t date, int day) { return 86401 * date + day; }

std::optional<std::int64_t> date_of(std::int64_t seconds) {
    if (seconds < 0) return std::nullopt;
    const std::int64_t date = seconds / 86400;
    if (date > last_date) return std::nullopt;
    return date;
}

std::string date_text(std::int64_t date) {
    const Civil c = civil_from_days(date);
    std::string year = std::to_string(c.year);
    if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return year + "-" + two_digits(c.month) + "-" + two_digits(c.day);
}

std::optional<std::int64_t> parse_date(std::string_view text) {
    // YYYY-MM-DD, the year of four to six digits, and no other way of
    // writing the same date: a recording names its date once.
    if (text.size() < 10 || text.size() > 12) return std::nullopt;
    // The six characters after the year are "-MM-DD".
    const std::size_t year_digits = text.size() - 6;
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (k == year_digits || k == year_digits + 3) {
            if (c != '-') return std::nullopt;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (k < year_digits)
            year = year * 10 + (c - '0');
        else if (k < year_digits + 3)
            month = month * 10 + (c - '0');
        else
            day = day * 10 + (c - '0');
    }
    // Without this "02027-01-01" would be a second spelling of 2027-01-01.
    if (year_digits > 4 && text[0] == '0') return std::nullopt;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const std::int64_t date = days_from_civil({year, month, day});
    // A day its month lacks spills into the next one, so the way back differs: 31 April returns as
    // 1 May.
    const Civil back = civil_from_days(date);
    if (back.month != month || back.day != day || date > last_date) return std::nullopt;  // 31 April, 29 February 2027
    return date;
}

std::optional<std::int64_t> recorded_date(const std::filesystem::path& file) {
    const FileHandle f = open_regular(file, O_RDONLY, Links::follow);
    if (!f) return std::nullopt;
    recording::Reader reader(recording::Reader::from_file(f.fd()));
    if (reader.start() != recording::Reader::Start::recording) return std::nullopt;
    return reader.daily();
}

std::string share_line(std::string_view language, std::int64_t date, int days, int score, std::string_view link) {
    std::string line = say(language, Word::share, {date_text(date), std::to_string(days), std::to_string(score), link});
    // Trimmed before the line break is added, which would otherwise shield the blanks.
    if (link.empty()) line.erase(line.find_last_not_of(' ') + 1);  // no gap where the link would stand
    return line + "\n";
}

std::vector<scores::Score> best(const std::vector<scores::Score>& all) {
    std::vector<scores::Score> mines;
    for (const scores::Score& s : all)
        if (!s.daily.empty()) mines.push_back(s);
    // Ranked and cut only after the filter, so that other games take no places from the daily
    // ones.
    mines = scores::ranked(std::move(mines));
    if (mines.size() > scores::shown) mines.resize(scores::shown);
    return mines;
}

std::string scores_table(std::string_view language, const std::vector<scores::Score>& all) {
    const std::vector<scores::Score> mines = best(all);
    if (mines.empty()) return {};
    // The columns of the best scores, and the date of each mine.
    std::string out = say(language, Word::scores_heading) + "\n\n";
    // The widths 7, 8, 6 and 10 must match those of the rows below; the date comes last and needs
    // no padding.
    out += right(word(language, "Place"), 7) + right(word(language, "Score"), 8) + right(word(language, "Days"), 6) +
           right(word(language, "Ore (t)"), 10) + "  " + say(language, Word::mine_of) + "\n";
    for (std::size_t k = 0; k < mines.size(); ++k) {
        const scores::Score& s = mines[k];
        out += right(std::to_string(k + 1) + ".", 7) + right(std::to_string(s.score), 8) +
               right(std::to_string(s.days), 6) + right(std::to_string(s.ore), 10) + "  " + s.daily + "\n";
    }
    return out;
}

}  // namespace kavrin::daily
