// Kavrin: run a mining company one day at a time. The entry only picks a
// front end (recorded or replayed when asked to) and starts the game;
// command-line arguments are ignored.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/frontends.h"
#include "frontend/recording.h"
#include "game/hra.h"
#include "screen/platform.h"

int main() {
    const char* name = std::getenv("KAVRIN_FRONTEND");
    std::string error;
    std::unique_ptr<kavrin::Frontend> frontend = kavrin::make_frontend(name ? name : "", error);
    if (!frontend) {
        std::fprintf(stderr, "kavrin: %s\n", error.c_str());
        return 2;
    }
    kavrin::RecordReplayFrontend* recorder = nullptr;
    frontend = kavrin::with_record_replay(std::move(frontend), recorder);
    kavrin::Platform io(*frontend);
    const int status = kavrin::play(io);
    if (recorder) recorder->game_ended(status);
    return status;
}
