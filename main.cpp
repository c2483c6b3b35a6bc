// Kavrin: run a mining company one day at a time. The entry reads its
// command line (run/options.h), picks a front end, sets around it what
// the run asks for (a kept game, a replay, a watched recording;
// run/session.h) and starts the game, which sees no command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "frontend/frontends.h"
#include "game/hra.h"
#include "game/jazyky.h"
#include "run/session.h"
#include "run/start_folder.h"
#ifndef __EMSCRIPTEN__
#include "screen/game_folder.h"
#endif
#include "screen/platform.h"

namespace {

// Standard input, output or error closed by whoever started the program
// would be taken by the next descriptor it opens (a game file, the display
// connection), and the game's text or a message would be written into that.
// /dev/null takes their place first.
void open_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDWR);  // the lowest free descriptor: this one
        if (opened > STDERR_FILENO) close(opened);
    }
}

}  // namespace

// An installed game keeps its files apart from the command; the build says
// where they lie relative to it. Without that the game uses its current
// directory only.
#ifndef KAVRIN_DATA_DIR_FROM_BIN
#define KAVRIN_DATA_DIR_FROM_BIN ""
#endif

int main(int argc, char** argv) {
    open_closed_standard_descriptors();
    // Files the player names are taken from where the game was started,
    // before the game enters a folder of its own; what cannot be is said
    // once the language is chosen.
    std::unique_ptr<kavrin::Session> session;
    kavrin::Outside outside;
    outside.dropped_at_start = kavrin::anchor_to_start_folder();
    outside.languages = kavrin::language_codes();
    outside.play = kavrin::play;
    if (const std::optional<int> done = kavrin::Session::start(argc, argv, session, std::move(outside))) return *done;
#ifndef __EMSCRIPTEN__  // the browser's game files lie in the module, at the root of its file system
    if (const std::optional<std::string> problem =
            kavrin::enter_installed_game_folder(KAVRIN_DATA_DIR_FROM_BIN, session->language()))
        std::fprintf(stderr, "kavrin: %s\n", problem->c_str());
#endif
    for (const auto& [name, value] : session->front_end_variables()) setenv(name.c_str(), value.c_str(), 0);
    std::string error;
    kavrin::Chosen chosen{session->own_frontend(), {}};
    if (!chosen.frontend) chosen = kavrin::make_frontend(session->frontend_name(), error, session->language());
    if (!chosen.frontend) {
        std::fprintf(stderr, "kavrin: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<kavrin::Frontend> frontend = session->around_game(std::move(chosen.frontend), chosen.opened);
    kavrin::Platform io(*frontend, ".", session->language());
    const int status = kavrin::play(io);
    frontend->game_ended(status);
    return session->finish(status, std::move(frontend));
}
