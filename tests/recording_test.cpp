// Recording a game, replaying it in another front end, and continuing it
// later from where it was left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "tests/headless.h"
#include "frontend/recording.h"
#include "game/hra.h"
#include "screen/cp852.h"
#include "tests/game_run.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

using recording::Event;

const std::int64_t quiet = GameRun::quiet_second();

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// One game in the headless front end behind the recorder: scripted input, a
// clock that gives the listed seconds in turn (the last one repeats).
struct Played {
    std::unique_ptr<RecordReplayFrontend> recorder;
    HeadlessFrontend* fe = nullptr;  // behind the recorder
    std::vector<std::string> reports;
    int status = -1;
    std::string transcript;
    Framebuffer pixels;
    std::string recorded_before_end;  // the recording as the game left it, before its end was written

    Played(std::string input, std::vector<std::int64_t> clock, std::optional<std::filesystem::path> record,
        std::optional<std::filesystem::path> replay) {
        auto headless = std::make_unique<HeadlessFrontend>(std::move(input));
        headless->clock = [clock, n = std::size_t{0}]() mutable { return clock[std::min(n++, clock.size() - 1)]; };
        fe = headless.get();
        auto report = [this](const std::string& m) { reports.push_back(m); };
        recorder = std::make_unique<RecordReplayFrontend>(std::move(headless),
                                                          RecordReplayFrontend::Options{record, replay, report});
        Platform io(*recorder, KAVRIN_GAME_DIR);
        status = play(io);
        transcript = fe->transcript_cp852();
        pixels = io.screen().pixels;
        if (record) recorded_before_end = read_file(*record);
        recorder->game_ended(status);
    }
};

// A game of several days that hires (and hears a joke), buys a machine and
// a bribe, lets miners go hungry and is lost on its last day.
const std::string whole_game =
    "kk" "10\n10\n1\n3\nkk" "13\n13\n0\nk" "13\n5\n2\n1\nk" "5\n5\n3\n1\nk" "0\n0\nkk";
const std::vector<std::int64_t> whole_clock = {GameRun::second_with(4, 10), GameRun::second_with(0),
                                               GameRun::second_with(6, 8), GameRun::second_with(0, 3),
                                               GameRun::second_with(9)};

// The events of a recording file, read back.
std::vector<Event> events_of(std::string_view file) {
    std::vector<Event> out;
    for (const auto& r : recording::parse(file).events) out.push_back(r.event);
    return out;
}

// The input a recording's first `n` events took from a headless script, in
// its bytes: a key is one, a line runs to its line end.
std::size_t input_used(const std::vector<Event>& events, std::size_t n) {
    std::size_t used = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (events[k].kind == Event::Kind::key) used += 1;
        if (events[k].kind == Event::Kind::line) used += events[k].text.size() + 1;
    }
    return used;
}

std::size_t clock_reads(const std::vector<Event>& events, std::size_t n) {
    std::size_t reads = 0;
    for (std::size_t k = 0; k < n; ++k) reads += events[k].kind == Event::Kind::clock;
    return reads;
}

// The file up to and including its first `n` events.
std::string first_events(const std::string& file, std::size_t n) {
    const recording::Parsed p = recording::parse(file);
    return file.substr(0, n == 0 ? p.header_end : p.events[n - 1].end);
}

// ---- The format -------------------------------------------------------------------

TEST(Recording, EventsSurviveTheirWrittenForm) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    const std::vector<Event> events = {
        {Event::Kind::key, {}, 0},
        {Event::Kind::line, "10", 0},
        {Event::Kind::line, "", 0},
        {Event::Kind::line, "  5 6 ", 0},             // blanks at both ends
        {Event::Kind::line, "\\x41 \\\\", 0},          // what looks like an escape
        {Event::Kind::line, std::string("koupit ý\r"_852), 0},  // Czech letters and a carriage return
        {Event::Kind::line, every_byte, 0},
        {Event::Kind::clock, {}, 1767225646},
        {Event::Kind::clock, {}, -5},
        {Event::Kind::end, {}, 0},
    };
    std::string file = recording::header();
    for (const Event& e : events) file += recording::format(e);
    const recording::Parsed p = recording::parse(file);
    EXPECT_FALSE(p.problem) << *p.problem;
    EXPECT_EQ(events_of(file), events);
    // Readable: Czech letters are written as themselves, in UTF-8.
    EXPECT_NE(file.find("line koupit ý\\x0D\n"), std::string::npos) << file;
    EXPECT_TRUE(file.starts_with("kavrin-recording 1\nkey\nline 10\nline\nline   5 6\\x20\n")) << file;
}

