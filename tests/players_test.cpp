// What a player keeps of their games: the command line, the folder of
// games and continuing, the best scores, watching and shared links. Whole
// games run in the headless front end, each with folders of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

#include "frontend/options.h"
#include "frontend/saved_games.h"
#include "frontend/scores.h"
#include "frontend/session.h"
#include "frontend/share_link.h"
#include "frontend/watch.h"
#include "tests/game_run.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string
// instead of an error, so score_lines() on a player without a scores file returns no lines.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The error_code overload makes a missing folder look like an empty one instead of throwing.
// Directory order is unspecified, so the names are sorted to let tests compare whole lists.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A player's home of their own: the variables a run sees, and runs of the
// program's session around a headless game.
struct Player {
    // Must stay declared before the variables: members are initialised in this order, and the
    // default values below call home.path().
    TempDir home;
    // Only these two are set by default, both inside the temporary home. Any other name looked up
    // through lookup() is unset, whatever the environment of the test process holds.
    std::map<std::string, std::string> variables{{"XDG_STATE_HOME", (home.path() / "state").string()},
                                                 {"XDG_DATA_HOME", (home.path() / "data").string()}};

    std::filesystem::path games() const { return home.path() / "state/kavrin/games"; }
    std::filesystem::path scores() const { return home.path() / "data/kavrin/scores"; }
    // getline also returns a last line that has no newline, so a torn line would be counted here
    // like a whole one.
    std::vector<std::string> score_lines() const {
        std::vector<std::string> lines;
        std::istringstream in(read_file(scores()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // An unset variable gives null, which stays distinct from one set to an empty string. The
    // function keeps a pointer to this Player and returns pointers into its map, so the Player
    // must outlive it, and a variable that is changed or erased invalidates what was returned for
    // it.
    Variables lookup() const {
        return [this](const char* name) -> const char* {
            const auto it = variables.find(name);
            return it == variables.end() ? nullptr : it->second.c_str();
        };
    }

    // When the run ends before a game, only ended_early is set; the rest keep their defaults, and
    // the -1 then shows that no game status was obtained.
    struct Result {
        std::optional<int> ended_early;  // the run ended before any game
        std::string frontend;            // the front end it chose
        int status = -1;
        std::string out;  // the game's transcript, UTF-8
        std::vector<int> watch_pauses;
        // Characters of the typed input that the game did not take. The watching tests use it to
        // show that typing was never consumed.
        std::size_t unread_input = 0;
    };

    // `kavrin ARGS...` with `input` typed into the game.
    Result run(std::vector<std::string> args, std::string input = {},
               std::optional<std::size_t> stop_watching_at = std::nullopt) const {
        // args[0] is the program's name, as in a real argv. It goes in before any pointer is
        // taken, because inserting moves the strings and would leave earlier pointers dangling.
        args.insert(args.begin(), "kavrin");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // The closing null is what main() receives too. It is not part of the count, which is
        // taken from args and not from argv.
        argv.push_back(nullptr);
        Result r;
        std::unique_ptr<Session> session;
        // Either a status comes back and the run is over, or session is filled in and a game can
        // be played. The return just below therefore has to come before the first use of session.
        r.ended_early = Session::start(static_cast<int>(args.size()), argv.data(), session, lookup());
        if (r.ended_early) return r;
        r.frontend = session->frontend_name();
        auto headless = std::make_unique<HeadlessFrontend>(std::move(input));
        // Ownership is about to pass to around_game(), so this reference is kept to reach the
        // headless front end afterwards. It is good only while frontend is alive.
        HeadlessFrontend& fe = *headless;
        fe.clock = [] { return GameRun::quiet_second(); };
        fe.stop_watching_at = stop_watching_at;
        // The game plays through what the session returns here, not through the headless front end
        // directly, so that the session's own handling of recording, replaying or watching takes
        // part in the run.
        std::unique_ptr<Frontend> frontend = session->around_game(std::move(headless));
        Platform io(*frontend, KAVRIN_GAME_DIR, session->language());
        r.status = play(io);
        frontend->game_ended(r.status);
        // The transcript, pauses and unread input are copied out before finish() takes the front
        // end away; after that, fe could refer to a destroyed object.
        r.out = fe.transcript_utf8();
        r.watch_pauses = fe.watch_pauses();
        r.unread_input = fe.unread_input();
        // The session has the last word on the status: it is given the game's own and returns the
        // one the program would exit with.
        r.status = session->finish(r.status, std::move(frontend));
        return r;
    }
};

// The last text shown when the game stands at the day's menu, so a transcript ending in it proves
// that nothing was played beyond that point. Typing 10 there quits, and the tests below expect no
// score from such a game.
constexpr std::string_view menu_prompt = "10-Konec hry bez skore.\n";
constexpr std::string_view day_3 = "Je 3 den.";

// ---- The command line ------------------------------------------------------------

TEST(CommandLine, EachLineChoosesItsFrontEndOrEndsWithItsStatus) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> variables;
        std::optional<int> status;  // nothing: a game starts
        std::string frontend;       // ... in this front end ("": the automatic choice)
    };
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
    // A new Player for each case means that no game or score kept by one case can change the
    // outcome of another, such as the --continue cases that need an empty folder.
    for (const Case& c : cases) {
        Player player;
        for (const auto& [name, value] : c.variables) player.variables[name] = value;
        // With XDG_STATE_HOME still set, the case that empties HOME would find the usual folder.
        // Removing it leaves no place for games at all, and the status must still be 4.
        if (c.variables.contains("HOME")) player.variables.erase("XDG_STATE_HOME");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // No input is given, so a case that starts a game runs it against input that is already at
        // its end. Only the choice of front end is checked for those.
        const Player::Result r = player.run(c.args);
        // Both captures are ended before the first expectation. A failure message printed while
        // stdout is captured would end up in out instead of the test's report.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        // Both sides are optional: two empty ones compare equal, so this also checks that a game
        // did start where no status is expected.
        EXPECT_EQ(r.ended_early, c.status);
        if (!c.status) {
            EXPECT_EQ(r.frontend, c.frontend);
        }
        if (c.status && *c.status != 0) {
            // One line on standard error, pointing to --help for a command line not understood.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            // Found at position 0, that is, the message begins with the program's name.
            EXPECT_EQ(err.find("kavrin: "), 0u) << err;
            if (*c.status == exit_status::usage) {
                EXPECT_NE(err.find("see kavrin --help"), std::string::npos) << err;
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
         {"2", "0.5", "1.", ".25", "007.500", "0.1", "1000000", "123456.789", "0.000001", "3.14159265358979",
          "0.1000000000000000055511151231257827", "1.000000000000000000000001", "0.3333333333333333333333333333"}) {
        SCOPED_TRACE(text);
        // --speed is refused without --watch, so a file is named as well. It need not exist,
        // because only the command line is read here and nothing is opened.
        const ReadCommandLine read = read_command_line({"kavrin", "--watch=a.rec", std::string("--speed=") + text});
        ASSERT_FALSE(read.error) << *read.error;
        ASSERT_TRUE(read.options.speed);
        const double expected = std::strtod(text, nullptr);
        // The length counts the point too: the 16 characters of 3.14159265358979 are still
        // compared exactly, while the longer texts go to EXPECT_DOUBLE_EQ, which allows 4 units in
        // the last place.
        if (std::string_view(text).size() <= 16)
            EXPECT_EQ(*read.options.speed, expected);
        else
            EXPECT_DOUBLE_EQ(*read.options.speed, expected);
    }
    // strtod would accept several of these, such as 1e3, +1, inf, 0x10 and a leading space, but
    // the option takes only digits with at most one point. The upper limit is inclusive: 1000000
    // is accepted above and 1000000.5 is refused here.
    for (const char* text : {"", ".", "0", "0.000", "1.2.3", "1e3", "-1", "+1", " 1", "1000000.5", "inf", "0x10"}) {
        SCOPED_TRACE(text);
        const ReadCommandLine read = read_command_line({"kavrin", "--watch=a.rec", std::string("--speed=") + text});
        ASSERT_TRUE(read.error);
        EXPECT_NE(read.error->find("--speed needs a number above 0"), std::string::npos) << *read.error;
    }
}

TEST(CommandLine, HelpAndVersionAreShortAndOnStandardOutput) {
    Player player;
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.run({"--help"}).ended_early, 0);
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_EQ(help.find("Usage: kavrin [OPTION]..."), 0u);
    for (const char* option : {"--frontend=NAME", "--record=FILE", "--replay=FILE", "--continue", "--watch=FILE|LINK",
                               "--speed=N", "--lang=LANG", "--scores", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // Counts characters and not bytes: in UTF-8 every continuation byte has the form 10xxxxxx,
        // which the mask turns into 0x80. A two-byte letter such as ř (C5 99) therefore adds one
        // column, not two.
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LE(columns, 80) << line;
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.run({"--version"}).ended_early, 0);
    const std::string version = testing::internal::GetCapturedStdout();
    EXPECT_EQ(version.find("kavrin 1."), 0u) << version;
    EXPECT_NE(version.find("GPL"), std::string::npos);
}

TEST(CommandLine, AnOptionWinsOverItsVariableAndRelativeNamesStayWhereTheyWere) {
    Player player;
    const std::filesystem::path before = std::filesystem::current_path();
    // The relative name given to --record must be resolved against this folder. The working
    // directory belongs to the whole process, so it is put back right after the run, before
    // anything is checked.
    std::filesystem::current_path(player.home.path());
    player.variables["KAVRIN_RECORD"] = (player.home.path() / "from-variable.rec").string();
    // In the typed input each k is a key press and the rest are lines. Here that is two keys, then
    // 5, 10 and 10, the last of which quits at the first day's menu.
    const Player::Result r = player.run({"--frontend=plain", "--record=from-option.rec"}, "kk5\n10\n10\n");
    std::filesystem::current_path(before);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::filesystem::exists(player.home.path() / "from-option.rec"));
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "from-variable.rec"));
}

