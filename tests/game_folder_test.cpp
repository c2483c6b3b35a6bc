// Which folder the installed game runs in.
#include <gtest/gtest.h>

#include "screen/game_folder.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

namespace fs = std::filesystem;

// The lookup takes the current folder, the program's path and a relative path from the program's
// folder to the installed one. An empty result covers two outcomes: the current folder already has
// the driver and stays in use, or no usable folder was found.
TEST(GameFolder, ItsOwnFilesWinThenTheInstalledOnesThenNone) {
    TempDir root;
    fs::create_directories(root.path() / "usr/bin");
    fs::create_directories(root.path() / "usr/share/kavrin");
    fs::create_directories(root.path() / "own");
    fs::create_directories(root.path() / "elsewhere");
    root.write("usr/share/kavrin/EGAVGA.BGI", "x");
    root.write("own/EGAVGA.BGI", "x");
    // This folder has a game text but no EGAVGA.BGI, so it must not count as the game's own
    // folder.
    root.write("elsewhere/kavint.txt", "not enough for a game folder\n");
    const fs::path program = root.path() / "usr/bin/kavrin";
    const fs::path installed = (root.path() / "usr/share/kavrin").lexically_normal();

    // Every expected path is in normal form, because the lookup must return usr/share/kavrin and
    // not usr/bin/../share/kavrin. The usr/games folder is never created, so its ".." has to be
    // resolved by name, not on disk.
    struct Case {
        const char* what;
        fs::path current;
        fs::path program;
        std::string_view from_program;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"started in a folder of its own files", root.path() / "own", program, "../share/kavrin", std::nullopt},
        {"started elsewhere", root.path() / "elsewhere", program, "../share/kavrin", installed},
        {"from a games folder beside bin", root.path() / "elsewhere", root.path() / "usr/games/kavrin",
         "../share/kavrin", installed},
        {"an uninstalled build", root.path() / "elsewhere", root.path() / "build/game/kavrin", "../share/kavrin",
         std::nullopt},
        {"no installed folder built in", root.path() / "elsewhere", program, "", std::nullopt},
        {"an installed folder without the driver", root.path() / "elsewhere", program, "../share", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installed_game_folder(c.current, c.program, c.from_program), c.expected) << c.what;
}

}  // namespace
}  // namespace kavrin
