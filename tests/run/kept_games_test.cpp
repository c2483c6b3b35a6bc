// The folder of kept games and continuing them, with whole games in the headless front end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <numeric>

#include "run/kept_games.h"
#include "run/options.h"
#include "run/recording_file.h"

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
    EXPECT_NE(testing::internal::GetCapturedStderr().find("není rozehraná hra"), std::string::npos);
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
    EXPECT_NE(err.find("tato hra se neukládá"), std::string::npos) << err;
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

TEST(KeptGames, AFullFolderIsClaimedNewestFirstAndCountsTheOtherGamesByTheirNames) {
    TempDir home;
    const std::filesystem::path games = home.path() / "games";  // its index beside it
    std::filesystem::create_directory(games);
    const std::int64_t now = 1767225646;
    const auto write_game = [&](const std::string& name, std::int64_t began) {
        std::ofstream(games / name) << recording::header() << recording::began_line(began) << "key\n";
    };
    // Three hundred games an hour apart, written in no order; the newest two
    // begun in one second, and one dated by a clock that ran ahead.
    std::vector<std::int64_t> times;
    for (int k = 1; k <= 300; ++k) times.push_back(now - 3600 * k);
    std::reverse(times.begin() + 100, times.end());
    std::rotate(times.begin(), times.begin() + 150, times.end());
    for (std::int64_t t : times) write_game(kept_games::name_for(t) + ".rec", t);
    const std::string newest = kept_games::name_for(now - 3600) + "-2.rec";
    write_game(newest, now - 3600);
    write_game(kept_games::name_for(now + 86400) + ".rec", now + 86400);
    write_game(kept_games::name_for(now - 60) + ".finished.rec", now - 60);  // finished: never claimed
    // Of a game's name but no file: neither claimed nor counted.
    ASSERT_EQ(mkfifo((games / (kept_games::name_for(now - 30) + ".rec")).c_str(), 0600), 0);
    std::filesystem::create_directory(games / (kept_games::name_for(now - 20) + ".rec"));

    std::vector<std::string> notes;
    const std::optional<kept_games::Claimed> first = kept_games::claim_newest_unfinished(games, now, notes);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->game.path.filename(), newest);
    EXPECT_EQ(first->others, 301u);
    EXPECT_EQ(notes.size(), 2u);  // the FIFO and the folder, each said once
    // Held by this run: the next claim takes the one begun first in that second.
    const std::optional<kept_games::Claimed> second = kept_games::claim_newest_unfinished(games, now, notes);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->game.path.filename(), kept_games::name_for(now - 3600) + ".rec");
    EXPECT_EQ(second->others, 301u);
}

// Two days in the window, closed at the menu of day 2: a game to continue.
void closed_on_day_2(const Player& player) {
    ASSERT_EQ(player.run({"--frontend=window"}, "kk5\n10\n0\nk5\n10\n").status, 0);
}

