/*
 * Looks up languages and their texts in the built-in catalogues, and picks the matching game
 * files. Lookups that find nothing fall back to Czech, so a missing translation or sibling file
 * does not stop the game.
 */
#include "game/jazyky.h"

#include <algorithm>

// kavrin::catalogues::all, made from po/*.po at build time.
#include "catalogues.inc"

namespace kavrin {

std::span<const Language> languages() { return catalogues::all; }

const Language* find_language(std::string_view code) {
    const auto all = languages();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Language& l) { return l.code == code; });
    // Points into the catalogue itself, not into the local span, so it stays valid after the
    // return.
    return found == all.end() ? nullptr : &*found;
}

std::vector<std::string_view> language_codes() {
    std::vector<std::string_view> codes;
    for (const Language& l : languages()) codes.push_back(l.code);
    return codes;
}

std::string language_list() {
    std::string list;
    for (const Language& l : languages()) {
        if (!list.empty()) list += ", ";
        list += l.code;
    }
    return list;
}

std::string_view tr(std::string_view language, std::string_view czech_text) {
    if (language == czech) return czech_text;
    const Language* found = find_language(language);
    if (found == nullptr) return czech_text;
    // The whole text is compared byte for byte, so a Czech text changed in one place only loses
    // its translation.
    for (const Translation& t : found->texts)
        if (t.czech == czech_text) return t.text;
    return czech_text;
}

std::string file_in_language(std::string_view name, std::string_view code) {
    if (code == czech) return std::string(name);
    const std::size_t dot = name.rfind('.');
    // Without a dot the code goes at the end: for "README" and "en", at is 6 and the result
    // "README.en".
    const std::size_t at = dot == std::string_view::npos ? name.size() : dot;
    return std::string(name.substr(0, at)) + "." + std::string(code) + std::string(name.substr(at));
}

std::optional<TextFile> open_in_language(const Platform& io, std::string_view name) {
    // Only a language the game has names a file: a code from elsewhere (an
    // old or foreign recording) never becomes part of a path.
    if (io.language() != czech && find_language(io.language()) != nullptr)
        if (std::optional<TextFile> sibling = io.fopen(file_in_language(name, io.language()))) return sibling;
    return io.fopen(name);
}

}  // namespace kavrin
