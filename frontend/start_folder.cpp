/*
 * Turns relative paths in three environment variables into absolute ones, so that a later change
 * of folder does not alter what they name; it must therefore run before any such change.
 */
#include "frontend/start_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kavrin {

std::vector<std::string> anchor_to_start_folder() {
    std::vector<std::string> messages;
    std::error_code gone;
    const std::filesystem::path start = std::filesystem::current_path(gone);
    if (gone)
        unsetenv("PWD");
    else
        setenv("PWD", start.c_str(), 1);
    for (const char* variable : {"KAVRIN_RECORD", "KAVRIN_REPLAY", "KAVRIN_SCREENSHOTS"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0' || std::filesystem::path(value).is_absolute()) continue;
        if (gone) {
            // Built before unsetenv, since value points into the environment.
            messages.push_back(std::string(variable) + "=" + value +
                               " is taken from the folder the game was started from, and that folder is gone; it "
                               "is not used");
            unsetenv(variable);
        } else {
            // Started in /home/a, "../x" becomes "/home/a/../x": joined, not normalised.
            setenv(variable, (start / value).c_str(), 1);
        }
    }
    return messages;
}

}  // namespace kavrin
