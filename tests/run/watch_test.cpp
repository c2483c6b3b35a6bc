// Watching a recorded game at a human pace.
#include <gtest/gtest.h>

#include <numeric>

#include "run/recording_file.h"
#include "run/watch.h"

#include "tests/run/player.h"

namespace kavrin {
namespace {

using namespace kavrin::test;

struct Watched : testing::Test {
    Player player;
    std::filesystem::path file = player.home.path() / "game.rec";
    Player::Result played;
    std::string recorded;

    // Two days, with a desertion pause, then the quit.
    void SetUp() override {
        played = player.run({"--frontend=plain", "--record=" + file.string()}, "kk5\n10\n0\nk5\n3\n10\n");
        recorded = read_file(file);
    }
    std::size_t count(std::string_view event) const {
        std::size_t n = 0;
        for (std::size_t at = recorded.find(event); at != std::string::npos; at = recorded.find(event, at + 1)) ++n;
        return n;
    }
};

TEST_F(Watched, AtAHumanPaceAndShowingWhatTheReplayShows) {
    const Player::Result watched = player.run({"--watch=" + file.string()}, "kkkk");
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.out, played.out);
    EXPECT_EQ(read_file(file), recorded);  // watching writes nothing
    EXPECT_EQ(watched.unread_input, 4u);   // and never hands the game to the player
    EXPECT_EQ(watched.watching_ended, 1);  // which is told that the watching ended
    // Each key and line waits a second, each typed character 120 ms, and the
    // game's own pauses (the introduction's lines, the desertion) as long as ever.
    const std::size_t waits = count("\nkey\n") + count("\nline");
    std::size_t characters = 0;
    std::istringstream lines(recorded);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("line ")) characters += line.size() - 5;
    GameRun direct("kk5\n10\n0\nk5\n3\n10\n");
    int pauses = 0;
    for (const auto& p : direct.fe.pauses()) pauses += p.milliseconds;
    const int total = std::accumulate(watched.watch_pauses.begin(), watched.watch_pauses.end(), 0);
    EXPECT_EQ(total, static_cast<int>(waits * 1000 + characters * 120) + pauses);
    EXPECT_NE(std::find(watched.watch_pauses.begin(), watched.watch_pauses.end(), 1000), watched.watch_pauses.end());
}

TEST_F(Watched, SpeedDividesEveryWait) {
    const Player::Result normal = player.run({"--watch=" + file.string()});
    const Player::Result fast = player.run({"--watch=" + file.string(), "--speed=4"});
    const Player::Result slow = player.run({"--watch=" + file.string(), "--speed=0.5"});
    ASSERT_EQ(fast.watch_pauses.size(), normal.watch_pauses.size());
    for (std::size_t k = 0; k < normal.watch_pauses.size(); ++k) {
        EXPECT_EQ(fast.watch_pauses[k], (normal.watch_pauses[k] + 2) / 4);
        EXPECT_EQ(slow.watch_pauses[k], normal.watch_pauses[k] * 2);
    }
    EXPECT_EQ(fast.out, normal.out);
}

TEST_F(Watched, EscStopsItThereWithStatusZero) {
    testing::internal::CaptureStderr();
    const Player::Result stopped = player.run({"--watch=" + file.string()}, "", 30);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the watcher knows it stopped
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.watch_pauses.size(), 31u);
    EXPECT_EQ(stopped.watching_ended, 0);  // nor is there an end of the recording to tell
    EXPECT_LT(stopped.out.size(), played.out.size());
    EXPECT_EQ(played.out.substr(0, stopped.out.size()), stopped.out);
    EXPECT_EQ(read_file(file), recorded);
}

TEST_F(Watched, ARecordingCutShortEndsAtItsEnd) {
    // A game that was killed: its recording stops in the middle of day 2.
    const std::size_t cut = recorded.find("line 3\n");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << recorded.substr(0, cut);
    testing::internal::CaptureStderr();
    const Player::Result watched = player.run({"--watch=" + file.string()}, "5\n5\n5\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.unread_input, 6u);
    EXPECT_TRUE(watched.out.ends_with("(Nezapomeň 1 jídlo jeden horník):"))
        << watched.out.substr(watched.out.size() - 80);
    EXPECT_EQ(watched.watching_ended, 1);  // the front end tells it, once, the screen standing
    // A recording that stops fitting the game says where, and ends there too.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << recorded.substr(0, cut) << "key\nkey\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--watch=" + file.string()}, "5\n").status, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("tam přehrávání končí"), std::string::npos) << err;
    EXPECT_EQ(err.find("hraješ dál"), std::string::npos) << err;
}

// What a run says when it watches, continues or keeps: what the player
// named, in words, and nothing that is not so.
TEST_F(Watched, WhatARunSaysNamesWhatThePlayerMeant) {
    const std::filesystem::path link = player.home.path() / "link.rec";
    std::filesystem::create_symlink(file, link);
    const std::filesystem::path english = player.home.path() / "english.rec";
    {
        std::string text = recorded;
        text.insert(recording::header().size(), "language xx\n");
        std::ofstream(english) << text;
    }
    Player homeless;
    homeless.variables.clear();
    struct Case {
        const Player& who;
        std::vector<std::string> args;
        std::string says;  // a part of what standard error holds, or "" for nothing at all
        std::string never;
    } cases[] = {
        // A link the player made to a recording is followed, as --replay follows it.
        {player, {"--watch=" + link.string()}, "", ""},
        {player, {"--frontend=plain", "--replay=" + link.string()}, "", ""},
        // A recorded language this version lacks is said, and the game is played in the chosen one.
        {player, {"--watch=" + english.string()}, "který tato verze nemá; hraje se v „cs“", "v tom jazyce se hraje"},
        // With no home, nothing is kept, and that is said.
        {homeless, {"--frontend=window"}, "tato hra se neukládá: ani XDG_STATE_HOME, ani HOME", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        testing::internal::CaptureStderr();
        const Player::Result r = c.who.run(c.args, "kk5\n10\n0\nk5\n3\n10\n");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.status, 0);
        if (c.says.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        if (!c.never.empty()) {
            EXPECT_EQ(err.find(c.never), std::string::npos) << err;
        }
    }
}

}  // namespace
}  // namespace kavrin
