// The folder of kept games and continuing them, with whole games in the headless front end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <numeric>

#include "run/kept_games.h"
#include "run/options.h"

#include "tests/run/player.h"

namespace kavrin {
namespace {

using namespace kavrin::test;

TEST(KeptGames, AGameClosedMidwayContinuesWhereItWasAndCountsOnceWhenItEnds) {
    Player player;
    // Two days in the window, then it is closed at the menu of day 2.
    EXPECT_EQ(player.run({"--frontend=window"}, "kk5\n10\n0\nk5\n10\n").status, 0);
    std::vector<std::string> files = names_in(player.games());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(kept_games::game_of(files[0]).has_value() && !kept_games::game_of(files[0])->finished) << files[0];
    EXPECT_FALSE(std::filesystem::exists(player.scores()));

    // Continued in plain text with nothing typed: it stands at that menu again.
    Player::Result again = player.run({"--continue", "--frontend=plain"});
    EXPECT_TRUE(again.out.ends_with(menu_prompt)) << again.out.substr(again.out.size() - 200);
    EXPECT_EQ(names_in(player.games()), files);

    // And played on, with no more food bought: on day 4 the last miner leaves.
    again = player.run({"--continue", "--frontend=plain"}, "0\nk0\n0\n0\nk0\n0\nkk");
    EXPECT_NE(again.out.find(day_3), std::string::npos);
    EXPECT_NE(again.out.find("Ve své funkci jsi vydržel 4 dnů."), std::string::npos);
    ASSERT_EQ(player.score_lines().size(), 1u);
    const std::optional<scores::Score> s = scores::parse_line(player.score_lines()[0]);
    ASSERT_TRUE(s.has_value()) << player.score_lines()[0];
    EXPECT_EQ(s->days, 4);
    files = names_in(player.games());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(kept_games::game_of(files[0])->finished) << files[0];

    // Nothing is left to continue.
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--continue"}).ended_early, exit_status::nothing_to_continue);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no unfinished game"), std::string::npos);
}

TEST(KeptGames, AGameQuitAtTheMenuContinuesAtThatMenu) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=terminal"}, "kk5\n10\n0\nk5\n10\n10\n").status, 0);
    const Player::Result again = player.run({"--continue", "--frontend=plain"});
    EXPECT_NE(again.out.find("Je 2 den."), std::string::npos);
    EXPECT_TRUE(again.out.ends_with(menu_prompt));
    EXPECT_FALSE(std::filesystem::exists(player.scores()));
}

TEST(KeptGames, AGameSeenAgainUpToItsEndIsNotCountedAgain) {
    Player player;
    // Lost on day 1; the window closed on the score screen.
    EXPECT_EQ(player.run({"--frontend=window"}, "kk0\n0\n").status, 0);
    EXPECT_EQ(player.score_lines().size(), 1u);
    std::vector<std::string> files = names_in(player.games());
    ASSERT_EQ(files.size(), 1u);
    const std::optional<kept_games::Game> game = kept_games::game_of(player.games() / files[0]);
    ASSERT_TRUE(game && game->finished) << files[0];

    // Killed before its file could be marked: it looks unfinished, and is
    // continued through the score screen once more.
    const std::filesystem::path unfinished = player.games() / (game->stem + ".rec");
    std::filesystem::rename(game->path, unfinished);
    const Player::Result again = player.run({"--continue", "--frontend=plain"}, "kk");
    EXPECT_NE(again.out.find("Konec hry!"), std::string::npos);
    EXPECT_EQ(player.score_lines().size(), 1u);
    files = names_in(player.games());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(kept_games::game_of(files[0])->finished);
}

TEST(KeptGames, PlainTextKeepsNothingUnlessAskedAndAReplayCountsNothing) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=plain"}, "kk0\n0\nkk").status, 0);
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "state"));
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "data"));

    const std::string asked = (player.home.path() / "asked.rec").string();
    EXPECT_EQ(player.run({"--frontend=plain", "--record=" + asked}, "kk0\n0\nkk").status, 0);
    EXPECT_EQ(player.score_lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "state"));  // a file of its own, not the folder

    EXPECT_EQ(player.run({"--frontend=window", "--replay=" + asked}).status, 0);
    EXPECT_EQ(player.score_lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "state"));
}