// ---- Kept games ---------------------------------------------------------------------

TEST(KeptGames, AGameClosedMidwayContinuesWhereItWasAndCountsOnceWhenItEnds) {
    Player player;
    // Two days in the window, then it is closed at the menu of day 2.
    EXPECT_EQ(player.run({"--frontend=window"}, "kk5\n10\n0\nk5\n10\n").status, 0);
    std::vector<std::string> files = names_in(player.games());
    // An assertion and not an expectation, because files[0] is read next and would be out of
    // bounds in an empty list.
    ASSERT_EQ(files.size(), 1u);
    // Whether a game is finished is told from the file's name alone here; game_of() gets a bare
    // name without the folder.
    EXPECT_TRUE(saved_games::game_of(files[0]).has_value() && !saved_games::game_of(files[0])->finished) << files[0];
    // Closing the window is not the end of a game, so nothing may be counted yet.
    EXPECT_FALSE(std::filesystem::exists(player.scores()));

    // Continued in plain text with nothing typed: it stands at that menu again.
    Player::Result again = player.run({"--continue", "--frontend=plain"});
    EXPECT_TRUE(again.out.ends_with(menu_prompt)) << again.out.substr(again.out.size() - 200);
    // The same single name as before: continuing goes on with the existing file and does not start
    // a second one beside it.
    EXPECT_EQ(names_in(player.games()), files);

    // And played on, with no more food bought: on day 4 the last miner leaves.
    again = player.run({"--continue", "--frontend=plain"}, "0\nk0\n0\n0\nk0\n0\nkk");
    EXPECT_NE(again.out.find(day_3), std::string::npos);
    EXPECT_NE(again.out.find("Ve své funkci jsi vydržel 4 dnů."), std::string::npos);
    // The game was opened three times but ended once, so it has exactly one line.
    ASSERT_EQ(player.score_lines().size(), 1u);
    const std::optional<scores::Score> s = scores::parse_line(player.score_lines()[0]);
    ASSERT_TRUE(s.has_value()) << player.score_lines()[0];
    EXPECT_EQ(s->days, 4);
    // Still one file, now under its finished name. That is why the next --continue has nothing to
    // pick up, although the game is still in the folder.
    files = names_in(player.games());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(saved_games::game_of(files[0])->finished) << files[0];

    // Nothing is left to continue.
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--continue"}).ended_early, exit_status::nothing_to_continue);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no unfinished game"), std::string::npos);
}

