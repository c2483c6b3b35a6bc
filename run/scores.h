#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/player_files.h"

namespace kavrin::scores {

// The best scores: one line for each game that reached the game-over
// screens, in the data folder's file "scores":
//
//     2026-01-01 00:00:46<TAB>12<TAB>340<TAB>1234<TAB>20260101-000046.finished.rec
//
// when it ended (local time), the days lasted, the ore mined, the score and,
// for a kept game, the name of its file, which a game's score is added under
// once only, however often its end is reached. A day's mine has a sixth
// field, its date (after an empty fifth when the game is not kept):
//
//     2027-01-02 10:00:00<TAB>3<TAB>40<TAB>96<TAB>20270102-090000.finished.rec<TAB>2027-01-02 Lines are added at the end
// under a lock, so that games ending at the same moment each add theirs
// whole; a line that is torn or not one of these (an impossible date, a
// number the game cannot hold) is passed over when the file is read. A
// score that finds the file locked by another program for longer than a
// game waits is kept in the folder "pending-scores" beside it, and the next
// game that adds its own adds it too.
struct Score {
    std::string when;  // "YYYY-MM-DD HH:MM:SS"
    int days = 0;
    int ore = 0;
    int score = 0;
    std::string game = {};   // the kept game's file name; empty for others
    std::string daily = {};  // a day's mine's date, "YYYY-MM-DD"; empty for others
    bool operator==(const Score&) const = default;
};

std::string format(const Score& s);  // the line, with its line end
std::optional<Score> parse_line(std::string_view line);
std::vector<Score> parse(std::string_view file);  // the good lines, in file order
std::string when(std::time_t t);                  // local time as a score line has it
// Such a time as a reader of the language writes it: "1. 1. 2026 0:46".
std::string when_for_reading(std::string_view when, std::string_view language);

// Best first: the higher score, then the earlier game.
std::vector<Score> ranked(std::vector<Score> all);
// Where `s` stands among `all` (which holds it), 1 the best.
std::size_t place(const std::vector<Score>& all, const Score& s);

// The file, or nothing when there is no data folder.
std::optional<std::filesystem::path> file(const Environment& environment);

// Adds one line, and those of the pending scores, under the lock, which it
// waits for `wait_ms` at most.
enum class Added {
    added,
    already,  // a line of the same kept game is there, or pending
    pending,  // the file stayed locked: kept for the next game to add
    failed,   // with `error`
};
Added add(const std::filesystem::path& path, const Score& s, std::string& error, std::string_view language = "en",
          int wait_ms = lock_wait_ms);
// Every good line of the file; none when it is not there; nothing, with
// `error`, when it cannot be read.
std::optional<std::vector<Score>> read(const std::filesystem::path& path, std::string& error,
                                       std::string_view language = "en");

// How many of the best scores a table shows, on every screen and page.
inline constexpr std::size_t shown = 10;

// The ten best (or fewer) as a small table with headings, in UTF-8, in `language`.
std::string table(const std::vector<Score>& all, std::string_view language);
// The line a terminal game ends with: the score and its place.
std::string place_line(const std::vector<Score>& all, const Score& s, std::string_view language);

}  // namespace kavrin::scores