TEST(KeptGames, AGameClosedBeforeItBeganLeavesNoFile) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=window"}, "").status, 0);
    EXPECT_TRUE(std::filesystem::is_directory(player.games()));
    EXPECT_EQ(names_in(player.games()), std::vector<std::string>{});
}

TEST(KeptGames, AFolderThatCannotBeMadeIsSaidOnceAndTheGameGoesOn) {
    Player player;
    std::ofstream(player.home.path() / "state") << "a file where the folder should be";
    testing::internal::CaptureStderr();
    const Player::Result r = player.run({"--frontend=window"}, "kk0\n0\nkk");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Konec hry!"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("this game is not kept"), std::string::npos) << err;
    EXPECT_EQ(player.score_lines().size(), 1u);  // the score is kept all the same
}

TEST(KeptGames, NewGamesTakeNamesOfTheirOwnAndFollowNoLink) {
    TempDir dir;
    const std::filesystem::path games = dir.path() / "games";
    const std::time_t when = 1767225646;  // 2026-01-01 00:00:46 UTC
    std::string error;
    std::vector<std::filesystem::path> made;
    for (int k = 0; k < 3; ++k) made.push_back(kept_games::create(games, when, error).value().game.path);
    const std::string stem = made[0].stem().string();
    EXPECT_EQ(stem, "20260101-000046");
    EXPECT_EQ(made[1].filename(), stem + "-2.rec");
    EXPECT_EQ(made[2].filename(), stem + "-3.rec");
    // A finished game keeps its name from being used again; so does a link,
    // which is not followed.
    std::ofstream(games / (stem + "-4.finished.rec")) << "kavrin-recording 1\n";
    std::ofstream(dir.path() / "victim") << "the player's own";
    std::filesystem::create_symlink(dir.path() / "victim", games / (stem + "-5.rec"));
    EXPECT_EQ(kept_games::create(games, when, error).value().game.path.filename(), stem + "-6.rec");
    EXPECT_EQ(read_file(dir.path() / "victim"), "the player's own");
    EXPECT_EQ(std::filesystem::status(games).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // The link is none of ours, whatever its name says.
    for (const kept_games::Game& g : kept_games::list(games, when)) EXPECT_NE(g.stem, stem + "-5");
}

TEST(KeptGames, ContinuingSkipsGamesBeingPlayedAndFilesOnlyBeginning) {
    TempDir dir;
    const std::string header = "kavrin-recording 1\nkey\n";
    std::ofstream(dir.path() / "20260101-000001.rec") << header;
    std::ofstream(dir.path() / "20260101-000002.rec") << header;
    std::ofstream(dir.path() / "20260101-000003.finished.rec") << header;
    std::ofstream(dir.path() / "20260101-000004.rec") << "";  // a game that is only now starting
    std::ofstream(dir.path() / "notes.rec") << header;        // not one of ours
    const std::int64_t now = 1767225646;
    std::vector<std::string> notes;
    EXPECT_EQ(kept_games::claim_newest_unfinished(dir.path(), now, notes)->game.path.filename(), "20260101-000002.rec");
    const int fd = open((dir.path() / "20260101-000002.rec").c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);  // being played
    EXPECT_EQ(kept_games::claim_newest_unfinished(dir.path(), now, notes)->game.path.filename(), "20260101-000001.rec");
    close(fd);
    EXPECT_EQ(notes, std::vector<std::string>{});
}

TEST(KeptGames, TheFolderKeepsEveryUnfinishedGameAndTheNewestFiftyFinished) {
    TempDir dir;
    std::vector<std::string> finished, unfinished;
    for (int k = 0; k < 55; ++k) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "202601%02d-0000%02d", 1 + k / 30, k % 30);
        const std::string name = std::string(stem) + (k % 11 == 3 ? ".rec" : ".finished.rec");
        std::ofstream(dir.path() / name) << "kavrin-recording 1\n";
        (k % 11 == 3 ? unfinished : finished).push_back(name);
    }
    std::ofstream(dir.path() / "keep-me.txt") << "not a game";
    kept_games::prune(dir.path(), 1767225646);
    std::vector<std::string> expected(finished.end() - 50, finished.end());
    expected.insert(expected.end(), unfinished.begin(), unfinished.end());
    expected.push_back("keep-me.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
    EXPECT_EQ(finished.size(), 50u);  // 55 games, 5 of them unfinished
}

}  // namespace
}  // namespace kavrin