TEST(KeptGames, AGameQuitAtTheMenuContinuesAtThatMenu) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=terminal"}, "kk5\n10\n0\nk5\n10\n10\n").status, 0);
    // Nothing is typed, so what appears comes from the kept game alone. The 10 that quit the first
    // run must not take effect again, or the transcript would run on past the menu.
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
    // Given the full path this time, so that game->path can be used for the rename below.
    const std::optional<saved_games::Game> game = saved_games::game_of(player.games() / files[0]);
    ASSERT_TRUE(game && game->finished) << files[0];

    // Killed before its file could be marked: it looks unfinished, and is
    // continued through the score screen once more.
    const std::filesystem::path unfinished = player.games() / (game->began + ".rec");
    std::filesystem::rename(game->path, unfinished);
    const Player::Result again = player.run({"--continue", "--frontend=plain"}, "kk");
    EXPECT_NE(again.out.find("Konec hry!"), std::string::npos);
    // The end of the game is reached a second time, yet there is still one line: the count depends
    // on the game, not on how often its end is shown.
    EXPECT_EQ(player.score_lines().size(), 1u);
    files = names_in(player.games());
    ASSERT_EQ(files.size(), 1u);
    // The second pass through the end also repairs the name, so the game will not be offered for
    // continuing again.
    EXPECT_TRUE(saved_games::game_of(files[0])->finished);
}

