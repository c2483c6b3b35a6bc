// The command line: what each option chooses, and what it says when it is not understood.
#include <gtest/gtest.h>

#include "run/options.h"

#include "tests/run/player.h"

namespace kavrin {
namespace {

using namespace kavrin::test;

// A table of command lines, each run whole through Player::run. A run that ends before a game
// returns its status in ended_early; otherwise the headless game is played with no input and
// ended_early stays empty.
TEST(CommandLine, EachLineChoosesItsFrontEndOrEndsWithItsStatus) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> variables;
        std::optional<int> status;  // nothing: a game starts
        std::string frontend;       // ... in this front end ("": the automatic choice)
    };
    // Status 2 is a command line not understood, 4 is nothing to continue, 5 is a recording that
    // cannot be watched. The --version row shows that a bad KAVRIN_FRONTEND does not matter when
    // no front end is needed.
    const Case cases[] = {
        {{}, {}, std::nullopt, ""},
        {{}, {{"KAVRIN_FRONTEND", "plain"}}, std::nullopt, "plain"},
        {{"--frontend=terminal"}, {}, std::nullopt, "terminal"},
        {{"--frontend", "window"}, {}, std::nullopt, "window"},
        {{"--frontend=window"}, {{"KAVRIN_FRONTEND", "plain"}}, std::nullopt, "window"},  // the option wins
        {{"--front=plain"}, {}, std::nullopt, "plain"},                                   // a prefix, as GNU allows
        {{"--frontend=nonsense"}, {}, 2, ""},
        {{"--frontend"}, {}, 2, ""},
        {{"--help"}, {}, 0, ""},
        {{"--help", "stray"}, {}, 0, ""},
        {{"--version"}, {{"KAVRIN_FRONTEND", "nonsense"}}, 0, ""},
        {{"--bogus"}, {}, 2, ""},
        {{"-x"}, {}, 2, ""},
        {{"--help=now"}, {}, 2, ""},
        {{"--s"}, {}, 2, ""},  // --scores or --speed
        {{"stray"}, {}, 2, ""},
        {{"--frontend=plain", "--", "stray"}, {}, 2, ""},
        {{"--speed=2"}, {}, 2, ""},
        {{"--watch=a.rec", "--speed=0"}, {}, 2, ""},
        {{"--watch=a.rec", "--speed=fast"}, {}, 2, ""},
        {{"--watch=a.rec", "--record=b.rec"}, {}, 2, ""},
        {{"--continue", "--replay=b.rec"}, {}, 2, ""},
        {{"--scores", "--continue"}, {}, 2, ""},
        {{"--continue"}, {}, 4, ""},              // an empty folder of games
        {{"--continue"}, {{"HOME", ""}}, 4, ""},  // no folder at all
        {{"--watch=missing.rec"}, {}, 5, ""},
        {{"--watch=https://example.org/#hra1=AAAA"}, {}, 5, ""},  // damaged
        {{"--scores"}, {}, 0, ""},
        {{"--scores"}, {{"KAVRIN_FRONTEND", "plain"}}, 0, ""},
    };
    for (const Case& c : cases) {
        // A new Player for each case gives it an empty home and the default variables, so nothing
        // carries over from the row before.
        Player player;
        for (const auto& [name, value] : c.variables) player.variables[name] = value;
        // Player sets XDG_STATE_HOME by default, and that would still name a state folder. It has
        // to go for an empty HOME to mean no folder at all.
        if (c.variables.contains("HOME")) player.variables.erase("XDG_STATE_HOME");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Player::Result r = player.run(c.args);
        // Both captures end before the first check, so a failure message is printed instead of
        // being swallowed into the captured text.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(r.ended_early, c.status);
        // The front end's name is filled in by play_on, so it is compared just for the runs that
        // reach a game.
        if (!c.status) {
            EXPECT_EQ(r.frontend, c.frontend);
        }
        if (c.status && *c.status != 0) {
            // One line on standard error, pointing to --help for a command line not understood.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(err.find("kavrin: "), 0u) << err;
            if (*c.status == exit_status::usage) {
                EXPECT_NE(err.find("kavrin --help"), std::string::npos) << err;
            }
            EXPECT_EQ(out, "");
        }
    }
}

