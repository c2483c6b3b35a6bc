// Files the player names are taken from where the game was started.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "run/start_folder.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

// The process's folder and environment, put back afterwards.
struct Saved {
    // Read when the object is built, so a Saved has to be declared before the test changes folder.
    // Declared ahead of the TempDir, it is also destroyed after it.
    std::filesystem::path folder = std::filesystem::current_path();
    ~Saved() {
        std::filesystem::current_path(folder);
        for (const char* v : {"PWD", "KAVRIN_RECORD", "KAVRIN_REPLAY", "KAVRIN_SCREENSHOTS"}) unsetenv(v);
    }
};

// A missing variable comes back as a readable word instead of a null pointer, so it can be
// compared as a string and told apart from one that is set but empty.
std::string variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "(unset)";
}

TEST(StartFolder, RelativeNamesAreTakenFromTheRealFolderNotAStalePwd) {
    const Saved saved;
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "here");
    std::filesystem::current_path(dir.path() / "here");
    setenv("PWD", dir.path().c_str(), 1);  // left stale by whoever started the game
    setenv("KAVRIN_RECORD", "game.rec", 1);
    setenv("KAVRIN_REPLAY", "/elsewhere/old.rec", 1);
    setenv("KAVRIN_SCREENSHOTS", "../shots", 1);
    EXPECT_TRUE(anchor_to_start_folder().empty());
    // Asked of the system and not built from dir.path(), since the two spellings differ when the
    // temporary folder is reached through a link.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(variable("PWD"), here);
    EXPECT_EQ(variable("KAVRIN_RECORD"), here + "/game.rec");
    EXPECT_EQ(variable("KAVRIN_REPLAY"), "/elsewhere/old.rec");
    // The name is only joined to the folder; the ".." stays in it unresolved.
    EXPECT_EQ(variable("KAVRIN_SCREENSHOTS"), here + "/../shots");
}

TEST(StartFolder, RelativeNamesAreDroppedWhenThatFolderIsGone) {
    const Saved saved;
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "gone");
    std::filesystem::current_path(dir.path() / "gone");
    // An empty folder can be removed while the process stands in it; after that the system has no
    // path to give for the current folder.
    std::filesystem::remove(dir.path() / "gone");
    setenv("PWD", (dir.path() / "gone").c_str(), 1);
    setenv("KAVRIN_RECORD", "game.rec", 1);
    setenv("KAVRIN_REPLAY", "/elsewhere/old.rec", 1);
    const std::vector<std::string> dropped = anchor_to_start_folder();
    // Stops the test here on a wrong count, because the next check reads dropped[0].
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped_at_start(dropped[0], "en"),
              "KAVRIN_RECORD=game.rec is taken from the folder the game was started from, and that folder is gone; it "
              "is not used");
    EXPECT_EQ(variable("KAVRIN_RECORD"), "(unset)");
    EXPECT_EQ(variable("KAVRIN_REPLAY"), "/elsewhere/old.rec");
    EXPECT_EQ(variable("PWD"), "(unset)");
}

}  // namespace
}  // namespace kavrin