TEST(KeptGames, PlainTextKeepsNothingUnlessAskedAndAReplayCountsNothing) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=plain"}, "kk0\n0\nkk").status, 0);
    // Not even empty folders may appear: a plain text run without --record leaves the player's
    // home untouched.
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "state"));
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "data"));

    const std::string asked = (player.home.path() / "asked.rec").string();
    EXPECT_EQ(player.run({"--frontend=plain", "--record=" + asked}, "kk0\n0\nkk").status, 0);
    // Asking for a recording is enough for the score to be counted, even in plain text.
    EXPECT_EQ(player.score_lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "state"));  // a file of its own, not the folder

    EXPECT_EQ(player.run({"--frontend=window", "--replay=" + asked}).status, 0);
    // The replay runs through the same ending in a front end that normally keeps games, and still
    // adds neither a score nor a kept file.
    EXPECT_EQ(player.score_lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(player.home.path() / "state"));
}

TEST(KeptGames, AGameClosedBeforeItBeganLeavesNoFile) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=window"}, "").status, 0);
    // The folder has been made by then, so the empty list below really means an empty folder;
    // names_in() would return the same for a missing one.
    EXPECT_TRUE(std::filesystem::is_directory(player.games()));
    EXPECT_EQ(names_in(player.games()), std::vector<std::string>{});
}

TEST(KeptGames, AFolderThatCannotBeMadeIsSaidOnceAndTheGameGoesOn) {
    Player player;
    // A regular file in the way makes creating the folder fail for any user. Taking away
    // permissions would not stop a run as root.
    std::ofstream(player.home.path() / "state") << "a file where the folder should be";
    testing::internal::CaptureStderr();
    const Player::Result r = player.run({"--frontend=window"}, "kk0\n0\nkk");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Konec hry!"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("this game is not kept"), std::string::npos) << err;
    // Scores live under XDG_DATA_HOME, which the blocked state folder does not affect.
    EXPECT_EQ(player.score_lines().size(), 1u);  // the score is kept all the same
}

