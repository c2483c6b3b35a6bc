#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

// The program's own words: every message, help text, heading and note a
// player meets around the game, on any screen or at a shell. They are
// written in the code in English, marked for xgettext, and translated in
// po/program/LANGUAGE.po, which the build turns into tables inside the
// program; the game's own texts are another catalogue (game/jazyky.h).
//
//     say(word(language, "the scores cannot be read: {1}"), {why})
//
// W_("...") marks a text kept in a table, to be looked up later.
#define W_(text) text

namespace kavrin {

// `english` in `language`: its translation, or the English text itself when
// the language has none for it.
std::string_view word(std::string_view language, std::string_view english);

// The pattern with {1}, {2}, ... replaced by the arguments, in the order
// the translation puts them.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// word() and fill() together.
std::string words(std::string_view language, std::string_view english,
                  std::initializer_list<std::string_view> arguments = {});

// What the system says of a failure (an errno value, or what a library
// call left in a std::error_code) in `language`: the program's own words
// for the failures a player meets with files and folders, the system's
// text for any other. The English words are the system's own, so a message
// reads as it always has; the system's texts are not taken in the
// player's language because the C library has them only for the locales
// installed, and the program's language need not be one of them.
std::string error_words(std::string_view language, int error);
std::string error_words(std::string_view language, const std::error_code& error);

}  // namespace kavrin
