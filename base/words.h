#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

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

}  // namespace kavrin