// ---- Replaying in another front end -------------------------------------------------

TEST(Recording, AWholeGameReplaysExactlyInHeadlessAndPlain) {
    TempDir dir;
    const auto file = dir.path() / "game.rec";
    const Played played(whole_game, whole_clock, file, std::nullopt);
    ASSERT_TRUE(played.transcript.ends_with("Konec hry!\n")) << cp852_to_utf8(played.transcript);
    ASSERT_NE(played.transcript.find("vtipem"), std::string::npos);  // the joke was told
    EXPECT_TRUE(played.reports.empty());
    const std::string recorded = read_file(file);
    // Each event was in the file as soon as it happened; the end came last.
    EXPECT_EQ(recorded, played.recorded_before_end + "end 0\n");
    const std::vector<Event> events = events_of(recorded);
    EXPECT_EQ(clock_reads(events, events.size()), 5u);
    EXPECT_EQ(input_used(events, events.size()), whole_game.size());

    // No input and another clock: everything comes from the recording, and
    // the file is only read.
    const Played headless("", {99}, std::nullopt, file);
    EXPECT_EQ(headless.transcript, played.transcript);
    EXPECT_EQ(headless.pixels, played.pixels);
    EXPECT_TRUE(headless.fe->pauses().empty());  // a replay does not wait
    EXPECT_TRUE(headless.reports.empty());
    EXPECT_EQ(read_file(file), recorded);

    // The real program in plain text, its clock far off, input closed.
    const auto out = dir.path() / "plain.out";
    const std::string command = "cd '" KAVRIN_GAME_DIR "' && KAVRIN_FRONTEND=plain KAVRIN_REPLAY='" + file.string() +
                                "' ./kavrin < /dev/null > '" + out.string() + "' 2> '" + out.string() + ".err'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_file(out), cp852_to_utf8(played.transcript));
    EXPECT_EQ(read_file(out.string() + ".err"), "");
}

TEST(Recording, AnyTypingReplaysTheSame) {
    std::mt19937 rng(1221);
    TempDir dir;
    const auto file = dir.path() / "r.rec";
    for (int game = 0; game < 40; ++game) {
        std::string input = "kk";
        const std::size_t n = 20 + rng() % 600;
        for (std::size_t k = 0; k < n; ++k)
            input += rng() % 3 ? static_cast<char>('0' + rng() % 10) : static_cast<char>(rng() % 256);
        const std::vector<std::int64_t> clock = {static_cast<std::int64_t>(rng()), static_cast<std::int64_t>(rng())};
        const Played played(input, clock, file, std::nullopt);
        const Played replayed("", {0}, std::nullopt, file);
        ASSERT_EQ(replayed.transcript, played.transcript) << "game " << game;
        ASSERT_TRUE(replayed.reports.empty()) << replayed.reports.front();
    }
}

// ---- Continuing ------------------------------------------------------------------------

TEST(Recording, AGameCutAnywhereContinuesAsIfNeverLeft) {
    TempDir dir;
    const auto whole = dir.path() / "whole.rec";
    const Played played(whole_game, whole_clock, whole, std::nullopt);
    const std::string recorded = read_file(whole);
    const std::vector<Event> events = events_of(recorded);
    const auto file = dir.path() / "cut.rec";
    for (std::size_t cut = 0; cut <= events.size(); ++cut) {
        // Killed after `cut` events, taken up again with the same file: the
        // rest of the input and of the clock come from the player now.
        write_file(file, first_events(recorded, cut));
        std::vector<std::int64_t> clock;
        for (std::size_t k = clock_reads(events, cut); k < whole_clock.size(); ++k) clock.push_back(whole_clock[k]);
        if (clock.empty()) clock.push_back(whole_clock.back());
        const Played continued(whole_game.substr(input_used(events, cut)), clock, file, file);
        EXPECT_EQ(continued.transcript, played.transcript) << "cut after " << cut;
        EXPECT_EQ(continued.pixels, played.pixels) << "cut after " << cut;
        EXPECT_EQ(read_file(file), recorded) << "cut after " << cut;
        EXPECT_TRUE(continued.reports.empty()) << "cut after " << cut << ": " << continued.reports.front();
    }
}

