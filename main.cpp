// Kavrin: run a mining company one day at a time. The entry only picks a
// front end and starts the game; command-line arguments are ignored.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/frontends.h"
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
    kavrin::Platform io(*frontend);
    return kavrin::play(io);
}
