#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/environment.h"

namespace kavrin {

// The language a game is played in and the program speaks, chosen as
// gettext programs choose theirs: `option`, the command line's choice, when
// there is one; else the environment's KAVRIN_LANG; else the desktop's:
// LANGUAGE (a list, the first language of it the game has), then the locale
// LC_ALL, LC_MESSAGES or LANG, the first of them that is set. A locale of a
// language the game does not have, and C or POSIX (where, as for gettext,
// LANGUAGE does not count), give Czech, the game's own; so does no locale at
// all, though LANGUAGE counts then. Empty counts as not given. `known` are
// the languages the game has (the entry hands them over from the rules). A
// language asked for by name that is unknown gives nothing, and `error`
// names it, where it came from and the languages there are, in the
// desktop's language.
// `settings` is the player's settings file's language, between
// KAVRIN_LANG and the desktop's.
std::optional<std::string> choose_language(const char* option, const Environment& environment,
                                           std::span<const std::string_view> known, std::string& error,
                                           const std::optional<std::string>& settings = std::nullopt);

// The desktop's language alone (LANGUAGE and the locale), for what is said
// before the command line is understood.
std::string desktop_language(const Environment& environment, std::span<const std::string_view> known);

}  // namespace kavrin
