/*
 * Turns relative file names into absolute ones, using the folder the process is in at the moment
 * of the call. Both public functions that resolve names ask for that folder afresh, so they must
 * run before anything changes it; anchor_to_start_folder() rewrites the environment itself.
 */
#include "run/start_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/words.h"

namespace kavrin {

namespace {

// getcwd, not std::filesystem::current_path: the same answer, without the
// library's error machinery in the browser's module.
std::optional<std::filesystem::path> start_folder() {
    // Given no buffer, getcwd allocates one of the right size, which is ours to free.
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) return std::nullopt;
    std::filesystem::path start(here);
    std::free(here);
    return start;
}

}  // namespace

std::optional<std::filesystem::path> from_start_folder(const std::string& name) {
    if (name.starts_with('/')) return name;
    const std::optional<std::filesystem::path> start = start_folder();
    if (!start) return std::nullopt;
    return *start / name;
}

std::vector<std::string> anchor_to_start_folder() {
    std::vector<std::string> dropped;
    const std::optional<std::filesystem::path> here = start_folder();
    const bool gone = !here;
    const std::filesystem::path start = here.value_or(std::filesystem::path());
    if (gone)
        unsetenv("PWD");
    else
        setenv("PWD", start.c_str(), 1);
    for (const char* variable : {"KAVRIN_RECORD", "KAVRIN_REPLAY", "KAVRIN_SCREENSHOTS"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0' || value[0] == '/') continue;
        if (gone) {
            // `value` points into the environment, so it is copied before unsetenv removes the
            // variable.
            dropped.push_back(std::string(variable) + "=" + value);
            unsetenv(variable);
        } else {
            // Started in /tmp, "a.rec" becomes "/tmp/a.rec"; a second call would leave it alone,
            // as it now begins with "/".
            setenv(variable, (start / value).c_str(), 1);
        }
    }
    return dropped;
}

std::string dropped_at_start(const std::string& dropped, std::string_view language) {
    return words(language,
                 "{1} is taken from the folder the game was started from, and that folder is gone; it is not used",
                 {dropped});
}

}  // namespace kavrin
