// Which of SDL's video drivers the window tries, from the environment.
#include <gtest/gtest.h>

#include <map>

#include "frontend/window.h"

namespace kavrin {
namespace {

// Runs video_drivers() over a table of made-up environments, passed in through a lookup function,
// so the test need not change the process's own variables.
TEST(VideoDrivers, OnlyThoseTheEnvironmentNames) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        // Order counts, as vectors compare element by element: with both displays usable, x11 must
        // come before wayland.
        std::vector<std::string> drivers;
    } cases[] = {
        {{}, {}},
        {{{"DISPLAY", ":0"}}, {"x11"}},
        {{{"DISPLAY", ""}}, {}},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"wayland"}},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}},  // a relative name needs XDG_RUNTIME_DIR
        {{{"WAYLAND_DISPLAY", "/run/user/1000/wayland-0"}}, {"wayland"}},
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         {"x11", "wayland"}},
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {"x11"}},
        {{{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}}, {"offscreen"}},  // asked for by name
        {{{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ":0"}}, {"x11"}},
    };
    for (const Case& c : cases) {
        // Answers as std::getenv does: null for an unset name, "" for one set to nothing, so the
        // table can tell the two apart. The pointers stay valid because the map outlives the call.
        const auto variable = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string what;
        for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
        EXPECT_EQ(video_drivers(variable), c.drivers) << what;
    }
}

}  // namespace
}  // namespace kavrin
