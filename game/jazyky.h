#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/platform.h"

// The languages the game can be played in. Czech is the game itself; every
// other language is a catalogue of translations made at build time from
// po/LANGUAGE.po, and the game's own files (the introduction, the jokes) may
// have a sibling in the game folder for it. The language of a game is the
// one its Platform was given.
namespace kavrin {

// One text: the Czech text, as the game has it in game/texty.h, and its
// translation; both in code page 852.
struct Translation {
    std::string_view czech;
    std::string_view text;
};

struct Language {
    std::string_view code;               // "cs", "en": the name of its po/ file
    std::span<const Translation> texts;  // none for Czech
};

inline constexpr std::string_view czech = "cs";

// Czech first, then the translations by their codes.
std::span<const Language> languages();
const Language* find_language(std::string_view code);
// "cs, en": for messages that list them.
std::string language_list();
// Their codes, Czech first.
std::vector<std::string_view> language_codes();

// `czech_text` in a language: its translation, or the text itself when the
// language has none for it (and always in Czech).
std::string_view tr(std::string_view language, std::string_view czech_text);
// The same in the language of the game.
inline std::string_view tr(const Platform& io, std::string_view czech_text) { return tr(io.language(), czech_text); }

// The name of a game file in a language: the code before the last dot, so
// that kavint.txt is kavint.en.txt in English and VTIPY.TXT VTIPY.en.TXT.
// Czech files keep their names.
std::string file_in_language(std::string_view name, std::string_view code);
// A game file of the game folder in the language of the game: its sibling in
// that language, or the Czech file when the folder has no sibling.
std::optional<TextFile> open_in_language(const Platform& io, std::string_view name);

}  // namespace kavrin
