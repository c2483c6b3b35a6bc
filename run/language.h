#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavrin {

// The language a game is played in, as the player chose it: `option`, the
// command line's choice, when there is one, else the environment's
// KAVRIN_LANG (`variable`), else Czech; empty counts as not given. `known`
// are the languages the game has (the entry hands them over from the
// rules). An unknown language gives nothing, and `error` names it, where it
// came from and the languages there are.
std::optional<std::string> choose_language(const char* option, const char* variable,
                                           std::span<const std::string_view> known, std::string& error);

}  // namespace kavrin