TEST(KeptGames, NewGamesTakeNamesOfTheirOwnAndFollowNoLink) {
    TempDir dir;
    const std::filesystem::path games = dir.path() / "games";
    const std::time_t when = 1767225646;  // 2026-01-01 00:00:46 UTC
    std::string error;
    std::vector<std::filesystem::path> made;
    // The same second is used each time, so the names collide on purpose and the later games need
    // a number to tell them apart.
    for (int k = 0; k < 3; ++k) made.push_back(saved_games::create(games, when, error).value());
    // Taken from the first file and not spelt out, so the test does not depend on how the time is
    // turned into a name.
    const std::string stem = made[0].stem().string();
    EXPECT_EQ(made[1].filename(), stem + "-2.rec");
    EXPECT_EQ(made[2].filename(), stem + "-3.rec");
    // A finished game keeps its name from being used again; so does a link,
    // which is not followed.
    std::ofstream(games / (stem + "-4.finished.rec")) << "kavrin-recording 1\n";
    std::ofstream(dir.path() / "victim") << "the player's own";
    std::filesystem::create_symlink(dir.path() / "victim", games / (stem + "-5.rec"));
    // Numbers 4 and 5 are taken by the finished game and the link, so the next free one is 6.
    EXPECT_EQ(saved_games::create(games, when, error).value().filename(), stem + "-6.rec");
    EXPECT_EQ(read_file(dir.path() / "victim"), "the player's own");
    // Read, write and execute for the owner and nothing for anyone else, mode 0700. The mask
    // leaves out the set-user, set-group and sticky bits.
    EXPECT_EQ(std::filesystem::status(games).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // The link is none of ours, whatever its name says.
    for (const saved_games::Game& g : saved_games::list(games)) EXPECT_NE(g.number, 5);
}

TEST(KeptGames, ContinuingSkipsGamesBeingPlayedAndFilesOnlyBeginning) {
    TempDir dir;
    const std::string header = "kavrin-recording 1\nkey\n";
    std::ofstream(dir.path() / "20260101-000001.rec") << header;
    std::ofstream(dir.path() / "20260101-000002.rec") << header;
    std::ofstream(dir.path() / "20260101-000003.finished.rec") << header;
    std::ofstream(dir.path() / "20260101-000004.rec") << "";  // a game that is only now starting
    std::ofstream(dir.path() / "notes.rec") << header;        // not one of ours
    // The third is finished and the fourth is empty, so the second is the newest that can be
    // continued.
    EXPECT_EQ(saved_games::newest_unfinished(dir.path())->path.filename(), "20260101-000002.rec");
    // flock() locks belong to the open file description, not to the process. The lock taken here
    // therefore conflicts with one tried through another open() in this same process, just as if
    // another program were playing.
    const int fd = open((dir.path() / "20260101-000002.rec").c_str(), O_RDONLY);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);  // being played
    EXPECT_EQ(saved_games::newest_unfinished(dir.path())->path.filename(), "20260101-000001.rec");
    // Closing the only descriptor releases the lock too.
    close(fd);
}

