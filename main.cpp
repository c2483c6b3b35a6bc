// Kavrin: run a mining company one day at a time. The entry only picks a
// front end (recorded or replayed when asked to) and starts the game;
// command-line arguments are ignored.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "frontend/frontends.h"
#include "frontend/recording.h"
#include "frontend/start_folder.h"
#include "game/hra.h"
#include "screen/game_folder.h"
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

int main() {
    open_closed_standard_descriptors();
    // Files the player names are taken from where the game was started,
    // before the game enters a folder of its own.
    for (const std::string& message : kavrin::anchor_to_start_folder())
        std::fprintf(stderr, "kavrin: %s\n", message.c_str());
    kavrin::RecordReplayFrontend::Options recording = kavrin::record_replay_options();
    if (const std::optional<std::string> problem = kavrin::enter_installed_game_folder(KAVRIN_DATA_DIR_FROM_BIN))
        std::fprintf(stderr, "kavrin: %s\n", problem->c_str());
    const char* name = std::getenv("KAVRIN_FRONTEND");
    std::string error;
    std::unique_ptr<kavrin::Frontend> frontend = kavrin::make_frontend(name ? name : "", error);
    if (!frontend) {
        std::fprintf(stderr, "kavrin: %s\n", error.c_str());
        return 2;
    }
    frontend = kavrin::with_record_replay(std::move(frontend), std::move(recording));
    kavrin::Platform io(*frontend);
    const int status = kavrin::play(io);
    frontend->game_ended(status);
    return status;
}
