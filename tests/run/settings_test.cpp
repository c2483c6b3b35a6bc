// The player's settings file: what it says, what wins over it, and what
// becomes of a line that says nothing the game knows.
#include <gtest/gtest.h>

#include <fstream>

#include "run/settings.h"
#include "tests/run/player.h"

namespace kavrin {
namespace {

using namespace kavrin::test;

// Each case adds a stronger source that disagrees with the weaker ones, so the expected value
// shows which one won. LANG ranks below the file: with "language = cs" it loses, and with only a
// note in the file it decides. An empty frontend means that no source named one.
TEST(Settings, AnOptionWinsOverAVariableAVariableOverTheFileTheFileOverTheGame) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> variables;
        std::string file;
        std::string language, frontend;
    } cases[] = {
        {{}, {}, "", "cs", ""},
        {{}, {}, "language = en\nfrontend = terminal\n", "en", "terminal"},
        {{}, {{"KAVRIN_LANG", "cs"}, {"KAVRIN_FRONTEND", "plain"}}, "language=en\nfrontend=terminal\n", "cs", "plain"},
        {{"--lang=en", "--frontend=window"},
         {{"KAVRIN_LANG", "cs"}, {"KAVRIN_FRONTEND", "plain"}},
         "language=cs\nfrontend=terminal\n",
         "en",
         "window"},
        {{}, {{"LANG", "en_US.UTF-8"}}, "language = cs\n", "cs", ""},  // the file over the desktop
        {{}, {{"LANG", "en_US.UTF-8"}}, "# nothing but a note\n", "en", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Player player;
        // The settings are looked for inside the player's own temporary home, so those of whoever
        // runs the tests play no part.
        player.variables["XDG_CONFIG_HOME"] = (player.home.path() / "config").string();
        for (const auto& [k, v] : c.variables) player.variables[k] = v;
        std::filesystem::create_directories(player.home.path() / "config/kavrin");
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // start reads it.
        std::ofstream(player.home.path() / "config/kavrin/settings") << c.file;
        std::unique_ptr<Session> session;
        // start returns a value only when the run ends early. The session is used below, so the
        // test must stop here if it did.
        ASSERT_FALSE(player.start(c.args, session).has_value());
        EXPECT_EQ(session->language(), c.language);
        EXPECT_EQ(session->frontend_name(), c.frontend);
    }
}

TEST(Settings, TheTerminalsAreHandedOnAndABrokenLineIsSaidOnce) {
    const Settings s =
        parse_settings("colours = 256\r\n  graphics=cells  \n\nlanguage = de\nnonsense\nfrontend\n", "settings", "en");
    EXPECT_EQ(s.colours, "256");
    EXPECT_EQ(s.graphics, "cells");
    // An unknown language leaves the setting unset instead of storing "de".
    EXPECT_FALSE(s.language.has_value());
    // The three are the unknown language, a word without a value, and a known name without one.
    ASSERT_EQ(s.problems.size(), 3u);
    EXPECT_EQ(s.problems[0], "settings, line 4: \"language = de\" is no setting; it is passed over");

    Player player;
    // Here the file is found by way of HOME, under .config.
    player.variables["HOME"] = player.home.path().string();
    std::filesystem::create_directories(player.home.path() / ".config/kavrin");
    std::ofstream(player.home.path() / ".config/kavrin/settings") << "graphics = sixel\nsize = huge\n";
    testing::internal::CaptureStderr();
    std::unique_ptr<Session> session;
    ASSERT_FALSE(player.start({}, session).has_value());
    const std::string err = testing::internal::GetCapturedStderr();
    // One newline means one complaint: "size = huge" is reported a single time and the good
    // graphics line is not mentioned.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("size = huge"), std::string::npos) << err;
    const auto handed = session->front_end_variables();
    // Only what the file sets is handed on, so there is no entry for colours.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (std::pair<std::string, std::string>{"KAVRIN_GRAPHICS", "sixel"}));
}

}  // namespace
}  // namespace kavrin