TEST(KeptGames, TheFolderKeepsEveryUnfinishedGameAndTheNewestFiftyFinished) {
    TempDir dir;
    std::vector<std::string> finished, unfinished;
    for (int k = 0; k < 55; ++k) {
        char stem[32];
        // k / 30 moves the day on and k % 30 fills the seconds, so the names sort in the order of
        // k: 29 ends the first day and 30 begins the second. The games with k = 3, 14, 25, 36 and
        // 47 are the unfinished ones.
        std::snprintf(stem, sizeof stem, "202601%02d-0000%02d", 1 + k / 30, k % 30);
        const std::string name = std::string(stem) + (k % 11 == 3 ? ".rec" : ".finished.rec");
        std::ofstream(dir.path() / name) << "kavrin-recording 1\n";
        (k % 11 == 3 ? unfinished : finished).push_back(name);
    }
    // Pruning may only touch files named like games, so this one has to be in the expected list as
    // well.
    std::ofstream(dir.path() / "keep-me.txt") << "not a game";
    saved_games::prune(dir.path());
    std::vector<std::string> expected(finished.end() - 50, finished.end());
    expected.insert(expected.end(), unfinished.begin(), unfinished.end());
    expected.push_back("keep-me.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
    EXPECT_EQ(finished.size(), 50u);  // 55 games, 5 of them unfinished
}

// ---- Scores -------------------------------------------------------------------------

TEST(Scores, TornAndForeignLinesArePassedOver) {
    struct Case {
        std::string line;
        bool good;
    };
    // The numbers must fit 16 bits with sign: -32768 is accepted and 32768 is not. Each number has
    // one spelling only, so a leading zero, a plus sign or trailing characters spoil the line.
    const Case cases[] = {
        {"2026-01-01 00:00:46\t1\t10\t10", true},
        {"2026-01-01 00:00:46\t12\t-340\t-32768", true},
        {"2026-01-01 00:00:46\t1\t10", false},         // torn
        {"2026-01-01 00:00:46\t1\t10\t", false},       // torn
        {"2026-01-01 00:00:46\t1\t10\t10\t5", false},  // one field too many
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
    // Each line is tried alone and also added to one text, so that parse() can be checked to skip
    // the bad ones without losing the good ones that follow.
    for (const Case& c : cases) {
        EXPECT_EQ(scores::parse_line(c.line).has_value(), c.good) << c.line;
        file += c.line + "\n";
        good += c.good;
    }
    // Ends after a tab, with neither the last field nor a newline, like a write that was
    // interrupted. It must not raise the number of scores found.
    file += "2026-01-01 00:00:47\t2\t20\t";  // the last line, cut off
    EXPECT_EQ(scores::parse(file).size(), good);
    const scores::Score s{"2026-01-02 10:00:00", 5, 77, 99};
    // format() ends its line with a newline, which parse_line() does not accept, so the last
    // character is dropped before reading the score back.
    EXPECT_EQ(scores::parse_line(scores::format(s).substr(0, scores::format(s).size() - 1)), s);
}

TEST(Scores, ALineAddedAfterATornOneStandsOnItsOwn) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "data" / "scores";
    std::filesystem::create_directories(file.parent_path());
    // One good line, one foreign line and one cut off without a newline. If the new score were
    // simply appended, it would join the torn line and both would be lost.
    std::ofstream(file) << "2026-01-01 00:00:46\t1\t10\t10\nnot ours\n2026-01-01 00:00:47\t2\t2";
    std::string error;
    ASSERT_TRUE(scores::add(file, {"2026-01-03 00:00:00", 4, 40, 44}, error)) << error;
    const auto all = scores::read(file, error);
    ASSERT_TRUE(all.has_value()) << error;
    // The first line and the added one; the foreign and the torn lines are passed over but do not
    // make reading fail.
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[1].score, 44);
    // A link or anything not a regular file at the name is not written through.
    std::ofstream(dir.path() / "victim") << "x";
    std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "linked");
    EXPECT_FALSE(scores::add(dir.path() / "linked", {"2026-01-03 00:00:00", 4, 40, 44}, error));
    EXPECT_EQ(read_file(dir.path() / "victim"), "x");
    // Opening a FIFO normally blocks until the other end is opened, so both calls have to notice
    // that it is no regular file and return, or the test would hang here.
    mkfifo((dir.path() / "fifo").c_str(), 0600);
    EXPECT_FALSE(scores::add(dir.path() / "fifo", {"2026-01-03 00:00:00", 4, 40, 44}, error));
    EXPECT_FALSE(scores::read(dir.path() / "fifo", error).has_value());
    // A missing file is an empty list and not an error, unlike the FIFO above: a player without a
    // finished game simply has no scores.
    EXPECT_EQ(scores::read(dir.path() / "none", error)->size(), 0u);
}

TEST(Scores, TheTableShowsTheTenBestAndAPlaceCountsTies) {
    std::vector<scores::Score> all;
    // Twelve games with scores 0, 10, ... 110 on consecutive days, the best one last, so the table
    // must sort them and drop the lowest.
    for (int k = 0; k < 12; ++k)
        all.push_back({"2026-01-" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1) + " 08:05:00", k, k, k * 10});
    all.push_back({"2026-02-01 00:00:00", 1, 1, 50});  // a tie, later: below the first 50
    const std::string table = scores::table(all);
    EXPECT_NE(table.find("Pořadí"), std::string::npos);
    EXPECT_NE(table.find("Skóre"), std::string::npos);
    EXPECT_NE(table.find("     1.     110"), std::string::npos) << table;
    EXPECT_NE(table.find("12. 1. 2026 8:05"), std::string::npos) << table;
    // Three lines of heading and ten rows, although there are thirteen scores.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3 + 10);
    // Six scores, 60 to 110, are above this 50, which puts it in 7th place. The equal score added
    // later takes the 8th, so ties are ordered by time and do not share a place.
    EXPECT_EQ(scores::place(all, all[5]), 7u);
    EXPECT_EQ(scores::place(all, all.back()), 8u);
    EXPECT_EQ(scores::place_line(all, all[11]), "Skóre 110: 1. místo (skončených her: 13).\n");
    EXPECT_NE(scores::table({}).find("Zatím"), std::string::npos);
}

