/*
 * Settles the game's language from an option and an environment variable: language_of_game reads
 * the variable, lets choose_language decide and prints the error when there is no answer.
 */
#include "frontend/language.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/jazyky.h"

namespace kavrin {

std::optional<std::string> choose_language(const char* option, const char* variable, std::string& error) {
    const bool from_option = option != nullptr && *option != '\0';
    // A non-empty option wins even when its language is unknown: the variable is not tried as a
    // second choice.
    const char* asked = from_option ? option : variable;
    if (asked == nullptr || *asked == '\0') return std::string(czech);
    if (find_language(asked) != nullptr) return std::string(asked);
    error = std::string("unknown language \"") + asked + "\" (" + (from_option ? "--lang" : "KAVRIN_LANG") +
            "); the languages are " + language_list();
    return std::nullopt;
}

std::optional<std::string> language_of_game(const char* option) {
    std::string error;
    std::optional<std::string> language = choose_language(option, std::getenv("KAVRIN_LANG"), error);
    if (!language) std::fprintf(stderr, "kavrin: %s\n", error.c_str());
    return language;
}

}  // namespace kavrin
