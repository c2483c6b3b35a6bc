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
//     2026-01-01 00:00:46<TAB>12<TAB>340<TAB>1234
//
// when it ended (local time), the days lasted, the ore mined and the score.
// Lines are added at the end under a lock, so that games ending at the same
// moment each add theirs whole; a line that is torn or not one of these is
// passed over when the file is read.
struct Score {
    std::string when;  // "YYYY-MM-DD HH:MM:SS"
    int days = 0;
    int ore = 0;
    int score = 0;
    bool operator==(const Score&) const = default;
};

std::string format(const Score& s);  // the line, with its line end
std::optional<Score> parse_line(std::string_view line);
std::vector<Score> parse(std::string_view file);  // the good lines, in file order
std::string when(std::time_t t);                  // local time as a score line has it

// Best first: the higher score, then the earlier game.
std::vector<Score> ranked(std::vector<Score> all);
// Where `s` stands among `all` (which holds it), 1 the best.
std::size_t place(const std::vector<Score>& all, const Score& s);

// The file, or nothing when there is no data folder.
std::optional<std::filesystem::path> file(const Variables& variables);
// Adds one line; false with `error` when it cannot.
bool add(const std::filesystem::path& path, const Score& s, std::string& error);
// Every good line of the file; none when it is not there; nothing, with
// `error`, when it cannot be read.
std::optional<std::vector<Score>> read(const std::filesystem::path& path, std::string& error);

// The ten best (or fewer) as a small table with Czech headings, in UTF-8.
std::string table(const std::vector<Score>& all);
// The line a terminal game ends with: the score and its place.
std::string place_line(const std::vector<Score>& all, const Score& s);

}  // namespace kavrin::scores
