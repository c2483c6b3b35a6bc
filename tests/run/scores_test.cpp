// The best scores: their file, their table and the command line that lists them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "run/options.h"
#include "run/scores.h"

#include "tests/run/player.h"

namespace kavrin {
namespace {

using namespace kavrin::test;

// Each line is judged on its own by parse_line, then all of them are joined into one text for
// parse, which must keep as many as passed singly.
TEST(Scores, TornAndForeignLinesArePassedOver) {
    struct Case {
        std::string line;
        bool good;
    };
    // The last number runs from -32768, which passes, to below 32768, which does not. A number has
    // one spelling: no plus sign, no leading zero. The fifth field may be absent, but when present
    // it must not be empty or climb out of its directory.
    const Case cases[] = {
        {"2026-01-01 00:00:46\t1\t10\t10", true},
        {"2026-01-01 00:00:46\t12\t-340\t-32768", true},
        {"2026-01-01 00:00:46\t1\t10", false},                                   // torn
        {"2026-01-01 00:00:46\t1\t10\t", false},                                 // torn
        {"2026-01-01 00:00:46\t1\t10\t10\t20260101-000046.finished.rec", true},  // a kept game's
        {"2026-01-01 00:00:46\t1\t10\t10\t../x", false},
        {"2026-01-01 00:00:46\t1\t10\t10\t5\t6", false},  // one field too many
        {"2026-02-30 00:00:46\t1\t10\t10", false},        // no such day
        {"2027-13-01 00:00:46\t1\t10\t10", false},
        {"0000-00-00 00:00:00\t1\t10\t10", false},
        {"2026-01-01 24:00:46\t1\t10\t10", false},
        {"2028-02-29 23:59:60\t1\t10\t10", true},      // a leap day, a leap second
        {"2026-01-01 00:00:46\t1\t10\t32768", false},  // no game integer
        {"2026-01-01 00:00:46\t1\t10\t1x", false},
        {"2026-01-01 00:00:46\t1\t10\t+1", false},
        {"2026-01-01 00:00:46\t01\t10\t1", false},
        {"2026-01-01 00:00:46\t1\t10\t10\r", false},
        {"2026-01-01T00:00:46\t1\t10\t10", false},
        {"26-01-01 00:00:46\t1\t10\t10", false},
        {"1 10 10", false},
        {"", false},
    };
    std::string file;
    std::size_t good = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(scores::parse_line(c.line).has_value(), c.good) << c.line;
        file += c.line + "\n";
        good += c.good;
    }
    // This line has no newline and an empty last field, so it adds nothing: parse must still
    // return the 4 good lines.
    file += "2026-01-01 00:00:47\t2\t20\t";  // the last line, cut off
    EXPECT_EQ(scores::parse(file).size(), good);
    const scores::Score s{"2026-01-02 10:00:00", 5, 77, 99};
    // format ends its line with a character that parse_line does not take, so the last one is
    // dropped before the score is read back and compared whole.
    EXPECT_EQ(scores::parse_line(scores::format(s).substr(0, scores::format(s).size() - 1)), s);
}

// The file ends in the middle of a line. If add wrote straight after it, "2\t2" and the new date
// would run together and the new score would be lost with the torn one.
TEST(Scores, ALineAddedAfterATornOneStandsOnItsOwn) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "data" / "scores";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "2026-01-01 00:00:46\t1\t10\t10\nnot ours\n2026-01-01 00:00:47\t2\t2";
    std::string error;
    ASSERT_EQ(scores::add(file, {"2026-01-03 00:00:00", 4, 40, 44}, error), scores::Added::added) << error;
    const auto all = scores::read(file, error);
    ASSERT_TRUE(all.has_value()) << error;
    // Two remain of four lines: the first and the added one. "not ours" and the torn line are
    // passed over without making read fail.
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[1].score, 44);
    // A link or anything not a regular file at the name is not written through.
    std::ofstream(dir.path() / "victim") << "x";
    std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "linked");
    EXPECT_EQ(scores::add(dir.path() / "linked", {"2026-01-03 00:00:00", 4, 40, 44}, error), scores::Added::failed);
    // The result alone would not show that nothing was written before add gave up, so the link's
    // target is compared too.
    EXPECT_EQ(read_file(dir.path() / "victim"), "x");
    // An ordinary blocking open of a FIFO waits for someone at the other end, so code that opened
    // it that way would hang here.
    mkfifo((dir.path() / "fifo").c_str(), 0600);
    EXPECT_EQ(scores::add(dir.path() / "fifo", {"2026-01-03 00:00:00", 4, 40, 44}, error), scores::Added::failed);
    EXPECT_FALSE(scores::read(dir.path() / "fifo", error).has_value());
    // A missing file is an empty list, not an error, unlike the FIFO above.
    EXPECT_EQ(scores::read(dir.path() / "none", error)->size(), 0u);
}

