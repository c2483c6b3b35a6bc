/*
 * Answers from environment variables and isatty alone whether a display or a terminal is there to
 * try, opening neither.
 */
#include "frontend/parts/can_run.h"

#include "base/words.h"

#include <unistd.h>

namespace kavrin {

std::vector<std::string> video_drivers(const Environment& env) {
    const std::string asked = environment_value("SDL_VIDEODRIVER", env);
    // A driver asked for by name stands alone, whether or not DISPLAY or WAYLAND_DISPLAY is set;
    // its name is not checked here.
    if (!asked.empty()) return {asked};
    std::vector<std::string> drivers;
    if (!environment_value("DISPLAY", env).empty()) drivers.emplace_back("x11");
    const std::string wayland = environment_value("WAYLAND_DISPLAY", env);
    if (!wayland.empty() && (wayland.front() == '/' || !environment_value("XDG_RUNTIME_DIR", env).empty()))
        drivers.emplace_back("wayland");
    return drivers;
}

const char* no_terminal_because(int input, int output, std::string_view term) {
    if (!isatty(input) || !isatty(output)) return W_("standard input and output must both be a terminal");
    if (term.empty() || term == "dumb") return W_("TERM is not set, or says \"dumb\"");
    return nullptr;
}

}  // namespace kavrin
