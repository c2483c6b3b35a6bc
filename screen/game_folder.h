#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// The running program's own file, through any symbolic links; empty when the
// system does not say.
std::filesystem::path program_file();

// Whether `folder` holds the game's files: the graphics driver file, without
// which the game cannot start.
bool is_game_folder(const std::filesystem::path& folder);

// Where an installed game should run: nothing when `current` is a game folder
// (a folder of the player's own files wins) or when no installed game folder
// lies at `folder_from_program` relative to the program's folder; otherwise
// that folder. An uninstalled build therefore fails to start outside a game
// folder exactly as before.
std::optional<std::filesystem::path> installed_game_folder(const std::filesystem::path& current,
                                                           const std::filesystem::path& program,
                                                           std::string_view folder_from_program);

// Makes the installed game folder the current directory when
// installed_game_folder() names one for this program. Returns why that
// failed, in `language`, or nothing.
std::optional<std::string> enter_installed_game_folder(std::string_view folder_from_program, std::string_view language);

}  // namespace kavrin
