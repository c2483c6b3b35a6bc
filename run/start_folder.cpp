#include "run/start_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace kavrin {

std::vector<std::string> anchor_to_start_folder() {
    std::vector<std::string> messages;
    // getcwd, not std::filesystem::current_path: the same answer, without
    // the library's error machinery in the browser's module.
    char* here = getcwd(nullptr, 0);
    const bool gone = here == nullptr;
    const std::filesystem::path start = gone ? std::filesystem::path() : std::filesystem::path(here);
    std::free(here);
    if (gone)
        unsetenv("PWD");
    else
        setenv("PWD", start.c_str(), 1);
    for (const char* variable : {"KAVRIN_RECORD", "KAVRIN_REPLAY", "KAVRIN_SCREENSHOTS"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0' || std::filesystem::path(value).is_absolute()) continue;
        if (gone) {
            messages.push_back(std::string(variable) + "=" + value +
                               " is taken from the folder the game was started from, and that folder is gone; it "
                               "is not used");
            unsetenv(variable);
        } else {
            setenv(variable, (start / value).c_str(), 1);
        }
    }
    return messages;
}

}  // namespace kavrin
