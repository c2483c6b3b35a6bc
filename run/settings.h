#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/environment.h"

namespace kavrin {

// The player's settings, kept in one plain file, $XDG_CONFIG_HOME/kavrin/settings
// (~/.config/kavrin/settings), a line each:
//
//     # what the game starts with when nothing else says
//     language = en          cs or en
//     frontend = terminal    window, terminal, reader or plain
//     colours = 256          the terminal's colours: 16, 256 or 24bit
//     graphics = cells       the terminal's screen: sixel or cells
//     cue = off              what the game waits for, beside the screen: on or off
//     offer = off            a new game offers an unfinished one first: on or off
//
// An option wins over a variable (KAVRIN_LANG, KAVRIN_FRONTEND,
// KAVRIN_COLORS, KAVRIN_GRAPHICS, KAVRIN_CUE, KAVRIN_OFFER), a variable over the file, the file over
// the game's own choice. Blank lines and lines starting with "#" are notes;
// a line that is none of these is said once, and passed over.
struct Settings {
    std::optional<std::string> language;
    std::optional<std::string> frontend;
    std::optional<std::string> colours;
    std::optional<std::string> graphics;
    std::optional<std::string> cue;
    std::optional<std::string> offer;
    std::vector<std::string> problems;  // one line each, in the language asked for
};

// The file, or nothing when there is no configuration folder.
std::optional<std::filesystem::path> settings_file(const Environment& environment);

// The settings in `text`; what is wrong is told in `language`.
Settings parse_settings(std::string_view text, std::string_view file, std::string_view language);

// The player's settings; none when there is no file (or it is no regular file).
Settings read_settings(const Environment& environment, std::string_view language);

}  // namespace kavrin
