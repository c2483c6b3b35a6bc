/*
 * Replays a recorded game with no player and reports what it reached. Check wraps the replay and
 * writes into the caller's Outcome as days, clock readings and the score pass through it, handing
 * each call on. Once the game is over, tell() turns that Outcome into text and an exit status, and
 * summary() into one line for the page.
 */
#include "run/verify.h"

#include "run/daily.h"
#include "run/daily_words.h"
#include "run/options.h"

namespace kavrin::verify {

namespace {

class Silent final : public Frontend {
public:
    bool wants_pixels() const override { return false; }  // nothing is shown, so nothing is drawn
    bool key() override { return false; }
    std::optional<std::string> line(LineEcho&) override { return std::nullopt; }
    bool sleep(int) override { return true; }
    // Replaces the system clock that Frontend falls back on, so this front end reads the same
    // whenever a check is run.
    std::int64_t seconds() override { return 0; }
};

class Check final : public ForwardingFrontend {
public:
    // `outcome` is held by reference and must outlive this object. Its `daily` is not filled in
    // here: unless it is set before the clock is read, no reading is compared with the rule.
    Check(std::unique_ptr<RecordReplayFrontend> replay, Outcome& outcome)
        : replay_(std::move(replay)), outcome_(outcome) {}

    void day_began(int day) override {
        outcome_.day = day;
        replay_->day_began(day);
    }

    std::int64_t seconds() override {
        // Asked before the read as well as after it, so that a reading during which the replay
        // ended is not held against the rule.
        const bool recorded = replay_->replaying();
        const std::int64_t read = replay_->seconds();
        // A reading the recording did not give is the end of what it holds.
        if (recorded && replay_->replaying() && outcome_.daily && !outcome_.wrong) {
            const std::int64_t rule = daily::reading(*outcome_.daily, outcome_.day);
            if (read != rule) outcome_.wrong = Outcome::Wrong{outcome_.day, read, rule};
        }
        return read;
    }

    void final_score(int days, int ore, int score) override {
        // Only the first score reached during the replay counts; later ones are passed on but
        // change nothing here.
        if (replay_->replaying() && !outcome_.ended) {
            outcome_.ended = true;
            outcome_.days = days;
            outcome_.ore = ore;
            outcome_.score = score;
        }
        replay_->final_score(days, ore, score);
    }

    void game_ended(int status) override {
        // `stopped` is filled in only now, so the Outcome is complete only after game_ended() has
        // been called.
        outcome_.stopped = replay_->stopped_at();
        replay_->game_ended(status);
    }

private:
    Frontend& inner() override { return *replay_; }
    const Frontend& inner() const override { return *replay_; }

    std::unique_ptr<RecordReplayFrontend> replay_;
    Outcome& outcome_;
};

}  // namespace

std::unique_ptr<Frontend> silent() { return std::make_unique<Silent>(); }

std::unique_ptr<Frontend> checking(std::unique_ptr<RecordReplayFrontend> replay, Outcome& outcome) {
    return std::make_unique<Check>(std::move(replay), outcome);
}

Told tell(std::string_view language, const Outcome& o) {
    using daily::say;
    using daily::Word;
    Told told;
    if (o.stopped && !o.ended)
        told.text += say(language, Word::does_not_fit, {std::to_string(o.stopped->file_line)}) + "\n";
    if (o.ended) {
        told.text +=
            say(language, Word::reaches_end, {std::to_string(o.days), std::to_string(o.ore), std::to_string(o.score)}) +
            "\n";
    } else {
        told.text += (o.day == 0 ? say(language, Word::stops_before_day)
                                 : say(language, Word::stops_on_day, {std::to_string(o.day)})) +
                     "\n";
        // A game that ends keeps the status 0, whether or not it is a day's mine, unless a wrong
        // reading changes it below.
        told.status = exit_status::game_does_not_end;
    }
    if (o.daily && o.wrong) {
        told.text += say(language, Word::reading_not_rule,
                         {daily::date_text(*o.daily), std::to_string(o.wrong->day), std::to_string(o.wrong->read),
                          std::to_string(o.wrong->rule)}) +
                     "\n";
        // Replaces game_does_not_end when both apply: a game that stops early after a wrong
        // reading gets both lines but this status.
        told.status = exit_status::not_the_days_mine;
    } else if (o.daily && o.ended) {
        told.text += say(language, Word::is_daily, {daily::date_text(*o.daily)}) + "\n";
    } else if (!o.daily && o.ended) {
        told.text += say(language, Word::not_daily) + "\n";
    }
    return told;
}

std::string summary(std::string_view language, const Outcome& o) {
    using daily::say;
    using daily::Word;
    const std::string days = std::to_string(o.days);
    const std::string score = std::to_string(o.score);
    // An unfinished game is reported as such even if a reading was wrong; only one reason fits the
    // line, and a recording that stopped fitting comes before the day reached.
    if (!o.ended) {
        const std::string why = o.stopped    ? say(language, Word::does_not_fit, {std::to_string(o.stopped->file_line)})
                                : o.day == 0 ? say(language, Word::stops_before_day)
                                             : say(language, Word::stops_on_day, {std::to_string(o.day)});
        return say(language, Word::not_verified, {why});
    }
    if (!o.daily) return say(language, Word::verified, {days, score});
    const std::string date = daily::date_text(*o.daily);
    if (o.wrong) return say(language, Word::not_that_mine, {days, score, date});
    return say(language, Word::verified_daily, {date, days, score});
}

namespace {
// The static inside the function makes one slot for the whole program, empty until the first check
// is remembered.
std::optional<Checked>& checked_for_page() {
    static std::optional<Checked> checked;
    return checked;
}
}  // namespace

// Each check replaces the one before, and a reference from last_checked() then shows the new one.
void remember_for_page(Checked checked) { checked_for_page() = std::move(checked); }
const std::optional<Checked>& last_checked() { return checked_for_page(); }

}  // namespace kavrin::verify