TEST(KeptGames, ANewestFileThatIsNoGameOfThisVersionShadowsNoGame) {
    const std::string game = "20260101-000046.rec";  // what the player's clock names the real game
    const std::string odd = "20260101-000047.rec";   // a second newer
    struct Case {
        const char* what;
        std::function<void(const Player&, const std::filesystem::path&)> make;
        bool said;
    };
    const Case cases[] = {
        {"not a recording", [](const Player&, const std::filesystem::path& p) { std::ofstream(p) << "my notes\n"; },
         true},
        {"of another version",
         [](const Player&, const std::filesystem::path& p) { std::ofstream(p) << "kavrin-recording 2\nkey\n"; }, true},
        {"empty", [](const Player&, const std::filesystem::path& p) { std::ofstream{p}; }, false},
        {"a FIFO", [](const Player&, const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
        {"a link to a copy of the game",
         [&](const Player& player, const std::filesystem::path& p) {
             std::filesystem::copy_file(player.games() / game, player.home.path() / "copy.rec");
             std::filesystem::create_symlink(player.home.path() / "copy.rec", p);
         },
         true},
        {"a copy that cannot be written",
         [&](const Player& player, const std::filesystem::path& p) {
             std::filesystem::copy_file(player.games() / game, p);
             std::filesystem::permissions(p, std::filesystem::perms::owner_read);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string_view(c.what) == "a copy that cannot be written" && geteuid() == 0) continue;  // root writes it
        Player player;
        closed_on_day_2(player);
        ASSERT_EQ(names_in(player.games()), std::vector<std::string>{game});
        const std::filesystem::path at = player.games() / odd;
        c.make(player, at);
        const auto type = std::filesystem::symlink_status(at).type();
        const std::string before =
            std::filesystem::is_regular_file(std::filesystem::symlink_status(at)) ? read_file(at) : "";

        testing::internal::CaptureStderr();
        const Player::Result r = player.run({"--continue", "--frontend=plain"}, "0\nk0\n0\n0\nk0\n0\nkk");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(r.out.find("Je 2 den."), std::string::npos);   // the real game, continued...
        EXPECT_NE(r.out.find("Konec hry!"), std::string::npos);  // ...and played to its end
        std::size_t mentions = 0;
        for (std::size_t k = err.find(odd); k != std::string::npos; k = err.find(odd, k + 1)) ++mentions;
        EXPECT_EQ(mentions, c.said ? 1u : 0u) << err;
        // The odd file stays as it was, under its name; only the game is finished.
        EXPECT_EQ(std::filesystem::symlink_status(at).type(), type);
        if (!before.empty()) {
            EXPECT_EQ(read_file(at), before);
        }
        EXPECT_TRUE(std::filesystem::exists(player.games() / "20260101-000046.finished.rec"));
        EXPECT_EQ(player.score_lines().size(), 1u);
    }
}

TEST(KeptGames, TwoRunsNeverContinueOneGame) {
    Player player;
    closed_on_day_2(player);
    // The first run has claimed the game before its front end opens...
    std::unique_ptr<Session> first;
    ASSERT_FALSE(player.start({"--continue", "--frontend=plain"}, first).has_value());
    // ...so a second one started meanwhile finds nothing to continue: from
    // the shell it says so and ends...
    std::unique_ptr<Session> second;
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.start({"--continue", "--frontend=plain"}, second), exit_status::nothing_to_continue);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("není rozehraná hra"), std::string::npos) << err;
    // ...and in the window or the terminal (the desktop's action) its screen
    // says so, and a new game begins there, which offers nothing.
    for (const char* frontend : {"--frontend=window", "--frontend=terminal"}) {
        testing::internal::CaptureStderr();
        const Player::Result shown = player.run({"--continue", frontend}, "kkk5\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(shown.ended_early, std::nullopt) << frontend;
        EXPECT_NE(shown.out.find("Není rozehraná hra, v které pokračovat"), std::string::npos)
            << shown.out.substr(0, 300);
        EXPECT_NE(shown.out.find("Kolik koupiš jídla"), std::string::npos) << frontend;
        EXPECT_EQ(names_in(player.games()).size(), 2u) << frontend;  // the new game is kept beside the held one
        for (const std::string& name : names_in(player.games()))
            if (name != "20260101-000046.rec") std::filesystem::remove(player.games() / name);
    }
    // The first plays it to its end, once.
    const Player::Result r = player.play_on(std::move(first), "0\nk0\n0\n0\nk0\n0\nkk");
    EXPECT_NE(r.out.find("Konec hry!"), std::string::npos);
    EXPECT_EQ(player.score_lines().size(), 1u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.start({"--continue"}, second), exit_status::nothing_to_continue);
    testing::internal::GetCapturedStderr();
}

TEST(KeptGames, AGameCutOffInThePauseAfterItsLastMinersLeftCountsOnceWhenContinued) {
    // The whole of such a game, to take its recording from.
    Player model;
    const std::filesystem::path whole = model.home.path() / "whole.rec";
    ASSERT_EQ(model.run({"--frontend=plain", "--record=" + whole.string()}, "kk0\n0\nkk").status, 0);
    const std::string recorded = read_file(whole);
    // Cut off after the last line typed, in the pause before the game-over
    // screens: the window closed, the program killed there.
    const std::size_t last_line = recorded.rfind("\nline ");
    ASSERT_NE(last_line, std::string::npos);
    std::string cut = recorded.substr(0, recorded.find('\n', last_line + 1) + 1);
    cut.insert(recording::header().size(), recording::began_line(1767225646));

    Player player;
    std::filesystem::create_directories(player.games());
    std::ofstream(player.games() / "20260101-000046.rec") << cut;
    const Player::Result r = player.run({"--continue", "--frontend=plain"});  // nothing typed at all
    EXPECT_NE(r.out.find("Tvé skore je"), std::string::npos);
    ASSERT_EQ(player.score_lines().size(), 1u);
    EXPECT_TRUE(player.score_lines()[0].ends_with("\t20260101-000046.finished.rec")) << player.score_lines()[0];
    EXPECT_EQ(names_in(player.games()), std::vector<std::string>{"20260101-000046.finished.rec"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--continue"}).ended_early, exit_status::nothing_to_continue);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(player.score_lines().size(), 1u);
}

// The zone of the calendar for as long as it stands.
struct Zone {
    std::optional<std::string> was;
    explicit Zone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) was = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~Zone() {
        if (was)
            setenv("TZ", was->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

TEST(KeptGames, TheGameBegunLastIsContinuedInAnyZoneAndYear) {
    const Zone new_york("America/New_York");
    struct Case {
        const char* what;
        std::int64_t first, last;
        const char* last_name;
    } cases[] = {
        // 01:30 summer time, then 01:10 winter time, forty minutes later.
        {"the autumn's repeated hour", 1793511000, 1793513400, "20261101-061000.rec"},
        {"the year 10000", 253402300799, 253402300800, "100000101-000000.rec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.now = c.first;
        ASSERT_EQ(player.run({"--frontend=window"}, "kk5\n10\n").status, 0);  // closed on day 1
        player.now = c.last;
        closed_on_day_2(player);
        EXPECT_TRUE(std::filesystem::exists(player.games() / c.last_name));
        const Player::Result r = player.run({"--continue", "--frontend=plain"});
        EXPECT_NE(r.out.find("Je 2 den."), std::string::npos);
        EXPECT_TRUE(r.out.ends_with(menu_prompt));
    }
}

TEST(KeptGames, GamesDatedByAClockThatRanAheadCountAsTheOldest) {
    Player player;
    player.now = 4070908800;  // 2099-01-01: the clock ran ahead for a while
    ASSERT_EQ(player.run({"--frontend=window"}, "kk0\n0\nkk").status, 0);
    ASSERT_EQ(player.run({"--frontend=window"}, "kk5\n10\n").status, 0);  // unfinished, on day 1
    std::vector<std::string> from_2099 = names_in(player.games());        // finished, unfinished
    std::sort(from_2099.begin(), from_2099.end(), [](const std::string& a, const std::string& b) {
        return a.ends_with(".finished.rec") > b.ends_with(".finished.rec");
    });
    player.now = 1767225646;
    // Set right again: the game played now is the one continued...
    closed_on_day_2(player);
    const Player::Result r = player.run({"--continue", "--frontend=plain"});
    EXPECT_NE(r.out.find("Je 2 den."), std::string::npos);
    // ...and finished games made now are kept before those of 2099.
    for (std::size_t k = 0; k < kept_games::kept_finished; ++k) {
        player.now += 60;
        ASSERT_EQ(player.run({"--frontend=window"}, "kk0\n0\nkk").status, 0);
    }
    const std::vector<std::string> names = names_in(player.games());
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".finished.rec"); }),
        static_cast<std::ptrdiff_t>(kept_games::kept_finished));
    EXPECT_EQ(std::find(names.begin(), names.end(), from_2099[0]), names.end()) << from_2099[0];
    EXPECT_NE(std::find(names.begin(), names.end(), from_2099[1]), names.end()) << from_2099[1];  // unfinished: kept
}

TEST(KeptGames, TheGamesAreListedAndOneOfThemContinuedOrForgotten) {
    Player player;
    ASSERT_EQ(player.run({"--frontend=terminal"}, "kk5\n10\n").status, 0);  // the older, on day 1
    player.now += 60;
    closed_on_day_2(player);                                      // the newer, on day 2, in the window
    ASSERT_EQ(player.run({"--frontend=window"}, "k").status, 0);  // left in the introduction: not kept
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.run({"--games"}).ended_early, 0);
    const std::string listed = testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find("1. začatá 1. 1. 2026 "), std::string::npos) << listed;
    EXPECT_NE(listed.find(", window: 20260101-000146\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("2. začatá 1. 1. 2026 "), std::string::npos) << listed;
    EXPECT_NE(listed.find(", terminal: 20260101-000046\n"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("3."), std::string::npos) << listed;

    // The older one by its number, then by its name.
    Player::Result r = player.run({"--continue=2", "--frontend=plain"});
    EXPECT_EQ(r.out.find("Je 2 den."), std::string::npos);
    EXPECT_TRUE(r.out.ends_with(menu_prompt)) << r.out.substr(r.out.size() - 80);
    r = player.run({"--continue=20260101-000146.rec", "--frontend=plain"});
    EXPECT_NE(r.out.find("Je 2 den."), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--continue=7"}).ended_early, exit_status::nothing_to_continue);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kavrin --games"), std::string::npos);

    // Forgotten: gone from the folder, and from the list.
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.run({"--forget=1"}).ended_early, 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("20260101-000146"), std::string::npos);
    EXPECT_EQ(names_in(player.games()), std::vector<std::string>{"20260101-000046.rec"});
    // One being played is nobody's to forget.
    std::unique_ptr<Session> playing;
    ASSERT_FALSE(player.start({"--continue"}, playing).has_value());
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--forget=1"}).ended_early, exit_status::nothing_to_continue);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("se právě hraje"), std::string::npos);
    EXPECT_EQ(names_in(player.games()), std::vector<std::string>{"20260101-000046.rec"});
}

TEST(KeptGames, ANewGameOffersTheUnfinishedOneFirst) {
    Player player;
    closed_on_day_2(player);
    player.variables.erase("KAVRIN_OFFER");
    player.now += 60;
    // Taken: the game goes on where it was, in its own file.
    Player::Result r = player.run({"--frontend=window"}, "1\n");
    EXPECT_NE(r.out.find("Rozehraná hra je uložená"), std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("Je 2 den."), std::string::npos);
    EXPECT_TRUE(r.out.ends_with(menu_prompt)) << r.out.substr(r.out.size() - 100);
    EXPECT_EQ(names_in(player.games()), std::vector<std::string>{"20260101-000046.rec"});
    // Declined: a new game, and the old one stays.
    r = player.run({"--frontend=terminal"}, "2\nkk5\n10\n");
    EXPECT_NE(r.out.find("Kolik koupiš jídla"), std::string::npos);
    EXPECT_EQ(names_in(player.games()), (std::vector<std::string>{"20260101-000046.rec", "20260101-000146.rec"}));
    // Closed on the offer: no new game is begun, to be removed again; the
    // folder stays as it was (and so does an index of it).
    struct stat before {};
    struct stat after {};
    ASSERT_EQ(stat(player.games().c_str(), &before), 0);
    player.now += 60;
    r = player.run({"--frontend=terminal"}, "");
    EXPECT_NE(r.out.find("Rozehraná hra je uložená"), std::string::npos) << r.out.substr(0, 300);
    ASSERT_EQ(stat(player.games().c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // Plain text, --continue, or the setting: no offer.
    player.variables["KAVRIN_OFFER"] = "off";
    r = player.run({"--frontend=window"}, "");
    EXPECT_EQ(r.out.find("Rozehraná hra je uložená"), std::string::npos);
}

TEST(KeptGames, TheOfferNamesTheNewestGamesDayAndListsTheOthersToPickFrom) {
    Player player;
    ASSERT_EQ(player.run({"--frontend=terminal"}, "kk5\n10\n").status, 0);  // the older, on day 1
    player.now += 60;
    closed_on_day_2(player);  // the newer, on day 2
    player.variables.erase("KAVRIN_OFFER");
    player.now += 60;
    // The newest with its day, and a third choice for the other one.
    Player::Result r = player.run({"--frontend=window"}, "3\n1\n");
    EXPECT_NE(r.out.find("Rozehraná hra je uložená: den 2, začatá 1. 1. 2026 "), std::string::npos)
        << r.out.substr(0, 400);
    EXPECT_NE(r.out.find("3  jiná uložená hra (ještě 1)"), std::string::npos) << r.out.substr(0, 400);
    // The list: the older game, its day and where it was played; taken, it
    // goes on at its day 1 menu, in its own file.
    EXPECT_NE(r.out.find("1  den 1, začatá 1. 1. 2026 "), std::string::npos) << r.out.substr(0, 800);
    EXPECT_NE(r.out.find(", terminal\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Je 2 den."), std::string::npos);
    EXPECT_TRUE(r.out.ends_with(menu_prompt)) << r.out.substr(r.out.size() - 100);
    EXPECT_EQ(names_in(player.games()), (std::vector<std::string>{"20260101-000046.rec", "20260101-000146.rec"}));

    // One that another run plays is not taken: the list says so and stays.
    std::unique_ptr<Session> playing;
    ASSERT_FALSE(player.start({"--continue=20260101-000046", "--frontend=plain"}, playing).has_value());
    r = player.run({"--frontend=terminal"}, "3\n1\n0\nkk5\n");
    EXPECT_NE(r.out.find("se právě hraje"), std::string::npos) << r.out.substr(0, 1200);
    EXPECT_NE(r.out.find("Kolik koupiš jídla"), std::string::npos);  // 0: a new game
    playing.reset();

    // Without a third game to pick, the offer has two choices.
    for (const std::string& name : names_in(player.games()))
        if (name != "20260101-000146.rec") std::filesystem::remove(player.games() / name);
    r = player.run({"--frontend=window"}, "");
    EXPECT_NE(r.out.find("(1 nebo 2, pak Enter)"), std::string::npos) << r.out.substr(0, 400);
    EXPECT_EQ(r.out.find("jiná uložená hra"), std::string::npos);

    // An older game in English is listed, but goes on only in English: the
    // list says how, and 0 then begins a new game.
    const std::int64_t today = player.now;
    player.now -= 3600;
    player.variables["KAVRIN_OFFER"] = "off";
    ASSERT_EQ(player.run({"--lang=en", "--frontend=terminal"}, "kk5\n10\n").status, 0);
    player.variables.erase("KAVRIN_OFFER");
    player.now = today;
    r = player.run({"--frontend=window"}, "3\n1\n0\nkk5\n");
    EXPECT_NE(r.out.find("ta hra je v jiném jazyce: kavrin --continue=20251231-230246"), std::string::npos)
        << r.out.substr(0, 1200);
    EXPECT_NE(r.out.find("Kolik koupiš jídla"), std::string::npos);
}

}  // namespace
}  // namespace kavrin