TEST(Scores, TheListIsPrintedByTheCommandLine) {
    Player player;
    EXPECT_EQ(player.run({"--frontend=window"}, "kk0\n0\nkk").status, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(player.run({"--scores"}).ended_early, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("     1.      10     1        10  "), std::string::npos) << out;
    // A scores file that is no file says so, with a status of its own.
    std::filesystem::remove(player.scores());
    // A directory exists under the name but cannot be read as a file, which must be told apart
    // from a missing file, since that would count as an empty list.
    std::filesystem::create_directory(player.scores());
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--scores"}).ended_early, exit_status::no_scores_file);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read the scores"), std::string::npos);
}

// ---- Shared links -------------------------------------------------------------------

TEST(ShareLink, AGameGoesThroughALinkWhole) {
    std::string recording = recording::header();
    // Three hundred nearly equal days make a text that compresses well, which the size check below
    // relies on.
    for (int day = 0; day < 300; ++day) recording += "line " + std::to_string(day) + "\nclock 1767225646\nkey\n";
    const std::string link = "https://example.org/kavrin/index.html" + share_link::fragment(recording);
    EXPECT_TRUE(share_link::is_link(link));
    EXPECT_FALSE(share_link::is_link("games/20260101-000046.rec"));
    EXPECT_LT(link.size(), recording.size() / 4);  // compressed
    EXPECT_EQ(share_link::open(link).recording, recording);
    // Messaging services may add parameters to a link; whatever follows the & is ignored.
    EXPECT_EQ(share_link::open(link + "&utm_source=chat").recording, recording);
    const std::string fragment = link.substr(link.find('#'));
    EXPECT_EQ(share_link::open(fragment).recording, recording);

    // Skips the six characters of #hra1= and leaves only the encoded data.
    const std::string data = fragment.substr(6);
    // Four kinds of damage: no data at all, data cut in half, a character outside the base64
    // alphabet, and extra characters after the end of the data.
    for (const std::string& damaged : {std::string("#hra1="), "#hra1=" + data.substr(0, data.size() / 2),
                                       "#hra1=" + data.substr(0, 5) + "*" + data.substr(6), "#hra1=" + data + "AAAA"}) {
        const share_link::Opened opened = share_link::open(damaged);
        EXPECT_FALSE(opened.recording.has_value()) << damaged.substr(0, 40);
        EXPECT_NE(opened.problem.find("damaged"), std::string::npos) << opened.problem;
    }
    // The digit in the prefix is the format's version, so intact data under another digit gets a
    // message of its own and is not called damaged.
    EXPECT_NE(share_link::open("#hra2=" + data).problem.find("another version"), std::string::npos);
}

TEST(ShareLink, ALinkMadeByTheBrowserOpensHere) {
    // As the page made it, with CompressionStream("deflate-raw"), for a game
    // quit on its first day.
    const std::string link =
        "http://127.0.0.1:35963/#hra1=y04sK8rM0y1KTc4vSsnMS1cw5MpOrQTjnMy8VAVTruSc_ORsBQMI1xBBp-alAEUB";
    // Compares the opened text and not the link: two deflate implementations may pack the same
    // text into different bytes, and both must open.
    EXPECT_EQ(share_link::open(link).recording,
              "kavrin-recording 1\nkey\nkey\nline 5\nclock 0\nline 10\nline 10\nend 0\n");
}