TEST(Recording, TheQuitIsNotReplayedWhenContinuing) {
    TempDir dir;
    const auto file = dir.path() / "quit.rec";
    // Day 1 and day 2's sale and food, then the quit at the menu.
    const std::string before = "kk" "10\n10\n0\nk" "5\n10\n";
    const std::string after = "0\nk" "3\n10\n10\n";
    // Both variables are set from the first game on: a missing or empty file
    // has nothing to continue yet.
    write_file(dir.path() / "empty.rec", "");
    for (const auto& fresh : {dir.path() / "missing.rec", dir.path() / "empty.rec"}) {
        const Played first(before + "10\n", {quiet}, fresh, fresh);
        EXPECT_TRUE(first.reports.empty());
        EXPECT_TRUE(read_file(fresh).starts_with("kavrin-recording 1\nkey\n"));
    }
    const Played left(before + "10\n", {quiet}, file, file);
    EXPECT_EQ(read_file(file), read_file(dir.path() / "missing.rec"));
    EXPECT_TRUE(read_file(file).ends_with("line 10\nend 0\n"));
    // Taken up again, the game waits at that menu; later it is left again.
    const Played continued(after, {quiet}, file, file);
    EXPECT_TRUE(continued.reports.empty());
    const Played whole(before + after, {quiet}, std::nullopt, std::nullopt);
    EXPECT_EQ(continued.transcript, whole.transcript);
    EXPECT_TRUE(continued.transcript.ends_with("10-Konec hry bez skore.\n"));
    // Replayed by itself, the recording is the whole game again, ending with
    // its last quit.
    const Played replayed("", {0}, std::nullopt, file);
    EXPECT_EQ(replayed.transcript, whole.transcript);
    EXPECT_EQ(replayed.status, 0);

    // A quit typed on the sale's line with the other answers: the day's clock
    // was read after that line. The line goes, and the game waits at the sale.
    const auto one_line = dir.path() / "one-line.rec";
    const Played quick("kk5 5 10\n", {quiet}, one_line, one_line);
    EXPECT_TRUE(read_file(one_line).ends_with("line 5 5 10\nclock " + std::to_string(quiet) + "\nend 0\n"));
    const Played again("7\n10\n10\n", {quiet}, one_line, one_line);
    EXPECT_EQ(again.transcript, Played("kk7\n10\n10\n", {quiet}, std::nullopt, std::nullopt).transcript);
}

TEST(Recording, ContinuingIntoAnotherFileLeavesTheFirstAlone) {
    TempDir dir;
    const auto first = dir.path() / "first.rec";
    const auto second = dir.path() / "second.rec";
    const Played left("kk10\n10\n10\n", {quiet}, first, std::nullopt);
    const std::string first_bytes = read_file(first);
    const Played continued("0\nk", {quiet}, second, first);
    EXPECT_EQ(read_file(first), first_bytes);
    const Played whole("kk10\n10\n0\nk", {quiet}, dir.path() / "whole.rec", std::nullopt);
    EXPECT_EQ(read_file(second), read_file(dir.path() / "whole.rec"));
}

// ---- Recordings that do not fit ---------------------------------------------------------

