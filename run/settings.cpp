/*
 * Finds the player's settings file, reads it and turns its lines into a Settings, where a field
 * left unset means the file did not choose. The reader gets the path from the environment and
 * hands the text to the parser, which checks each line against one table of names and permitted
 * values. A bad line adds a message to the result and parsing goes on, so one mistake does not
 * cost the other settings.
 */
#include "run/settings.h"

#include <fcntl.h>

#include <algorithm>
#include <array>

#include "base/words.h"
#include "run/player_files.h"

namespace kavrin {

namespace {

constexpr std::size_t largest_file = 64 * 1024;

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
}

// A new setting needs a field in Settings and a row in the table; the parser itself stays as it
// is.
struct Key {
    std::string_view name;
    std::optional<std::string> Settings::*into;
    // Shorter lists leave the remaining places as empty views, so an empty value would match them.
    std::array<std::string_view, 4> values;  // those it may take
};

constexpr Key keys[] = {
    {"language", &Settings::language, {"cs", "en"}},
    {"frontend", &Settings::frontend, {"window", "terminal", "reader", "plain"}},
    {"colours", &Settings::colours, {"16", "256", "24bit"}},
    {"graphics", &Settings::graphics, {"sixel", "cells"}},
    {"cue", &Settings::cue, {"on", "off"}},
    {"offer", &Settings::offer, {"on", "off"}},
};

}  // namespace

std::optional<std::filesystem::path> settings_file(const Environment& environment) {
    const std::string config = environment_value("XDG_CONFIG_HOME", environment);
    // A relative or empty value is passed over, and HOME is tried instead.
    if (config.starts_with('/')) return std::filesystem::path(config) / "kavrin" / "settings";
    const std::string home = environment_value("HOME", environment);
    if (!home.starts_with('/')) return std::nullopt;
    return std::filesystem::path(home) / ".config" / "kavrin" / "settings";
}

Settings parse_settings(std::string_view text, std::string_view file, std::string_view language) {
    Settings s;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Without a final newline, find gives npos and the minimum makes the line end with the
        // text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        // Blank lines and notes count too, so the number told matches the player's editor.
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? "" : trimmed(line.substr(equals + 1));
        const auto key = std::find_if(std::begin(keys), std::end(keys), [&](const Key& k) { return k.name == name; });
        const bool known = key != std::end(keys) && equals != std::string_view::npos;
        // The test for empty rejects "cue =", which would otherwise match the padding in the
        // table.
        const bool fits =
            known && std::find(key->values.begin(), key->values.end(), value) != key->values.end() && !value.empty();
        if (!fits) {
            s.problems.push_back(words(language, "{1}, line {2}: \"{3}\" is no setting; it is passed over",
                                       {file, std::to_string(number), line.substr(0, 60)}));
            continue;
        }
        // When a name is repeated, the last fitting line wins.
        s.*(key->into) = std::string(value);
    }
    return s;
}

Settings read_settings(const Environment& environment, std::string_view language) {
    const std::optional<std::filesystem::path> path = settings_file(environment);
    if (!path) return {};
    const FileHandle f = open_regular(*path, O_RDONLY, Links::follow);  // a file the player writes
    const std::optional<std::string> text = f ? read_all(f.fd(), largest_file) : std::nullopt;
    // An unreadable file gives empty settings and no message.
    if (!text) return {};
    return parse_settings(*text, path->string(), language);
}

}  // namespace kavrin