TEST(Scores, TheTableShowsTheTenBestAndAPlaceCountsTies) {
    std::vector<scores::Score> all;
    // The scores rise with the date, from 0 on 1 January to 110 on 12 January, so the best game is
    // the last one put in and the table has to sort.
    for (int k = 0; k < 12; ++k)
        all.push_back({"2026-01-" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1) + " 08:05:00", k, k, k * 10});
    all.push_back({"2026-02-01 00:00:00", 1, 1, 50});  // a tie, later: below the first 50
    const std::string table = scores::table(all, "cs");
    EXPECT_NE(table.find("Pořadí"), std::string::npos);
    EXPECT_NE(table.find("Skóre"), std::string::npos);
    EXPECT_NE(table.find("     1.     110"), std::string::npos) << table;
    EXPECT_NE(table.find("12. 1. 2026 8:05"), std::string::npos) << table;
    // Thirteen games go in and ten rows come out, with three lines besides them.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3 + 10);
    // Six games beat 50, those from 60 to 110, so the first 50 is seventh. The later 50 counts the
    // earlier one as ahead of it and comes eighth.
    EXPECT_EQ(scores::place(all, all[5]), 7u);
    EXPECT_EQ(scores::place(all, all.back()), 8u);
    // The count in brackets is of all 13 games, not of the ten that the table shows.
    EXPECT_EQ(scores::place_line(all, all[11], "cs"), "Skóre 110: 1. místo (skončených her: 13).\n");
    EXPECT_NE(scores::table({}, "cs").find("Zatím"), std::string::npos);
}

TEST(Scores, TheListIsPrintedByTheCommandLine) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=window"}, "kk0\n0\nkk").status, 0);
    // Capturing starts after the game has been played, so its own output cannot be mistaken for
    // the list.
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.run({"--scores"}).ended_early, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("     1.      10     1        10  "), std::string::npos) << out;
    // A scores file that is no file says so, with a status of its own.
    std::filesystem::remove(player.scores());
    // A directory in the file's place exists but cannot be read as scores, so it must not pass for
    // the empty list that a missing file gives.
    std::filesystem::create_directory(player.scores());
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--scores"}).ended_early, exit_status::no_scores_file);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("skóre nejdou přečíst"), std::string::npos);
}

// flock ties a lock to the open file, not to the process, so a descriptor held by the test shuts
// out the game's own open of the same file as another program's would.
TEST(Scores, AFileHeldByAnotherProgramHoldsTheGameOnlyForAWhileAndTheScoreIsAddedLater) {
    Player player;
    std::filesystem::create_directories(player.scores().parent_path());
    // The file must exist before the lock is taken, as the open below does not create it.
    std::ofstream{player.scores()};
    const int held = open(player.scores().c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    testing::internal::CaptureStderr();
    const Player::Result r = player.run({"--frontend=window"}, "kk0\n0\nkk");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(err.find("drží jiný program"), std::string::npos) << err;
    EXPECT_EQ(player.score_lines().size(), 0u);
    // The score waits in a file of its own beside the scores file, while the game's recording is
    // kept as usual.
    EXPECT_EQ(names_in(player.scores().parent_path() / "pending-scores").size(), 1u);
    EXPECT_EQ(names_in(player.games()), std::vector<std::string>{"20260101-000046.finished.rec"});
    // Closing the only descriptor gives up the lock.
    close(held);
    // The next game to end adds both.
    player.now += 60;
    // The clock has moved on by 60 seconds, so this recording is named 000146 and does not clash
    // with 000046.
    EXPECT_EQ(player.run({"--frontend=window"}, "kk0\n0\nkk").status, 0);
    const std::vector<std::string> lines = player.score_lines();
    ASSERT_EQ(lines.size(), 2u);
    // The score that waited goes in first, which keeps the file in the order the games ended.
    EXPECT_TRUE(lines[0].ends_with("\t20260101-000046.finished.rec")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("\t20260101-000146.finished.rec")) << lines[1];
    // A pending file left behind would be there to be added again after the next game.
    EXPECT_EQ(names_in(player.scores().parent_path() / "pending-scores"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kavrin
