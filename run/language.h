#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The desktop's language alone (LANGUAGE and the locale).
std::string desktop_language(const Environment& environment, std::span<const std::string_view> known);

// The language of what is said while the choice above is being made (a
// command line that is not understood, a settings line passed over, a
// language refused): the first of `option`, KAVRIN_LANG and `settings` that
// names a language the game has, else the desktop's. The same chain, so a
// player who chose a language is told even those things in it.
std::string speaking_language(const char* option, const Environment& environment,
                              std::span<const std::string_view> known,
                              const std::optional<std::string>& settings = std::nullopt);

// What the command line gives --lang (--lang=LANG, or --lang LANG, the name
// perhaps cut short; the last of them, as the options are taken), read
// before the options are, so that an error in them is said in that
// language. Nothing after "--".
std::optional<std::string> language_option(const std::vector<std::string>& arguments);

}  // namespace kavrin
