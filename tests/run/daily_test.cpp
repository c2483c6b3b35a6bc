// The day's mine: its clock by the rule, the same game for everyone on one
// date, kept, continued and scored as such; and the check of a recorded game.
#include <gtest/gtest.h>
#include <unistd.h>

#include "run/daily.h"
#include "run/options.h"
#include "run/share_link.h"

#include "tests/run/player.h"

namespace kavrin {
namespace {

using namespace kavrin::test;

constexpr std::int64_t noon_2027_01_02 = 1798891200;  // 2027-01-02 12:00:00 UTC
// Keys that play several days, whatever the days bring.
const std::string days_of_play = "kk5\n20\n0\nk5\n20\n0\nk5\n20\n0\nk5\n20\n0\nk5\n20\n0\nk";
// On 2027-01-02 the first day brings no event: nothing sold, nothing fed, and
// the game is over on day 1; or quit at its menu.
const std::string lost_on_day_1 = "kk0\n0\nkk";
const std::string quit_on_day_1 = "kk5\n10\n10\n";

std::vector<std::string> clock_lines(const std::string& recording) {
    std::vector<std::string> lines;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("clock ")) lines.push_back(line);
    return lines;
}

TEST(Daily, TheRuleGivesEachDayOfEachDateItsSecond) {
    struct Case {
        const char* date;
        std::int64_t days_since_1970;
        int day;
        std::int64_t reading;
    };
    const Case cases[] = {
        {"1970-01-01", 0, 1, 1},
        {"2000-02-29", 11016, 10, 951793426},
        {"2026-12-31", 20818, 3, 1798696021},
        {"2027-01-02", 20820, 1, 1798868821},
        {"2027-01-02", 20820, 2, 1798868822},
        {"2024-03-01", 19783, -5, 1709270978},  // a day counter that wrapped
        {"9999-12-31", 2932896, 32767, 253405180063},
        {"10000-01-01", 2932897, 1, 253405233698},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(daily::parse_date(c.date), c.days_since_1970);
        EXPECT_EQ(daily::date_text(c.days_since_1970), c.date);
        EXPECT_EQ(daily::reading(c.days_since_1970, c.day), c.reading);
        // Every second of the date, in UTC, is that date.
        EXPECT_EQ(daily::date_of(c.days_since_1970 * 86400), c.days_since_1970);
        EXPECT_EQ(daily::date_of(c.days_since_1970 * 86400 + 86399), c.days_since_1970);
    }
    // Next dates seed the generator 20865 apart: odd, so no date of 65536 in a
    // row repeats another's seeds.
    EXPECT_EQ((daily::reading(20821, 1) - daily::reading(20820, 1)) % 65536, 20865);
    for (const char* text :
         {"2027-02-29", "2027-04-31", "2027-13-01", "2027-00-10", "2027-01-00", "1969-12-31", "2027-1-02",
          "02027-01-02", "2027/01/02", "", "2027-01-02 ", "+2027-01-02", "9999999-01-01"})
        EXPECT_FALSE(daily::parse_date(text)) << text;
    EXPECT_FALSE(daily::date_of(-1));
}

TEST(Daily, OneDateIsOneGameAtAnyHourAndAnotherDateAnother) {
    Player morning, evening, tomorrow;
    morning.now = noon_2027_01_02 - 43200 + 5;  // 00:00:05
    evening.now = noon_2027_01_02 + 43199;      // 23:59:59
    tomorrow.now = noon_2027_01_02 + 86400;
    for (Player* p : {&morning, &evening, &tomorrow}) p->game_clock = p->now;  // the clocks themselves differ
    const Player::Result a = morning.run({"--daily", "--frontend=plain"}, days_of_play);
    const Player::Result b = evening.run({"--daily", "--frontend=plain"}, days_of_play);
    const Player::Result c = tomorrow.run({"--daily", "--frontend=plain"}, days_of_play);
    ASSERT_NE(a.out.find("Je 5 den."), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
    // The game kept says what it is, and its clock read as the rule reads it.
    const std::vector<std::string> kept = names_in(morning.games());
    ASSERT_EQ(kept.size(), 1u);
    const std::string recording = read_file(morning.games() / kept[0]);
    EXPECT_NE(recording.find("\ndaily 2027-01-02\n"), std::string::npos) << recording;
    const std::vector<std::string> clocks = clock_lines(recording);
    ASSERT_GE(clocks.size(), 5u);
    EXPECT_EQ(clocks[0], "clock 1798868821");
    EXPECT_EQ(clocks.back(), "clock " + std::to_string(daily::reading(20820, 5)));
}

TEST(Daily, ADaysMineContinuedOnALaterDateStaysTheMineOfItsDate) {
    Player whole;
    whole.now = noon_2027_01_02;
    const Player::Result at_once = whole.run({"--daily", "--frontend=window"}, "kk5\n10\n0\nk5\n10\n0\nk5\n10\n10\n");

    Player player;
    player.now = noon_2027_01_02;
    ASSERT_EQ(player.run({"--daily", "--frontend=window"}, "kk5\n10\n0\nk5\n10\n").status, 0);  // closed on day 2
    player.now = noon_2027_01_02 + 3 * 86400;
    player.game_clock = player.now;
    testing::internal::CaptureStderr();
    const Player::Result later = player.run({"--continue", "--frontend=window"}, "0\nk5\n10\n10\n");
    testing::internal::GetCapturedStderr();
    // The continued game shows the screen it takes over at, and goes on as
    // the game played at once did.
    ASSERT_NE(later.out.find("Je 3 den."), std::string::npos) << later.out;
    EXPECT_TRUE(at_once.out.ends_with(later.out)) << later.out;
    const std::vector<std::string> kept = names_in(player.games());
    ASSERT_EQ(kept.size(), 1u);
    const std::string recording = read_file(player.games() / kept[0]);
    EXPECT_NE(recording.find("\ndaily 2027-01-02\n"), std::string::npos) << recording;
    EXPECT_EQ(clock_lines(recording), clock_lines(read_file(whole.games() / names_in(whole.games())[0])));
}

TEST(Daily, ADaysMineIsNewWhereAnotherGameIsUnfinished) {
    Player player;
    player.now = noon_2027_01_02;
    ASSERT_EQ(player.run({"--frontend=window"}, "kk5\n10\n0\nk5\n10\n").status, 0);  // closed on day 2
    player.variables.erase("KAVRIN_OFFER");  // a new game offers it, but not the day's mine
    player.now += 60;
    const Player::Result r = player.run({"--daily", "--frontend=window"}, lost_on_day_1);
    Player fresh;
    fresh.now = player.now;
    fresh.variables.erase("KAVRIN_OFFER");
    EXPECT_EQ(r.out, fresh.run({"--daily", "--frontend=window"}, lost_on_day_1).out);  // no offer before it
    EXPECT_NE(r.out.find("Tvé skore je 10"), std::string::npos) << r.out;
    const std::vector<std::string> kept = names_in(player.games());
    ASSERT_EQ(kept.size(), 2u);
    const std::string finished = kept[0].ends_with(".finished.rec") ? kept[0] : kept[1];
    const std::string other = kept[0].ends_with(".finished.rec") ? kept[1] : kept[0];
    EXPECT_NE(read_file(player.games() / finished).find("\ndaily 2027-01-02\n"), std::string::npos);
    EXPECT_EQ(read_file(player.games() / other).find("daily "), std::string::npos);  // still as it was
}

// `kavrin --verify=WHAT` in `language`: its status and what it prints.
struct Verified {
    int status = -1;
    std::string out, err;
};
Verified verify(const Player& player, const std::string& what, const std::string& language = "en") {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Player::Result r = player.run({"--verify=" + what, "--lang=" + language});
    Verified v;
    v.out = testing::internal::GetCapturedStdout();
    v.err = testing::internal::GetCapturedStderr();
    v.status = r.ended_early.value_or(r.status);
    return v;
}

// The end of a day's mine, where its player looks: the window's last screen
// offers its line to the clipboard, with the link to the game as it is kept;
// the terminal's says the line follows; they, and the screen reader's lines,
// print it once they are put away.
TEST(Daily, TheLastScreenOffersTheLineToShare) {
    struct Case {
        const char* what;
        const char* frontend;
        bool clipboard;
        std::string keys;   // after the game-over screens
        const char* shows;  // on the run's last screen; none where there is no such screen
        bool copied;
    };
    const Case cases[] = {
        {"the window, copied", "window", true, "1\nk", "Řádek i odkaz na hru jsou ve schránce", true},
        {"the window, ended", "window", true, "2\n", "1  zkopírovat řádek", false},
        {"the window, no clipboard", "window", false, "1\nk", "Schránka tu není", false},
        {"the terminal", "terminal", true, "k", "Řádek ke sdílení i s odkazem na hru se vypíše", false},
        {"the screen reader", "reader", true, "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player;
        player.now = noon_2027_01_02;
        player.clipboard = c.clipboard;
        testing::internal::CaptureStdout();
        const Player::Result r =
            player.run({"--daily", std::string("--frontend=") + c.frontend}, lost_on_day_1 + c.keys);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.unread_input, 0u);
        EXPECT_EQ(r.out.find("Kavrin, důl dne 2027-01-02: dnů 1, skóre 10\n") != std::string::npos, c.shows != nullptr)
            << r.out;
        if (c.shows) {
            EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        }
        // Printed as the run ends, link and all, whatever was chosen.
        const std::string line = printed.substr(printed.find("Kavrin, "));
        ASSERT_TRUE(line.starts_with("Kavrin, důl dne 2027-01-02: dnů 1, skóre 10 ")) << printed;
        ASSERT_TRUE(line.ends_with("\n"));
        // The link holds the game exactly as it is kept, to its end.
        const std::vector<std::string> kept = names_in(player.games());
        ASSERT_EQ(kept.size(), 1u);
        const share_link::Opened opened =
            share_link::open(line.substr(line.rfind(' ') + 1, line.size() - line.rfind(' ') - 2));
        ASSERT_TRUE(opened.recording) << opened.problem;
        EXPECT_EQ(*opened.recording, read_file(player.games() / kept[0]));
        EXPECT_EQ(r.clipboard, c.copied ? line.substr(0, line.size() - 1) : "");
    }
}

TEST(Daily, VerifyTellsTheScoreAndWhetherEveryReadingIsTheRules) {
    Player player;
    player.now = noon_2027_01_02;
    testing::internal::CaptureStdout();
    ASSERT_EQ(player.run({"--daily", "--frontend=plain"}, lost_on_day_1).status, 0);
    const std::string shared = testing::internal::GetCapturedStdout();
    const std::filesystem::path game = player.games() / names_in(player.games())[0];
    const std::string recording = read_file(game);
    EXPECT_TRUE(game.string().ends_with(".finished.rec")) << game;

    Verified v = verify(player, game.string());
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_EQ(v.out, "The game reaches its end: days 1, ore 10 t, score 10.\n"
                     "It is the day's mine of 2027-01-02: every clock reading follows the rule, and the score is "
                     "verified.\n");
    v = verify(player, game.string(), "cs");
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find("Hra dojde do konce: dnů 1, rudy 10 t, skóre 10.\n"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("Je to důl dne 2027-01-02"), std::string::npos) << v.out;

    // The line to share ends the game, and its link verifies alike.
    const std::size_t link_at = shared.rfind("https://");
    ASSERT_NE(link_at, std::string::npos) << shared;
    EXPECT_NE(shared.find("Kavrin, důl dne 2027-01-02: dnů 1, skóre 10 https://"), std::string::npos) << shared;
    const std::string link = shared.substr(link_at, shared.size() - link_at - 1);
    EXPECT_EQ(share_link::open(link).recording, recording);
    EXPECT_EQ(verify(player, link).out, verify(player, game.string()).out);

    struct Case {
        const char* what;
        std::string recording;
        int status;
        std::string says;
    };
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = recording;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return changed.replace(at, from.size(), to);
    };
    // Where the first typed line stands in the file, counted from 1.
    const std::string before_it = recording.substr(0, recording.find("\nline 0\n"));
    const auto first_line_typed = std::count(before_it.begin(), before_it.end(), '\n') + 2;
    const Case cases[] = {
        {"a reading changed", replaced("clock 1798868821", "clock 1798868822"), exit_status::not_the_days_mine,
         "It is not the day's mine of 2027-01-02: on day 1 the clock read 1798868822, where the rule gives "
         "1798868821.\n"},
        {"the date changed", replaced("daily 2027-01-02", "daily 2027-01-03"), exit_status::not_the_days_mine,
         "It is not the day's mine of 2027-01-03"},
        {"no day's mine", replaced("daily 2027-01-02\n", ""), 0, "It is no day's mine"},
        {"cut before its end", recording.substr(0, recording.find("clock ")), exit_status::game_does_not_end,
         "The game does not reach its end: the recording stops on day 1, before the game-over screens.\n"},
        {"a line of another game", replaced("key\nline 0\n", "key\nkey\n"), exit_status::game_does_not_end,
         "The recording stops fitting the game at line " + std::to_string(first_line_typed) + ":"},
        {"another version", replaced("kavrin-recording 1", "kavrin-recording 2"), exit_status::nothing_to_watch, ""},
        {"not a recording", "my notes\n", exit_status::nothing_to_watch, ""},
        {"empty", "", exit_status::nothing_to_watch, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = player.home.path() / "case.rec";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.recording;
        v = verify(player, file.string());
        EXPECT_EQ(v.status, c.status) << v.out << v.err;
        if (c.status == exit_status::nothing_to_watch) {
            EXPECT_EQ(v.out, "");
            EXPECT_EQ(v.err.find("kavrin: cannot verify " + file.string() + ": "), 0u) << v.err;
            EXPECT_EQ(std::count(v.err.begin(), v.err.end(), '\n'), 1) << v.err;
        } else {
            EXPECT_NE(v.out.find(c.says), std::string::npos) << v.out;
        }
    }
}

TEST(Daily, VerifyOfAQuitGameSaysItDidNotEndAndOfAnOrdinaryOneTellsItsScore) {
    Player player;
    player.now = noon_2027_01_02;
    const std::filesystem::path quit = player.home.path() / "quit.rec";
    ASSERT_EQ(player.run({"--daily", "--record=" + quit.string()}, quit_on_day_1).status, 0);
    Verified v = verify(player, quit.string());
    EXPECT_EQ(v.status, exit_status::game_does_not_end) << v.out << v.err;
    EXPECT_EQ(v.out, "The game does not reach its end: the recording stops on day 1, before the game-over screens.\n");

    const std::filesystem::path ordinary = player.home.path() / "ordinary.rec";
    ASSERT_EQ(player.run({"--record=" + ordinary.string()}, "kk0\n0\nkk").status, 0);
    v = verify(player, ordinary.string(), "cs");
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_EQ(v.out, "Hra dojde do konce: dnů 1, rudy 10 t, skóre 10.\n"
                     "Hra není důl dne: náhodu v ní dávaly hodiny jejího hráče.\n");
    // Verifying writes nothing and scores nothing.
    EXPECT_EQ(player.score_lines().size(), 1u);  // the ordinary game's own

    // Longer than any game: refused before a byte of it is replayed.
    const std::filesystem::path huge = player.home.path() / "huge.rec";
    std::ofstream(huge) << recording::header();
    std::filesystem::resize_file(huge, 64 * 1024 * 1024 + 1);
    v = verify(player, huge.string());
    EXPECT_EQ(v.status, exit_status::nothing_to_watch);
    EXPECT_NE(v.err.find("longer than 64 MiB"), std::string::npos) << v.err;
}

TEST(Daily, ScoresKeepTheDaysMineApartAndOldLinesReadAsTheyDid) {
    struct Case {
        std::string line;
        std::optional<scores::Score> score;
    };
    const Case cases[] = {
        {"2027-01-02 10:00:00\t3\t40\t96", scores::Score{"2027-01-02 10:00:00", 3, 40, 96}},
        {"2027-01-02 10:00:00\t3\t40\t96\tg.finished.rec",
         scores::Score{"2027-01-02 10:00:00", 3, 40, 96, "g.finished.rec"}},
        {"2027-01-02 10:00:00\t3\t40\t96\tg.finished.rec\t2027-01-02",
         scores::Score{"2027-01-02 10:00:00", 3, 40, 96, "g.finished.rec", "2027-01-02"}},
        {"2027-01-02 10:00:00\t3\t40\t96\t\t2027-01-02",
         scores::Score{"2027-01-02 10:00:00", 3, 40, 96, "", "2027-01-02"}},
        {"2027-01-02 10:00:00\t3\t40\t96\t", std::nullopt},
        {"2027-01-02 10:00:00\t3\t40\t96\tg.rec\t2027-02-30", std::nullopt},
        {"2027-01-02 10:00:00\t3\t40\t96\tg.rec\t2027-01-02\tmore", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(scores::parse_line(c.line), c.score);
        if (c.score) {
            EXPECT_EQ(scores::format(*c.score), c.line + "\n");
        }
    }

    Player player;
    player.now = noon_2027_01_02;
    ASSERT_EQ(player.run({"--frontend=window"}, "kk0\n0\nkk").status, 0);
    ASSERT_EQ(player.run({"--daily", "--frontend=window"}, lost_on_day_1).status, 0);
    const std::vector<std::string> lines = player.score_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(scores::parse_line(lines[0])->daily.size());
    EXPECT_EQ(scores::parse_line(lines[1])->daily, "2027-01-02");
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.run({"--scores", "--lang=en"}).ended_early, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::size_t apart = out.find("The day's mine: the best scores\n");
    ASSERT_NE(apart, std::string::npos) << out;
    EXPECT_NE(out.find("     1.      10     1        10  2027-01-02\n", apart), std::string::npos) << out;
    EXPECT_EQ(out.find("     2.", apart), std::string::npos) << out;  // the ordinary game is not among them
}

}  // namespace
}  // namespace kavrin
