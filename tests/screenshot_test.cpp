// Where screenshots go and what they are called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "frontend/parts/png.h"
#include "frontend/parts/screenshot.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

// Stands in for the process's environment, so the cases need not touch the real one. As with
// getenv, a name not in the map gives a null pointer. The function from get() holds a pointer to
// this object, and what it returns points into the map's strings, so the object must outlive both
// and the map must stay unchanged meanwhile.
struct FakeEnvironment {
    std::map<std::string, std::string> values;
    Environment get() const {
        return [this](const char* name) -> const char* {
            const auto it = values.find(name);
            return it == values.end() ? nullptr : it->second.c_str();
        };
    }
};

TEST(Screenshot, TheFolderIsAskedForOrThePicturesFolderOrTheOneStartedFrom) {
    TempDir dir;
    const std::filesystem::path home = dir.path() / "home";
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(home / "Obrázky");
    std::filesystem::create_directories(dir.path() / "elsewhere");
    std::filesystem::create_directories(dir.path() / "config");
    std::filesystem::create_directories(dir.path() / "start");
    const std::string h = home.string();
    const std::string start = (dir.path() / "start").string();
    // Four settings files for the cases below: this one under the home folder, one naming a folder
    // by its full path, one naming the home folder itself, and one naming a folder that is never
    // created.
    dir.write("home/.config/user-dirs.dirs", "# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Plocha\"\n"
                                             "XDG_PICTURES_DIR=\"$HOME/Obrázky\"\n");
    dir.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + (dir.path() / "elsewhere").string() + "\"\n");
    dir.write("off/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME\"\n");
    dir.write("missing/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::filesystem::path> folder;  // nothing: an error
    } cases[] = {
        {{{"KAVRIN_SCREENSHOTS", (dir.path() / "shots/new").string()}, {"HOME", h}}, dir.path() / "shots/new"},
        {{{"HOME", h}, {"PWD", start}}, home / "Obrázky"},
        {{{"HOME", h}, {"XDG_CONFIG_HOME", (dir.path() / "config").string()}}, dir.path() / "elsewhere"},
        {{{"HOME", h}, {"XDG_CONFIG_HOME", (dir.path() / "off").string()}, {"PWD", start}}, start},      // switched off
        {{{"HOME", h}, {"XDG_CONFIG_HOME", (dir.path() / "missing").string()}, {"PWD", start}}, start},  // not there
        {{{"HOME", h}, {"XDG_CONFIG_HOME", "relative"}}, home / "Obrázky"},  // not a folder to go by
        {{{"PWD", start}}, start},
        {{{"PWD", start}, {"KAVRIN_SCREENSHOTS", "shots"}}, dir.path() / "start/shots"},
        // The folder started from, when it is gone, is never the game's own.
        {{}, std::nullopt},
        {{{"PWD", "relative"}}, std::nullopt},
        {{{"PWD", (dir.path() / "gone").string()}}, std::nullopt},
        {{{"KAVRIN_SCREENSHOTS", "shots"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        FakeEnvironment env{c.env};
        std::string error;
        const std::optional<std::filesystem::path> folder = screenshot_folder(env.get(), error);
        EXPECT_EQ(folder, c.folder) << error;
        // Each case without a folder has to fail for the same reason: a relative name, or no name
        // at all, with no usable PWD to start from.
        if (!c.folder) {
            EXPECT_NE(error.find("the folder the game was started from is gone"), std::string::npos) << error;
        }
    }
    // A plain file where the folder should be cannot be used, and the error has to name it.
    dir.write("a-file", "x");
    FakeEnvironment not_a_folder{{{"KAVRIN_SCREENSHOTS", (dir.path() / "a-file").string()}}};
    std::string error;
    EXPECT_FALSE(screenshot_folder(not_a_folder.get(), error));
    EXPECT_NE(error.find("a-file"), std::string::npos) << error;
}

TEST(Screenshot, NamedByTheLocalTimeAndNeverOverwritten) {
    const char* tz = std::getenv("TZ");
    // Copied, because the pointer from getenv need not survive the setenv below.
    const std::string saved_tz = tz ? tz : "";
    // In this notation the sign is turned round: CET-1 is one hour ahead of UTC. The C library
    // rereads TZ at tzset, so that call has to follow each change.
    setenv("TZ", "CET-1", 1);  // a zone that needs no time zone files
    tzset();
    // 1767225646 is 00:00:46 UTC on 1 January 2026, so the local time in the name is 01:00:46.
    EXPECT_EQ(screenshot_name(1767225646), "kavrin-20260101-010046.png");
    if (tz)
        setenv("TZ", saved_tz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    TempDir dir;
    FakeEnvironment env{{{"KAVRIN_SCREENSHOTS", dir.path().string()}}};
    Framebuffer fb;
    fb.line(0, 0, 639, 479, 14);
    // Made again after the time zone was put back, as the saves below use that zone too; it may
    // differ from the name checked above.
    const std::string name = screenshot_name(1767225646);
    std::vector<std::filesystem::path> saved;
    // Three saves within the same second: the first gets the plain name, the next two get -2 and
    // -3.
    for (int k = 0; k < 3; ++k) {
        std::string error;
        const auto path = save_screenshot(fb, 1767225646, env.get(), error);
        ASSERT_TRUE(path) << error;
        saved.push_back(*path);
        // Read back from disk, each file must hold the same pixels, so later saves are checked as
        // well as the first.
        EXPECT_EQ(read_png(*path), fb);
    }
    // Cuts off the four characters of ".png", so that a number can go before the ending.
    const std::string stem = name.substr(0, name.size() - 4);
    EXPECT_EQ(saved, (std::vector<std::filesystem::path>{dir.path() / name, dir.path() / (stem + "-2.png"),
                                                         dir.path() / (stem + "-3.png")}));

    // A link planted at the next name, to somewhere outside the folder: the
    // name counts as taken, and nothing is written where the link points.
    TempDir outside;
    // The link's target does not exist, and a check that follows links would report this name as
    // free. Opening it for writing would then create the file in the other folder.
    std::filesystem::create_symlink(outside.path() / "planted.png", dir.path() / (stem + "-4.png"));
    std::string error;
    EXPECT_EQ(save_screenshot(fb, 1767225646, env.get(), error), dir.path() / (stem + "-5.png")) << error;
    EXPECT_FALSE(std::filesystem::exists(outside.path() / "planted.png"));
}

}  // namespace
}  // namespace kavrin
