// A continued game skips drawing the screens of the days it replays and draws
// only the one where the player takes over: that screen must be exactly the
// one the game showed when it was played through, in pixels, in text, in the
// drawn texts and where they landed, and in the terminal's cells.
#include <gtest/gtest.h>

#include <fstream>

#include "bench/calm_game.h"
#include "frontend/parts/cells.h"
#include "game/hra.h"
#include "run/recording.h"
#include "screen/cp852.h"
#include "screen/platform.h"
#include "tests/headless.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

struct Game {
    Screen screen;              // as the game left it: where its input ended, or where it took over
    std::vector<Screen> shown;  // what the front end was shown
    std::string transcript;     // what it was told
    std::vector<std::string> reports;
};

// A game of the calm script and its clock, recorded into `record` and
// replayed from `replay` (either may be missing).
Game play_game(const std::string& input, std::optional<std::filesystem::path> record,
               std::optional<std::filesystem::path> replay, bool from_last_clear = false,
               const std::filesystem::path& folder = KAVRIN_GAME_DIR) {
    Game g;
    auto headless = std::make_unique<HeadlessFrontend>(input);
    const std::int64_t second = calm_second();
    headless->clock = [second] { return second; };
    headless->keep_frames = replay.has_value();
    HeadlessFrontend* fe = headless.get();
    RecordReplayFrontend::Options options{std::move(record), std::move(replay),
                                          [&g](const std::string& m) { g.reports.push_back(m); }};
    options.transcript_from_last_clear = from_last_clear;
    RecordReplayFrontend recorder(std::move(headless), std::move(options));
    Platform io(recorder, folder);
    recorder.game_ended(play(io));
    g.screen = io.screen();
    for (const HeadlessFrontend::Frame& f : fe->frames()) g.shown.push_back(f.screen);
    g.transcript = fe->transcript_cp852();
    return g;
}

void expect_same_screen(const Screen& continued, const Screen& played, const std::string& label) {
    EXPECT_TRUE(continued.pixels == played.pixels) << label;
    EXPECT_EQ(continued.drawn, played.drawn) << label;
    EXPECT_EQ(continued.drawn_ink, played.drawn_ink) << label;
    EXPECT_EQ(continued.text.cursor_column, played.text.cursor_column) << label;
    EXPECT_EQ(continued.text.cursor_row, played.text.cursor_row) << label;
    for (int row = 0; row < TextGrid::rows; ++row)
        EXPECT_EQ(continued.text.row_text(row), played.text.row_text(row)) << label << ", row " << row;
    TerminalCells a;
    TerminalCells b;
    a.update(continued);
    b.update(played);
    int differing = 0;
    for (int row = 0; row < TerminalCells::rows; ++row)
        for (int column = 0; column < TerminalCells::columns; ++column)
            if (!(a.at(column, row) == b.at(column, row))) ++differing;
    EXPECT_EQ(differing, 0) << label << ": terminal cells that differ";
}

TEST(ContinuedScreen, IsTheScreenThePlayedGameShowedThere) {
    const std::string days = calm_script(260);  // past day 100, where the chart's days leave the history
    struct Case {
        const char* where;
        std::string played;         // the game played through, up to the wait where it is continued
        std::string recorded;       // ... and as it was recorded: the same, or with the quit that left it
        std::string appended = {};  // lines added to the recording that do not fit the game there
    };
    const std::vector<Case> cases = {
        {"on the title", "", ""},
        {"at the end of the introduction", "k", "k"},
        {"at the first sale", "kk", "kk"},
        {"at a sale", days, days},
        {"at the food", days + "9\n", days + "9\n"},
        {"at the menu, left with the quit", days + "9\n10\n", days + "9\n10\n10\n"},
        {"at the chart", days + "9\n10\n0\n", days + "9\n10\n0\n"},
        {"at the chart, with a line where its key should be", days + "9\n10\n0\n", days + "9\n10\n0\n", "line 5\n"},
        {"at the summary of a lost game", "kk0\n0\n", "kk0\n0\n"},
        {"at the end of a lost game", "kk0\n0\nk", "kk0\n0\nk"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir.path() / "game.rec";
        const Game played = play_game(c.played, std::nullopt, std::nullopt);
        (void)play_game(c.recorded, file, std::nullopt);
        if (!c.appended.empty()) std::ofstream(file, std::ios::binary | std::ios::app) << c.appended;
        // Continued with no input: the player takes over, is shown the
        // screen once, and leaves.
        const Game continued = play_game("", file, file, true);
        ASSERT_EQ(continued.shown.size(), 1u) << c.where;
        EXPECT_EQ(continued.reports.size(), c.appended.empty() ? 0u : 1u) << c.where;
        expect_same_screen(continued.shown.front(), played.screen, c.where);
        // Plain text is told the screen from its last clear, not the whole game.
        const std::size_t clear = played.transcript.rfind('\f');
        EXPECT_EQ(cp852_to_utf8(continued.transcript),
                  cp852_to_utf8(played.transcript.substr(clear == std::string::npos ? 0 : clear)))
            << c.where;
    }
}

// An introduction far longer than the game's own draws more between two
// clears of the whole screen than is kept at once: what is kept is drawn on
// the way, and the screen at its end is the same all the same.
TEST(ContinuedScreen, AScreenThatDrawsMoreThanIsKeptIsTheSame) {
    TempDir dir;
    const auto folder = dir.path() / "game";
    std::filesystem::create_directory(folder);
    for (const char* f : {"EGAVGA.BGI", "TRIP.CHR", "VTIPY.TXT"})
        std::filesystem::copy_file(std::filesystem::path(KAVRIN_GAME_DIR) / f, folder / f);
    std::string intro;
    for (int line = 0; intro.size() < 200 * 1024; ++line)
        intro += "Line " + std::to_string(line) + " of a long introduction, to be read one by one.\n";
    std::ofstream(folder / "kavint.txt", std::ios::binary) << intro;
    const auto file = dir.path() / "game.rec";
    for (const std::string input : {"k", "kk"}) {
        const Game played = play_game(input, std::nullopt, std::nullopt, false, folder);
        (void)play_game(input, file, std::nullopt, false, folder);
        const Game continued = play_game("", file, file, true, folder);
        ASSERT_EQ(continued.shown.size(), 1u) << input;
        expect_same_screen(continued.shown.front(), played.screen, "after the keys " + input);
    }
}

// A continued game that ends in its replay (the recording held the whole
// game) is never shown, but it ends on the screen the played game ended on,
// and plain text is told that last screen.
TEST(ContinuedScreen, AGameThatEndsInItsReplayEndsOnItsLastScreen) {
    TempDir dir;
    const auto file = dir.path() / "game.rec";
    const std::string lost = "kk0\n0\nkk";
    const Game played = play_game(lost, file, std::nullopt);
    const Game continued = play_game("", file, file, true);
    EXPECT_TRUE(continued.shown.empty());
    expect_same_screen(continued.screen, played.screen, "the caption");
    EXPECT_EQ(cp852_to_utf8(continued.transcript),
              cp852_to_utf8(played.transcript.substr(played.transcript.rfind('\f'))));
    EXPECT_TRUE(continued.reports.empty());
}

}  // namespace
}  // namespace kavrin
