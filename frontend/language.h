#pragma once

#include <optional>
#include <string>

namespace kavrin {

// The language a game is played in, as the player chose it: `option`, the
// command line's choice, when there is one, else the environment's
// KAVRIN_LANG (`variable`), else Czech; empty counts as not given. An unknown
// language gives nothing, and `error` names it, where it came from and the
// languages there are.
std::optional<std::string> choose_language(const char* option, const char* variable, std::string& error);

// The same for the program: KAVRIN_LANG from the environment, and an unknown
// language reported on standard error.
std::optional<std::string> language_of_game(const char* option = nullptr);

}  // namespace kavrin
