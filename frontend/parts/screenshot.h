#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "base/environment.h"
#include "screen/screen.h"

namespace kavrin {

// Screenshots of the 640 x 480 screen, for any front end that can take one.

// Where screenshots go: KAVRIN_SCREENSHOTS (made if missing), else the
// user's pictures folder as the XDG user directories name it, if it is
// there, else the folder the game was started from (PWD, which the program
// sets at its start). A relative KAVRIN_SCREENSHOTS is taken from there too.
// Nothing when KAVRIN_SCREENSHOTS cannot be made, or when the folder the
// game was started from is needed and gone; `error` then says why, in
// `language`.
std::optional<std::filesystem::path> screenshot_folder(const Environment& env, std::string& error,
                                                       std::string_view language = "en");

// "kavrin-YYYYMMDD-HHMMSS.png" in local time.
std::string screenshot_name(std::time_t when);

// Saves the screen as a PNG in the screenshot folder, under the name for
// `when`, or with "-2", "-3" ... added when a file (or a link) of that name
// is there: always a new file, made exclusively. The path written, or
// nothing with `error` saying why.
std::optional<std::filesystem::path> save_screenshot(const Framebuffer& fb, std::time_t when, const Environment& env,
                                                     std::string& error, std::string_view language = "en");

}  // namespace kavrin
