/*
 * Settles on one language code by trying sources in falling priority: command line, KAVRIN_LANG,
 * settings, then the desktop's variables. choose_language is strict and refuses an unknown code
 * from the first two, while speaking_language passes over it, so a refusal can itself be worded in
 * a language the game has. language_option scans the raw arguments separately, without checking
 * the code it finds.
 */
#include "run/language.h"

#include <algorithm>

#include "base/words.h"

namespace kavrin {

namespace {

bool has(std::span<const std::string_view> known, std::string_view code) {
    return std::find(known.begin(), known.end(), code) != known.end();
}

// "en_GB.UTF-8@euro" is "en": the language of a locale name.
std::string_view language_of(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

}  // namespace

std::string desktop_language(const Environment& environment, std::span<const std::string_view> known) {
    const std::string locale = [&] {
        // The first variable that is not empty decides, even if its language is unknown: LC_ALL=de
        // hides LANG=en.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const std::string value = environment_value(name, environment); !value.empty()) return value;
        return std::string();
    }();
    if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "cs";
    const std::string list = environment_value("LANGUAGE", environment);
    for (std::size_t at = 0; at < list.size();) {
        // The last entry has no colon, so min turns npos into the list's size and the step past it
        // ends the loop. With cs and en known, "de:en_GB" fails on "de", goes on at 3 and gives
        // "en".
        const std::size_t colon = std::min(list.find(':', at), list.size());
        const std::string_view code = language_of(std::string_view(list).substr(at, colon - at));
        if (!code.empty() && has(known, code)) return std::string(code);
        at = colon + 1;
    }
    const std::string_view code = language_of(locale);
    return has(known, code) ? std::string(code) : std::string("cs");
}

std::string speaking_language(const char* option, const Environment& environment,
                              std::span<const std::string_view> known, const std::optional<std::string>& settings) {
    // The null test must come first, since has() makes a string_view of the pointer.
    if (option != nullptr && has(known, option)) return option;
    if (const std::string variable = environment_value("KAVRIN_LANG", environment); has(known, variable))
        return variable;
    if (settings && has(known, *settings)) return *settings;
    return desktop_language(environment, known);
}

std::optional<std::string> language_option(const std::vector<std::string>& arguments) {
    std::optional<std::string> asked;
    for (std::size_t k = 1; k < arguments.size(); ++k) {
        const std::string& a = arguments[k];
        if (a == "--") break;
        // As the options are read, a name may be cut short: --la=en.
        const std::string_view name = std::string_view(a).substr(0, a.find('='));
        // At least one letter must follow the dashes, so "--l" is the shortest form taken.
        if (name.size() < 3 || !std::string_view("--lang").starts_with(name)) continue;
        if (name.size() < a.size())
            asked = a.substr(name.size() + 1);
        else if (k + 1 < arguments.size())
            asked = arguments[++k];
    }
    return asked;
}

std::optional<std::string> choose_language(const char* option, const Environment& environment,
                                           std::span<const std::string_view> known, std::string& error,
                                           const std::optional<std::string>& settings) {
    const bool from_option = option != nullptr && *option != '\0';
    const std::string variable = environment_value("KAVRIN_LANG", environment);
    const std::string asked = from_option ? std::string(option) : variable;
    // An unknown settings language is no error here; it falls through to the desktop's.
    if (asked.empty() && settings && has(known, *settings)) return *settings;
    if (asked.empty()) return desktop_language(environment, known);
    if (has(known, asked)) return asked;
    std::string list;
    for (std::size_t k = 0; k < known.size(); ++k) list += (k > 0 ? ", " : "") + std::string(known[k]);
    error = words(speaking_language(option, environment, known, settings),
                  "unknown language \"{1}\" ({2}); the languages are {3}",
                  {asked, from_option ? "--lang" : "KAVRIN_LANG", list});
    return std::nullopt;
}

}  // namespace kavrin
