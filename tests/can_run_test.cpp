// Whether a front end can run here: the window's video drivers from the
// environment, and a real terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>

#include "frontend/parts/can_run.h"

namespace kavrin {
namespace {

// Each case is a made-up environment and the exact driver list it must give. The lists are
// compared as vectors, so order counts: with both displays named, x11 has to come before wayland.
TEST(VideoDrivers, OnlyThoseTheEnvironmentNames) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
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
        // Gives null for a name the case leaves out, as getenv does, so an unset variable and one
        // set to "" stay different inputs. The pointer refers into the case's own map, which
        // outlives the call.
        const auto variable = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        // Spells out the environment, since every case fails at the same line.
        std::string what;
        for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
        EXPECT_EQ(video_drivers(variable), c.drivers) << what;
    }
}

// A pseudo-terminal stands for the player's terminal, a pipe for a script.
TEST(RealTerminal, BothEndsATerminalAndATermThatIsOne) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after grantpt and unlockpt.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int tty = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);

    EXPECT_EQ(no_terminal_because(tty, tty, "xterm-256color"), nullptr);
    // One end is a pipe each time and TERM is good, so each descriptor is tested alone.
    EXPECT_STREQ(no_terminal_because(pipe_ends[0], tty, "xterm"), "standard input and output must both be a terminal");
    EXPECT_STREQ(no_terminal_because(tty, pipe_ends[1], "xterm"), "standard input and output must both be a terminal");
    EXPECT_STREQ(no_terminal_because(tty, tty, ""), "TERM is not set, or says \"dumb\"");
    EXPECT_STREQ(no_terminal_because(tty, tty, "dumb"), "TERM is not set, or says \"dumb\"");

    // The master stays open until here because closing it hangs up the slave.
    for (int fd : {master, tty, pipe_ends[0], pipe_ends[1]}) close(fd);
}

}  // namespace
}  // namespace kavrin