TEST(CommandLine, SpeedIsThePlainDecimalNumberStrtodReads) {
    // Read by hand, not by strtod: the same number, to the last bit where a
    // double holds it exactly, and within a few units of the last place for
    // more digits than that.
    for (const char* text :
         {"2", "0.5", "1.", ".25", "007.500", "0.1", "1000", "123.456789", "0.01", "3.14159265358979",
          "0.1000000000000000055511151231257827", "1.000000000000000000000001", "0.3333333333333333333333333333"}) {
        SCOPED_TRACE(text);
        // --watch is given too because --speed alone is refused, as the "--speed=2" row of the
        // first test shows.
        const ReadCommandLine read = read_command_line({"kavrin", "--watch=a.rec", std::string("--speed=") + text});
        // These two must stop the test on failure: the optional speed is dereferenced below.
        ASSERT_FALSE(read.error) << *read.error;
        ASSERT_TRUE(read.options.speed);
        const double expected = std::strtod(text, nullptr);
        // Sixteen characters with a point hold at most 15 digits, which fit a double exactly as a
        // whole number. "3.14159265358979" is just 16 long and must match to the bit; the longer
        // texts may differ by the four units in the last place that EXPECT_DOUBLE_EQ allows.
        if (std::string_view(text).size() <= 16)
            EXPECT_EQ(*read.options.speed, expected);
        else
            EXPECT_DOUBLE_EQ(*read.options.speed, expected);
    }
    // Beyond the limits a key wait would last days, or no time at all.
    for (const char* text : {"", ".", "0", "0.000", "1.2.3", "1e3", "-1", "+1", " 1", "1000.5", "inf", "0x10", "0.0099",
                             "0.000000001", "1000000"}) {
        SCOPED_TRACE(text);
        // The limits themselves are allowed: 0.01 and 1000 pass above, while 0.0099 and 1000.5
        // fail here. Forms strtod would take, such as "1e3", "+1", " 1", "inf" and "0x10", are
        // refused as well.
        const ReadCommandLine read = read_command_line({"kavrin", "--watch=a.rec", std::string("--speed=") + text});
        ASSERT_TRUE(read.error);
        EXPECT_NE(read.error->find("--speed needs a number from 0.01 to 1000"), std::string::npos) << *read.error;
    }
}

TEST(CommandLine, HelpAndVersionAreShortAndOnStandardOutput) {
    for (const auto& [language, usage] :
         {std::pair{"cs", "Použití: kavrin [VOLBA]..."}, std::pair{"en", "Usage: kavrin [OPTION]..."}}) {
        SCOPED_TRACE(language);
        Player player;
        player.variables["KAVRIN_LANG"] = language;
        testing::internal::CaptureStdout();
        EXPECT_EQ(player.run({"--help"}).ended_early, 0);
        const std::string help = testing::internal::GetCapturedStdout();
        EXPECT_EQ(help.find(usage), 0u) << help;
        for (const char* option : {"--frontend=NAME", "--record=FILE", "--replay=FILE", "--continue",
                                   "--watch=FILE|LINK", "--speed=N", "--lang=LANG", "--scores", "--help", "--version"})
            EXPECT_NE(help.find(option), std::string::npos) << option;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx).
            // "Použití" is 9 bytes but 7 columns, since ž and í take two bytes each; counting
            // bytes would fail Czech lines that fit.
            const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_LE(columns, 80) << line;
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(player.run({"--version"}).ended_early, 0);
        const std::string version = testing::internal::GetCapturedStdout();
        EXPECT_EQ(version.find("kavrin 1."), 0u) << version;
        EXPECT_NE(version.find("GPL"), std::string::npos);
    }
}

TEST(CommandLine, AnOptionWinsOverItsVariableAndRelativeNamesStayWhereTheyWere) {
    Player player;
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before the temporary home goes away.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(player.home.path());
    // An absolute name, so that a recording made by the variable would turn up in a known place.
    player.variables["KAVRIN_RECORD"] = (player.home.path() / "from-variable.rec").string();
    // Two keys pass the opening, 5 answers the sale, 10 buys food, and the last 10 quits at the
    // menu, which gives status 0.
    const Player::Result r = player.run({"--frontend=plain", "--record=from-option.rec"}, "kk5\n10\n10\n");
    std::filesystem::current_path(before);
    EXPECT_EQ(r.status, 0);
    // Checked by its full path: the relative name must have been resolved against the folder that
    // was current when the run started.
    EXPECT_TRUE(std::filesystem::exists(player.home.path() / "from-option.rec"));
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "from-variable.rec"));
}

}  // namespace
}  // namespace kavrin
