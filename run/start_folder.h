#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavrin {

// Files that the player names in KAVRIN_RECORD, KAVRIN_REPLAY and
// KAVRIN_SCREENSHOTS are meant from the folder the game was started from,
// also when an installed game then runs in a folder of its own. Made
// absolute here, in the environment, from the folder the system says the
// program is in; PWD, which whoever started it may have left stale, does not
// count, and is set to that folder, where screenshots go when nothing else
// is named. Called first, before anything changes folder. When that folder
// is gone, a relative name is dropped, and so is PWD. Returns what was
// dropped, as NAME=VALUE.
std::vector<std::string> anchor_to_start_folder();

// The line for standard error that says `dropped` is not used, in `language`.
std::string dropped_at_start(const std::string& dropped, std::string_view language);

// A file the player names, on the command line or in a variable, made
// absolute from the folder the program was started in (the same rule as
// above; called before the game enters a folder of its own). Nothing when
// the name is relative and that folder is gone.
std::optional<std::filesystem::path> from_start_folder(const std::string& name);

}  // namespace kavrin