TEST(Recording, ABadRecordingStopsWithOneLineAndThePlayerGoesOn) {
    const std::string h = recording::header();
    struct Case {
        std::string file;
        std::string says;        // part of the one report
        std::string player;      // what the player then types
        std::string shows_last;  // the end of the game's transcript (UTF-8)
    } cases[] = {
        {"", "not a Kavrin recording", "", "Kavrin      Druvelo.\n"},
        {"Dear diary,\nkey\n", "not a Kavrin recording", "kk", "Kolik surovin prodáš:"},
        {"kavrin-recording 2\nkey\n", "a recording of version 2, and this game reads version 1", "kk",
         "Kolik surovin prodáš:"},
        {h + "key\nkey\njump\n", "line 4, \"jump\", is not an event", "10\n", "koupiš jídla . (Nezapomeň 1 jídlo jeden horník):"},
        {h + "line 5\n", "line 2: the game waits for a key there, and the recording has a typed line", "kk",
         "Kolik surovin prodáš:"},
        {h + "key\nkey\nkey\n", "line 4: the game waits for a typed line there, and the recording has a key", "10\n",
         "(Nezapomeň 1 jídlo jeden horník):"},
        {h + "clock 5\n", "the game waits for a key there, and the recording has a clock reading", "kk",
         "Kolik surovin prodáš:"},
        {h + "key\nkey\nline 10\nline 10\n", "line 5: the game waits for a clock reading", "10\n",
         "10-Konec hry bez skore.\n"},
        {h + "key\nkey\nline \\q\n", "line 4, \"line \\q\", is not an event", "10\n",
         "koupiš jídla . (Nezapomeň 1 jídlo jeden horník):"},
        {h + "key\nkey\nline 1€\n", "line 4", "10\n", "(Nezapomeň 1 jídlo jeden horník):"},
        {h + "key\nclock x\n", "line 3", "k", "Kolik surovin prodáš:"},
        {h + "key\nke", "line 3 is cut short", "k", "Kolik surovin prodáš:"},
        {h + "key\nend 0\nkey\n", "line 3: the game waits for a key there, and the recording has the end of the game",
         "k", "Kolik surovin prodáš:"},
    };
    TempDir dir;
    const auto file = dir.path() / "bad.rec";
    for (const Case& c : cases) {
        write_file(file, c.file);
        const Played r(c.player, {quiet}, std::nullopt, file);
        ASSERT_EQ(r.reports.size(), 1u) << c.file;
        EXPECT_NE(r.reports[0].find(c.says), std::string::npos) << r.reports[0];
        EXPECT_NE(r.reports[0].find(file.string()), std::string::npos) << r.reports[0];
        EXPECT_EQ(r.reports[0].find('\n'), std::string::npos) << r.reports[0];
        EXPECT_EQ(r.fe->unread_input(), 0u) << c.file;  // the player's input was all used
        EXPECT_TRUE(cp852_to_utf8(r.transcript).ends_with(c.shows_last)) << c.file << cp852_to_utf8(r.transcript);
        EXPECT_EQ(read_file(file), c.file);  // only read
    }
}

TEST(Recording, ContinuingNeverWritesOverAFileThatIsNotOurs) {
    TempDir dir;
    const auto file = dir.path() / "notes.txt";
    for (const std::string notes : {"Dear diary,\n", "kavrin-recording 2\nkey\n"}) {
        write_file(file, notes);
        const Played both("kk", {0}, file, file);
        ASSERT_EQ(both.reports.size(), 1u);
        EXPECT_NE(both.reports[0].find("not recorded"), std::string::npos) << both.reports[0];
        EXPECT_EQ(read_file(file), notes);
        const Played record_only("kk", {0}, file, std::nullopt);
        ASSERT_EQ(record_only.reports.size(), 1u);
        EXPECT_NE(record_only.reports[0].find("left as it is"), std::string::npos) << record_only.reports[0];
        EXPECT_EQ(read_file(file), notes);
    }
    // A replay that cannot be read is reported, and nothing is written.
    const Played missing("kk", {0}, std::nullopt, dir.path() / "none.rec");
    ASSERT_EQ(missing.reports.size(), 1u);
    EXPECT_NE(missing.reports[0].find("cannot read"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.rec"));
}

TEST(Recording, ContinuingABadRecordingKeepsItBesideTheNewOne) {
    TempDir dir;
    const auto file = dir.path() / "game.rec";
    const std::string bad = recording::header() + "key\nkey\nline 10\nkey\nline 3\n";
    write_file(file, bad);
    const Played r("10\n0\nk", {quiet}, file, file);
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_NE(r.reports[0].find("line 5: the game waits for a clock reading"), std::string::npos) << r.reports[0];
    EXPECT_NE(r.reports[0].find(file.string() + "~"), std::string::npos) << r.reports[0];
    EXPECT_EQ(read_file(file.string() + "~"), bad);
    const Played whole("kk10\n10\n0\nk", {quiet}, dir.path() / "whole.rec", std::nullopt);
    EXPECT_EQ(read_file(file), read_file(dir.path() / "whole.rec"));
    EXPECT_EQ(r.transcript, whole.transcript);
}

}  // namespace
}  // namespace kavrin