TEST(ShareLink, ALinkIsWatchedLikeItsFile) {
    Player player;
    const std::filesystem::path file = player.home.path() / "game.rec";
    const Player::Result played = player.run({"--frontend=plain", "--record=" + file.string()}, "kk5\n10\n10\n");
    const std::string link = "https://example.org/" + share_link::fragment(read_file(file));
    const Player::Result watched = player.run({"--watch=" + link});
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.out, played.out);
    // A link that holds something other than a game says so.
    testing::internal::CaptureStderr();
    // fragment() starts with #, which is cut off and put back, so --watch gets a bare fragment
    // without any address. The link itself is intact; only its contents are no recording.
    EXPECT_EQ(player.run({"--watch=#" + share_link::fragment("hello\n").substr(1)}).ended_early,
              exit_status::nothing_to_watch);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a Kavrin recording"), std::string::npos);
}

// ---- Watching -----------------------------------------------------------------------

struct Watched : testing::Test {
    Player player;
    // Depends on player being declared first. The framework builds a new fixture for each test, so
    // a test may overwrite this file without affecting the others.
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
        // Moves on by one character and not by the length of the event, because neighbouring
        // events share a newline: in \nkey\nkey\n both keys are found only if the second match may
        // begin at the newline ending the first.
        for (std::size_t at = recorded.find(event); at != std::string::npos; at = recorded.find(event, at + 1)) ++n;
        return n;
    }
};

TEST_F(Watched, AtAHumanPaceAndShowingWhatTheReplayShows) {
    // The keys typed here are not needed for watching. They are given so that the check of
    // unread_input can show that all four were left alone.
    const Player::Result watched = player.run({"--watch=" + file.string()}, "kkkk");
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.out, played.out);
    EXPECT_EQ(read_file(file), recorded);  // watching writes nothing
    EXPECT_EQ(watched.unread_input, 4u);   // and never hands the game to the player
    // Each key and line waits a second, each typed character 120 ms, and the
    // game's own pauses (the introduction's lines, the desertion) as long as ever.
    const std::size_t waits = count("\nkey\n") + count("\nline");
    std::size_t characters = 0;
    std::istringstream lines(recorded);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("line ")) characters += line.size() - 5;
    // Plays the same input without a session around it, so its pauses are the game's own, with
    // nothing added for watching.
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
    // The loop uses one index for both lists, so it must not start if the lengths differ.
    ASSERT_EQ(fast.watch_pauses.size(), normal.watch_pauses.size());
    for (std::size_t k = 0; k < normal.watch_pauses.size(); ++k) {
        // Adding half the divisor rounds to the nearest whole millisecond: 1000 gives 250 and 120
        // gives 30.
        EXPECT_EQ(fast.watch_pauses[k], (normal.watch_pauses[k] + 2) / 4);
        EXPECT_EQ(slow.watch_pauses[k], normal.watch_pauses[k] * 2);
    }
    EXPECT_EQ(fast.out, normal.out);
}

TEST_F(Watched, EscStopsItThereWithStatusZero) {
    const Player::Result stopped = player.run({"--watch=" + file.string()}, "", 30);
    EXPECT_EQ(stopped.status, 0);
    // Stopping at 30 still records the pause in which it happened, counted from 0, so there are
    // 31.
    EXPECT_EQ(stopped.watch_pauses.size(), 31u);
    EXPECT_LT(stopped.out.size(), played.out.size());
    // What was shown is exactly the beginning of the full game: stopping adds no text of its own
    // to the transcript.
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
    // All six characters, newlines included, are untouched: when the recording runs out, the game
    // is not handed over to the player.
    EXPECT_EQ(watched.unread_input, 6u);
    // The question that the missing line would have answered is the last thing shown.
    EXPECT_TRUE(watched.out.ends_with("(Nezapomeň 1 jídlo jeden horník):"))
        << watched.out.substr(watched.out.size() - 80);
    // A recording that stops fitting the game says where, and ends there too.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << recorded.substr(0, cut) << "key\nkey\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(player.run({"--watch=" + file.string()}, "5\n").status, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("watching ends there"), std::string::npos) << err;
    EXPECT_EQ(err.find("you play on"), std::string::npos) << err;
}

}  // namespace
}  // namespace kavrin
