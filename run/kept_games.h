#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/player_files.h"
#include "run/recording_file.h"

namespace kavrin::kept_games {

// Every game played in the window, the terminal or the browser is kept, as
// a recording, in the state folder's "games", one file for each game, named
// by the time it began in UTC (the year as long as it needs to be):
//
//     20260101-000046.rec            a game that has not reached its end
//     20260101-000046-2.rec          another one begun in the same second
//     20260101-000046.finished.rec   a game that reached the game-over screens
//
// The recording itself says when its game began ("began" in its header),
// and that, not the name, orders the games; a game dated later than now was
// dated by a clock that ran ahead, and counts as the oldest. A game that was
// quit, closed or killed stays unfinished and can be continued; the folder
// keeps every unfinished game and the newest `kept_finished` finished ones.
// Only regular files that read as recordings of this version are games: a
// file of another name, or of the name but not readable as ours, is never
// written, renamed or removed.
//
// A start needs only the newest unfinished game that nobody plays, and with
// thousands of games listing the folder would cost it more than the rest of
// the start: beside the folder, "games.index" stands for the listing. It
// holds the unfinished names, newest first, as far back as a start could
// look, what each game's first lines said (when it began, its language and
// front end) and the count of all unfinished names, and it records the
// folder (device, inode, when it was last modified and changed, to the
// nanosecond) and when the index began to list it, by the file system's own
// clock. It is trusted only while the folder is as recorded and was listed
// after its last change: a change in the moment of listing, or any change
// since (another run, another version, the player's hand, a crash between
// making a game and writing the index), makes the start list the folder as
// before and write the index anew. A game it names is still opened without
// following a link, checked to be a regular file, read and locked before it
// is chosen, and a file found other than the index says makes the start list
// the folder. It is written whole as a new file renamed over the old one,
// under a lock on the folder, only where the folder holds more than a hundred
// or so unfinished games, never over a file that is not an index, and not in
// the browser, whose folder is in memory. The other lists (--games, picking
// another game, pruning) read the folder itself.

inline constexpr std::size_t kept_finished = 50;

struct Game {
    std::filesystem::path path;
    std::string stem;  // the name without its ending: "20260101-000046-2"
    bool finished = false;
    std::int64_t began = 0;  // seconds since 1970, as the recording says
    std::string frontend;    // the front end it began in, where the recording says
    std::filesystem::path finished_path() const;
};

// The folder, or nothing when there is no state folder.
std::optional<std::filesystem::path> folder(const Environment& environment);

// What a file name says (its path and stem, whether finished), or nothing
// when it is no name of ours.
std::optional<Game> game_of(const std::filesystem::path& path);

// A kept game that this run holds: its file open for reading and
// appending, with the exclusive lock that tells every other run it is
// being played, and the recording read up to its first event.
struct Claimed {
    Game game;
    FileHandle file;
    std::optional<recording::Reader> reader;  // none for a new game
    std::string language = "cs";
    // Found by claim_newest_unfinished: how many names of other unfinished
    // games the folder holds, as their names say, without opening one.
    std::size_t others = 0;
    bool from_index = false;  // found by the folder's index, without listing it
};

// Claims the unfinished game begun last that no other run holds, in one
// step: a game found is locked before it is chosen. Files passed over that
// are not games of this version (or cannot be written) are told in `notes`,
// one line each. Nothing when there is no game to claim.
std::optional<Claimed> claim_newest_unfinished(const std::filesystem::path& folder, std::int64_t now,
                                               std::vector<std::string>& notes, std::string_view language = "en");

// Writes the folder's index anew where it is not current (a run that
// changed the folder calls it as it ends, so that the next start need not
// list the folder).
void refresh_index(const std::filesystem::path& folder, std::int64_t now);

// The unfinished games that read as ours, the one begun last first: what
// --games lists and numbers from 1.
std::vector<Game> unfinished(const std::filesystem::path& folder, std::int64_t now);

// Claims one game of those: found by its number in unfinished(), or by its
// file's name (with or without ".rec"). Nothing, with `why`, when there is
// no such game or another run holds it.
std::optional<Claimed> claim(const std::filesystem::path& folder, std::string_view which, std::int64_t now,
                             std::string& why, std::string_view language = "en");

// A new game's file, created empty and exclusively (with the folder, if it
// is missing), named by `began`, and claimed. Nothing, with `error`, when
// it cannot be made.
std::optional<Claimed> create(const std::filesystem::path& folder, std::int64_t began, std::string& error,
                              std::string_view language = "en");

// The name a game begun at `seconds` takes, without its number and ending.
std::string name_for(std::int64_t seconds);

// The games in the folder that read as ours, the one begun first first.
std::vector<Game> list(const std::filesystem::path& folder, std::int64_t now);

// The game reached its end: its file takes the finished name. False, with
// `error`, when it cannot.
bool mark_finished(Game& game, std::string& error, std::string_view language);

// Removes the finished games beyond the newest `keep`, never `spare` (the
// game this run played).
void prune(const std::filesystem::path& folder, std::int64_t now, std::size_t keep = kept_finished,
           const std::filesystem::path& spare = {});

}  // namespace kavrin::kept_games
