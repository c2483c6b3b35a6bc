#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "run/recording.h"

namespace kavrin::verify {

// Checking a recorded game: it is replayed through the rules with nothing
// shown, the recording answering every wait, and what it reaches is told:
// the days, the ore and the score, and for a day's mine whether every clock
// reading is the rule's (run/daily.h). A wait the recording does not answer
// ends the game there, so a recording of any length or damage ends.

// What the replay reached.
struct Outcome {
    std::optional<std::int64_t> daily;  // the date of the day's mine the recording says it is
    int day = 0;                        // the last day begun
    bool ended = false;                 // the game-over screens, on the recording's answers
    int days = 0, ore = 0, score = 0;
    struct Wrong {
        int day = 0;
        std::int64_t read = 0, rule = 0;
    };
    std::optional<Wrong> wrong;                 // the first reading that is not the rule's
    std::optional<recording::Problem> stopped;  // where the recording stopped fitting the game
};

// The front end that stands for the player: it shows nothing, passes every
// pause at once, and has no key or line to give.
std::unique_ptr<Frontend> silent();

// Around the replay of `replay` (which holds the recording): hears the days,
// the clock readings and the score into `outcome`.
std::unique_ptr<Frontend> checking(std::unique_ptr<RecordReplayFrontend> replay, Outcome& outcome);

// What the check says, lines in `language` with their line ends, and the
// program's exit status (run/options.h).
struct Told {
    std::string text;
    int status = 0;
};
Told tell(std::string_view language, const Outcome& outcome);

// The line the page shows beside a checked game's score, in `language`: the
// days and the score, "verified" when the game reaches its end (a day's mine
// by the rule), or why it is not.
std::string summary(std::string_view language, const Outcome& outcome);

// In the browser, the page has a check made (the program's --verify) and
// then asks what it found (run/page.cpp): the last check of this module,
// kept here by the run that made it. `outcome` is empty when there was
// nothing to replay; `summary` then says why.
struct Checked {
    std::optional<Outcome> outcome;
    int status = 0;
    std::string summary;
};
void remember_for_page(Checked checked);
const std::optional<Checked>& last_checked();

}  // namespace kavrin::verify
