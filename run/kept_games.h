#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run/player_files.h"

namespace kavrin::kept_games {

// Every game played in the window, the terminal or the browser is kept, as
// a recording, in the state folder's "games", one file for each game, named
// by the local time it began:
//
//     20260101-000046.rec            a game that has not reached its end
//     20260101-000046-2.rec          another one begun in the same second
//     20260101-000046.finished.rec   a game that reached the game-over screens
//
// A game that was quit, closed or killed stays unfinished and can be
// continued; the folder keeps every unfinished game and the newest
// `kept_finished` finished ones. Files of other names are not ours and are
// left alone.

inline constexpr std::size_t kept_finished = 50;

struct Game {
    std::filesystem::path path;
    std::string began;  // "YYYYMMDD-HHMMSS"
    int number = 1;     // 2, 3 ... for games begun in the same second
    bool finished = false;
};

// The folder, or nothing when there is no state folder.
std::optional<std::filesystem::path> folder(const Variables& variables);

// What a file name says, or nothing when it is not one of ours.
std::optional<Game> game_of(const std::filesystem::path& path);

// The games in the folder, the one begun first first.
std::vector<Game> list(const std::filesystem::path& folder);

// The unfinished game begun last that no running game holds; nothing when
// there is none.
std::optional<Game> newest_unfinished(const std::filesystem::path& folder);

// A new game's file, created empty and exclusively (with the folder, if it is
// missing), named by `began`. Nothing, with `error`, when it cannot be made.
std::optional<std::filesystem::path> create(const std::filesystem::path& folder, std::time_t began, std::string& error);

// The game reached its end: its file takes the finished name. The new path,
// or nothing with `error`.
std::optional<std::filesystem::path> mark_finished(const Game& game, std::string& error);

// Removes the finished games beyond the newest `keep`.
void prune(const std::filesystem::path& folder, std::size_t keep = kept_finished);

}  // namespace kavrin::kept_games
