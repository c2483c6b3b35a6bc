#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/wrappers.h"
#include "run/scores.h"

namespace kavrin::daily {

// The day's mine: a game whose clock readings come from its date and the day
// of the game instead of from the clock, so that everybody who plays it meets
// the same prices and events for the same choices. The rules are the same;
// only where their clock readings come from differs.
//
// The rule: on the day the game shows as day d, every reading of the mine of
// the date that is n days after 1970-01-01 (in UTC) is
//
//     86401 × n + d
//
// seconds since 1970: the second n + d after that date's midnight. One day of
// the game reads one second, as two readings in one day normally do, and the
// low 16 bits that seed the generator move by an odd step from one date to
// the next, so that no two dates of 179 years play the same mine. Before the
// first day (no reading is taken there) d is 0.
std::int64_t reading(std::int64_t date, int day);

// A date, as days since 1970-01-01 (UTC). Dates before that have no mine.
inline constexpr std::int64_t last_date = 365242500;  // 1000000-01-01, minus a little: years of up to six digits

// The UTC date of a clock reading; nothing before 1970 or past last_date.
std::optional<std::int64_t> date_of(std::int64_t seconds);
// "YYYY-MM-DD", the year as long as it needs (at least four digits).
std::string date_text(std::int64_t date);
// The date such a text names, or nothing when it names none that can be.
std::optional<std::int64_t> parse_date(std::string_view text);

// Gives every reading of the clock by the rule, for the day the game has
// come to; everything else passes on to the front end.
class Clock final : public ForwardingFrontend {
public:
    Clock(std::unique_ptr<Frontend> inner, std::int64_t date) : inner_(std::move(inner)), date_(date) {}
    std::int64_t seconds() override { return reading(date_, day_); }
    void day_began(int day) override {
        day_ = day;
        inner_->day_began(day);
    }

private:
    Frontend& inner() override { return *inner_; }
    const Frontend& inner() const override { return *inner_; }

    std::unique_ptr<Frontend> inner_;
    std::int64_t date_;
    int day_ = 0;
};

// The date of the day's mine a recording the player named holds; nothing
// when it holds none, or is no recording that can be read.
std::optional<std::int64_t> recorded_date(const std::filesystem::path& file);

// The line a finished day's mine ends with, to paste anywhere: the date, the
// days, the score and `link` (if any), in the player's language, with its
// line end.
std::string share_line(std::string_view language, std::int64_t date, int days, int score, std::string_view link);

// The day's mines among `all`, the best first, as many as the tables of
// the best scores show.
std::vector<scores::Score> best(const std::vector<scores::Score>& all);

// The day's mines among `all`, the best first, as --scores lists them apart;
// nothing when there are none.
std::string scores_table(std::string_view language, const std::vector<scores::Score>& all);

}  // namespace kavrin::daily
