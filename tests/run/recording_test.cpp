// Recording a game, replaying it in another front end, and continuing it
// later from where it was left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "bench/calm_game.h"
#include "game/hra.h"
#include "run/recording.h"
#include "run/watch.h"
#include "screen/cp852.h"
#include "tests/game_run.h"
#include "tests/headless.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

using recording::Event;
using recording::Reader;

const std::int64_t quiet = GameRun::quiet_second();

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// One game in the headless front end behind the recorder: scripted input, a
// clock that gives the listed seconds in turn (the last one repeats).
struct Game {
    std::string input;
    std::vector<std::int64_t> clock = {quiet};
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> replay;
    std::filesystem::path folder = KAVRIN_GAME_DIR;
    bool display = true;
    bool keep_frames = false;
    int end_asked_at = 0;  // the headless front end's end_requested() call that says yes
};

struct Played {
    std::unique_ptr<RecordReplayFrontend> recorder;
    HeadlessFrontend* fe = nullptr;  // behind the recorder
    std::vector<std::string> reports;
    int status = -1;
    std::string transcript;
    Framebuffer pixels;
    std::string recorded_before_end;  // the recording as the game left it, before its end was written

    explicit Played(const Game& s) {
        auto headless = std::make_unique<HeadlessFrontend>(s.input);
        headless->clock = [clock = s.clock, n = std::size_t{0}]() mutable {
            return clock[std::min(n++, clock.size() - 1)];
        };
        headless->display_available = s.display;
        headless->keep_frames = s.keep_frames;
        headless->end_asked_at = s.end_asked_at;
        headless->asked_status = 143;
        fe = headless.get();
        auto report = [this](const std::string& m) { reports.push_back(m); };
        recorder = std::make_unique<RecordReplayFrontend>(std::move(headless),
                                                          RecordReplayFrontend::Options{s.record, s.replay, report});
        Platform io(*recorder, s.folder);
        status = play(io);
        transcript = fe->transcript_cp852();
        pixels = io.screen().pixels;
        if (s.record && std::filesystem::is_regular_file(*s.record)) recorded_before_end = read_file(*s.record);
        recorder->game_ended(status);
    }
    Played(std::string input, std::vector<std::int64_t> clock, std::optional<std::filesystem::path> record,
           std::optional<std::filesystem::path> replay)
        : Played(Game{std::move(input), std::move(clock), std::move(record), std::move(replay)}) {}
};

// A game of several days that hires (and hears a joke), buys a machine and
// a bribe, lets miners go hungry and is lost on its last day.
const std::string whole_game = "kk"
                               "10\n10\n1\n3\nkk"
                               "13\n13\n0\nk"
                               "13\n5\n2\n1\nk"
                               "5\n5\n3\n1\nk"
                               "0\n0\nkk";
const std::vector<std::int64_t> whole_clock = {GameRun::second_with(4, 10), GameRun::second_with(0),
                                               GameRun::second_with(6, 8), GameRun::second_with(0, 3),
                                               GameRun::second_with(9)};

// The events of a recording file, read back.
std::vector<Reader::Read> reads_of(std::string_view file) {
    Reader reader(Reader::from_bytes(file));
    std::vector<Reader::Read> out;
    if (reader.start() != Reader::Start::recording) return out;
    while (std::optional<Reader::Read> r = reader.next()) out.push_back(std::move(*r));
    return out;
}

std::vector<Event> events_of(std::string_view file) {
    std::vector<Event> out;
    for (Reader::Read& r : reads_of(file)) out.push_back(std::move(r.event));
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
    return file.substr(0, n == 0 ? recording::header().size() : reads_of(file)[n - 1].end);
}

bool same_screen(const Screen& a, const Screen& b) {
    if (!(a.pixels == b.pixels) || a.drawn != b.drawn || a.text.cursor_column != b.text.cursor_column ||
        a.text.cursor_row != b.text.cursor_row)
        return false;
    for (int row = 0; row < TextGrid::rows; ++row)
        for (int column = 0; column < TextGrid::columns; ++column)
            if (!(a.text.at(column, row) == b.text.at(column, row))) return false;
    return true;
}

// A game that starts, takes one key and ends, recorded into `file`; its
// reports are kept in `reports`.
void one_key(const std::filesystem::path& file, std::vector<std::string>& reports) {
    RecordReplayFrontend r(std::make_unique<HeadlessFrontend>("k"),
                           {file, std::nullopt, [&](const std::string& m) { reports.push_back(m); }});
    r.game_started();
    r.key();
    r.game_ended(0);
}

// Runs `body` in a child process (to change what the process may do) and
// gives its exit status.
int in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// ---- The format -------------------------------------------------------------------

TEST(Recording, EventsSurviveTheirWrittenForm) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    const std::vector<Event> events = {
        {Event::Kind::key, {}, 0},
        {Event::Kind::line, "10", 0},
        {Event::Kind::line, "", 0},
        {Event::Kind::line, "  5 6 ", 0},                       // blanks at both ends
        {Event::Kind::line, "\\x41 \\\\", 0},                   // what looks like an escape
        {Event::Kind::line, std::string("koupit ý\r"_852), 0},  // Czech letters and a carriage return
        {Event::Kind::line, every_byte, 0},
        {Event::Kind::line, std::string(511, '\xFF'), 0},  // the longest line, every byte escaped
        {Event::Kind::clock, {}, 1767225646},
        {Event::Kind::clock, {}, -5},
        {Event::Kind::end, {}, 0},
    };
    std::string file = recording::header();
    for (const Event& e : events) file += recording::format(e);
    Reader reader(Reader::from_bytes(file));
    ASSERT_EQ(reader.start(), Reader::Start::recording);
    std::vector<Event> read;
    while (std::optional<Reader::Read> r = reader.next()) read.push_back(r->event);
    EXPECT_FALSE(reader.problem()) << reader.problem()->what;
    EXPECT_EQ(read, events);
    // Readable: Czech letters are written as themselves, in UTF-8.
    EXPECT_NE(file.find("line koupit ý\\x0D\n"), std::string::npos) << file;
    EXPECT_TRUE(file.starts_with("kavrin-recording 1\nkey\nline 10\nline\nline   5 6\\x20\n")) << file;
}

// A source that gives `file` in pieces of at most 1000 bytes and then fails
// or ends, counting what it gave.
struct Pieces {
    std::string file;
    bool fails = false;
    std::size_t given = 0;
    Reader::Source source() {
        return [this](char* into, std::size_t most) -> std::ptrdiff_t {
            const std::size_t n = std::min({most, std::size_t{1000}, file.size() - given});
            if (n == 0 && fails) {
                errno = EIO;
                return -1;
            }
            std::memcpy(into, file.data() + given, n);
            given += n;
            return static_cast<std::ptrdiff_t>(n);
        };
    }
};

TEST(Recording, TheReaderHoldsALineAtATime) {
    const std::string h = recording::header();
    struct Case {
        std::string file;
        bool fails;
        std::size_t events;
        std::string problem;  // "line N: what", or empty
    } cases[] = {
        {h + "key\nline " + std::string(511, '7') + "\n", false, 2, ""},
        {h + "key\nline " + std::string(512, '7') + "\nkey\n", false, 3, ""},  // cut as the game cuts it
        // A line without end is given up once it is longer than any event
        // can be, however long it goes on.
        {h + "key\nline " + std::string(10'000'000, '7'), false, 1,
         "line 3: the line is longer than any event of a recording"},
        {h + "key\nkey\nline 1", false, 2, "line 4: the line is cut short"},
        {h + "key\r\nkey\r\n", false, 2, ""},  // through an editor
        {h + "key\nkey\n", true, 2, "line 4: reading the file failed: Input/output error"},
        {h + "key\nkey\nke", true, 2, "line 4: reading the file failed: Input/output error"},
    };
    for (Case& c : cases) {
        Pieces pieces{c.file, c.fails};
        Reader reader(pieces.source());
        ASSERT_EQ(reader.start(), Reader::Start::recording);
        std::size_t events = 0;
        while (reader.next()) ++events;
        EXPECT_EQ(events, c.events) << c.problem;
        const std::string problem =
            reader.problem() ? "line " + std::to_string(reader.problem()->file_line) + ": " + reader.problem()->what
                             : "";
        EXPECT_EQ(problem, c.problem);
        EXPECT_LE(pieces.given, Reader::chunk + Reader::longest_line + 1000) << c.problem;
    }
}

TEST(Recording, QuotedTextShowsWhatCannotBePrinted) {
    EXPECT_EQ(recording::quoted("jump"), "\"jump\"");
    EXPECT_EQ(recording::quoted("ký\t\x7f"), "\"ký\\x09\\x7F\"");
    // C1 controls, bytes that are no UTF-8, a character cut short, an overlong form, a surrogate.
    EXPECT_EQ(recording::quoted("a\xC2\x85"
                                "b\xFF"
                                "c\xC5"
                                "d\xC0\xAF"
                                "e\xED\xA0\x80"),
              "\"a\\xC2\\x85b\\xFFc\\xC5d\\xC0\\xAFe\\xED\\xA0\\x80\"");
    EXPECT_EQ(recording::quoted(std::string(50, 'x')), "\"" + std::string(40, 'x') + "...\"");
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
    // the file is only read. The front end is asked for nothing and shown
    // nothing: the game ends before a player could take over.
    const Played headless("", {99}, std::nullopt, file);
    EXPECT_EQ(headless.transcript, played.transcript);
    EXPECT_EQ(headless.pixels, played.pixels);
    EXPECT_TRUE(headless.fe->pauses().empty());  // a replay does not wait
    EXPECT_EQ(headless.fe->shows(), 0u);
    EXPECT_EQ(headless.fe->clock_reads(), 0u);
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

TEST(Recording, ReplayingIntoAnotherFileCopiesAllOfItTheQuitToo) {
    TempDir dir;
    const auto first = dir.path() / "first.rec";
    const auto second = dir.path() / "second.rec";
    const Played left("kk10\n10\n10\n", {quiet}, first, std::nullopt);
    const std::string first_bytes = read_file(first);
    ASSERT_TRUE(first_bytes.ends_with("line 10\nend 0\n"));
    // The game arrives where the first file ends, quit included: what the
    // player would type is not even asked for.
    const Played copied("0\nk", {quiet}, second, first);
    EXPECT_EQ(copied.transcript, left.transcript);
    EXPECT_EQ(copied.fe->unread_input(), 3u);
    EXPECT_EQ(read_file(first), first_bytes);
    EXPECT_EQ(read_file(second), first_bytes);
    // A first file without a quit: the player goes on from its end, into the second.
    write_file(first, first_bytes.substr(0, first_bytes.size() - std::string("line 10\nend 0\n").size()));
    const Played continued("0\nk", {quiet}, second, first);
    const Played whole("kk10\n10\n0\nk", {quiet}, dir.path() / "whole.rec", std::nullopt);
    EXPECT_EQ(read_file(second), read_file(dir.path() / "whole.rec"));
    EXPECT_EQ(continued.transcript, whole.transcript);
}

// ---- Continuing ------------------------------------------------------------------------

TEST(Recording, AGameCutAnywhereContinuesAsIfNeverLeft) {
    TempDir dir;
    const auto whole = dir.path() / "whole.rec";
    const Played played(Game{whole_game, whole_clock, whole, std::nullopt, KAVRIN_GAME_DIR, true, true});
    const std::vector<HeadlessFrontend::Frame>& live = played.fe->frames();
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
        const Played continued(
            Game{whole_game.substr(input_used(events, cut)), clock, file, file, KAVRIN_GAME_DIR, true, true});
        EXPECT_EQ(continued.transcript, played.transcript) << "cut after " << cut;
        EXPECT_EQ(continued.pixels, played.pixels) << "cut after " << cut;
        EXPECT_EQ(read_file(file), recorded) << "cut after " << cut;
        EXPECT_TRUE(continued.reports.empty()) << "cut after " << cut << ": " << continued.reports.front();
        // The front end sees the screen once, as it stands where the player
        // takes over, and from there on exactly what the live game showed it.
        const std::vector<HeadlessFrontend::Frame>& shown = continued.fe->frames();
        ASSERT_LE(shown.size(), live.size()) << "cut after " << cut;
        EXPECT_EQ(shown.empty(), cut + 1 >= events.size()) << "cut after " << cut;  // the lost game ends in its replay
        for (std::size_t k = 0; k < shown.size(); ++k)
            EXPECT_TRUE(same_screen(shown[k].screen, live[live.size() - shown.size() + k].screen))
                << "cut after " << cut << ", frame " << k << " of " << shown.size();
    }
}

TEST(Recording, TheQuitIsNotReplayedWhenContinuing) {
    TempDir dir;
    const auto file = dir.path() / "quit.rec";
    // Day 1 and day 2's sale and food, then the quit at the menu.
    const std::string before = "kk"
                               "10\n10\n0\nk"
                               "5\n10\n";
    const std::string after = "0\nk"
                              "3\n10\n10\n";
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

TEST(Recording, AStartThatFailsLeavesTheRecordingAlone) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "no-driver");
    const auto file = dir.path() / "game.rec";
    const Played day("kk10\n10\n0\n", {quiet}, file, std::nullopt);
    const std::string kept = read_file(file);
    struct Case {
        const char* what;
        std::filesystem::path folder;
        bool display;
    } cases[] = {
        {"no driver file", dir.path() / "no-driver", true},
        {"no display", KAVRIN_GAME_DIR, false},
    };
    for (const Case& c : cases) {
        // The failed start's key wait is the player's, neither taken from the
        // recording nor written into it; nor is its end.
        const Played failed(Game{"k", {quiet}, file, file, c.folder, c.display});
        EXPECT_EQ(failed.status, 1) << c.what;
        EXPECT_EQ(failed.fe->unread_input(), 0u) << c.what;
        EXPECT_TRUE(failed.reports.empty()) << c.what << ": " << failed.reports.front();
        EXPECT_EQ(read_file(file), kept) << c.what;
        const auto fresh = dir.path() / "fresh.rec";
        const Played not_made(Game{"k", {quiet}, fresh, fresh, c.folder, c.display});
        EXPECT_FALSE(std::filesystem::exists(fresh)) << c.what;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no copy made either
}

TEST(Recording, TwoGamesNeverWriteIntoOneRecording) {
    TempDir dir;
    const auto file = dir.path() / "game.rec";
    for (const bool there : {true, false}) {
        std::filesystem::remove(file);
        if (there) Played("kk10\n10\n0\n", {quiet}, file, std::nullopt);
        const std::string before = there ? read_file(file) : "";
        // The first game holds the file from its start to its end; one that
        // is not there yet it makes as it starts.
        RecordReplayFrontend first(std::make_unique<HeadlessFrontend>(), {file, file, [](const std::string&) {}});
        first.game_started();
        const Played second(there ? "k10\n10\n10\n" : "kk10\n10\n10\n", {quiet}, file, file);
        ASSERT_EQ(second.reports.size(), 1u) << there;
        EXPECT_EQ(second.reports[0],
                  "kavrin: another game is recording into " + file.string() + "; this game is not recorded");
        EXPECT_TRUE(second.transcript.ends_with("10-Konec hry bez skore.\n"));  // played all the same
        EXPECT_EQ(read_file(file), there ? before : recording::header());
    }
    // Once the first game is over, the file is free for the next.
    const Played third("kk10\n10\n10\n", {quiet}, file, file);
    EXPECT_TRUE(third.reports.empty());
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
        {"", "nothing is replayed from FILE: it is empty", "", "Kavrin      Druvelo.\n"},
        {"Dear diary,\nkey\n", "not a Kavrin recording", "kk", "Kolik surovin prodáš:"},
        {"kavrin-recording 2\nkey\n", "a recording of version 2, and this game reads version 1", "kk",
         "Kolik surovin prodáš:"},
        {h + "key\nkey\njump\n",
         "the replay of FILE stops at line 4: \"jump\" is not an event of a recording; you play "
         "on from here",
         "10\n", "koupiš jídla . (Nezapomeň 1 jídlo jeden horník):"},
        {h + "line 5\n", "stops at line 2: the game waits for a key there, and the recording has a typed line", "kk",
         "Kolik surovin prodáš:"},
        {h + "key\nkey\nkey\n", "line 4: the game waits for a typed line there, and the recording has a key", "10\n",
         "(Nezapomeň 1 jídlo jeden horník):"},
        {h + "clock 5\n", "the game waits for a key there, and the recording has a clock reading", "kk",
         "Kolik surovin prodáš:"},
        {h + "key\nkey\nline 10\nline 10\n", "line 5: the game waits for a clock reading", "10\n",
         "10-Konec hry bez skore.\n"},
        {h + "key\nkey\nline \\q\n", "line 4: \"line \\q\" is not an event", "10\n",
         "koupiš jídla . (Nezapomeň 1 jídlo jeden horník):"},
        {h + "key\nkey\nline 1€\n", "line 4: \"line 1€\" is not an event", "10\n", "(Nezapomeň 1 jídlo jeden horník):"},
        {h + "key\nkey\njump\xC2\x85\xFF\x1B[2J\n", "line 4: \"jump\\xC2\\x85\\xFF\\x1B[2J\" is not an event", "10\n",
         "(Nezapomeň 1 jídlo jeden horník):"},
        {h + "key\nclock x\n", "line 3", "k", "Kolik surovin prodáš:"},
        {h + "key\nke", "stops at line 3: the line is cut short; you play on", "k", "Kolik surovin prodáš:"},
        {h + "key\nkey\nline " + std::string(100'000, '1') + "\n",
         "line 4: the line is longer than any event of a recording", "10\n", "(Nezapomeň 1 jídlo jeden horník):"},
        {h + "key\nend 0\nkey\n", "line 3: the game waits for a key there, and the recording has the end of the game",
         "k", "Kolik surovin prodáš:"},
    };
    TempDir dir;
    const auto file = dir.path() / "bad.rec";
    for (Case& c : cases) {
        write_file(file, c.file);
        const Played r(c.player, {quiet}, std::nullopt, file);
        const std::string label = c.file.substr(0, 60);
        ASSERT_EQ(r.reports.size(), 1u) << label;
        if (const std::size_t at = c.says.find("FILE"); at != std::string::npos) c.says.replace(at, 4, file.string());
        EXPECT_NE(r.reports[0].find(c.says), std::string::npos) << r.reports[0];
        EXPECT_NE(r.reports[0].find(file.string()), std::string::npos) << r.reports[0];
        EXPECT_EQ(r.reports[0].find('\n'), std::string::npos) << r.reports[0];
        EXPECT_EQ(r.fe->unread_input(), 0u) << label;  // the player's input was all used
        EXPECT_TRUE(cp852_to_utf8(r.transcript).ends_with(c.shows_last)) << label << cp852_to_utf8(r.transcript);
        EXPECT_EQ(read_file(file), c.file);  // only read
    }
}

TEST(Recording, WhatFollowsTheRecordedEndIsReported) {
    TempDir dir;
    const auto file = dir.path() / "lost.rec";
    const Played lost(whole_game, whole_clock, file, std::nullopt);
    const std::string recorded = read_file(file);
    const std::size_t end_line = events_of(recorded).size() + 1;
    write_file(file, recorded + "key\n");
    const Played replayed("", {0}, std::nullopt, file);
    EXPECT_EQ(replayed.transcript, lost.transcript);
    ASSERT_EQ(replayed.reports.size(), 1u);
    EXPECT_EQ(replayed.reports[0], "kavrin: the game ended where the replay of " + file.string() + " says, at line " +
                                       std::to_string(end_line) + "; what follows it in the file is not used");
    // Continued, the file ends with the game, and what followed is kept apart.
    const Played continued("", {0}, file, file);
    ASSERT_EQ(continued.reports.size(), 1u);
    EXPECT_EQ(read_file(file), recorded);
    EXPECT_EQ(read_file(file.string() + "~1"), recorded + "key\n");
}

TEST(Recording, WhatIsNoFileIsRefusedWithoutWaiting) {
    TempDir dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = dir.path() / "folder";
    std::filesystem::create_directory(folder);
    struct Case {
        std::optional<std::filesystem::path> record;
        std::optional<std::filesystem::path> replay;
        std::string says;
    } cases[] = {
        {std::nullopt, folder, "nothing is replayed from " + folder.string() + ": it is a folder, not a file"},
        {std::nullopt, fifo, "nothing is replayed from " + fifo.string() + ": it is a FIFO, not a file"},
        {std::nullopt, "/dev/zero", "nothing is replayed from /dev/zero: it is a device, not a file"},
        {fifo, fifo,
         "nothing is replayed from " + fifo.string() +
             ": it is a FIFO, not a file; the game is not recorded into it "
             "either"},
        {fifo, std::nullopt,
         "cannot record to " + fifo.string() + ": it is a FIFO, not a file; the game is not recorded"},
        {"/dev/null", std::nullopt, "cannot record to /dev/null: it is a device, not a file; the game is not recorded"},
        {folder, std::nullopt,
         "cannot record to " + folder.string() + ": it is a folder, not a file; the game is not recorded"},
    };
    for (const Case& c : cases) {
        const Played r("kk", {quiet}, c.record, c.replay);
        ASSERT_EQ(r.reports.size(), 1u) << c.says;
        EXPECT_EQ(r.reports[0], "kavrin: " + c.says);
        EXPECT_TRUE(cp852_to_utf8(r.transcript).ends_with("Kolik surovin prodáš:")) << c.says;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(Recording, AFileThatCannotBeReadIsNeverWrittenTo) {
    TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const auto file = dir.path() / "notes.txt";
    // As someone who may write the file but not read it; root may read any
    // file, so the child becomes nobody.
    const int status = in_child([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0200);
        if (fd < 0 || ::write(fd, "secret\n", 7) != 7 || ::close(fd) != 0) return 11;
        std::vector<std::string> reports;
        one_key(file, reports);
        return reports.size() == 1 && reports[0].find("cannot record to " + file.string()) != std::string::npos ? 0
                                                                                                                : 12;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(file), "secret\n");
}

TEST(Recording, AFullDiskAtTheStartLeavesNoFileBehind) {
    TempDir dir;
    const auto file = dir.path() / "new.rec";
    const int status = in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit { 10, 10 };  // fewer bytes than the header
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        std::vector<std::string> reports;
        one_key(file, reports);
        return reports.size() == 1 && reports[0].find("cannot record to") != std::string::npos ? 0 : 12;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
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
    EXPECT_EQ(missing.reports[0],
              "kavrin: nothing is replayed from " + (dir.path() / "none.rec").string() + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.rec"));
}

TEST(Recording, EveryEarlyStopKeepsItsOwnCopy) {
    TempDir dir;
    const auto file = dir.path() / "game.rec";
    const std::string copy1 = file.string() + "~1";
    // Names planted beside the recording, pointing at someone else's file.
    write_file(dir.path() / "victim", "precious\n");
    std::filesystem::create_symlink(dir.path() / "victim", file.string() + "~");
    std::filesystem::create_symlink(dir.path() / "victim", copy1);
    const std::string bad = recording::header() + "key\nkey\nline 10\nkey\nline 3\n";
    write_file(file, bad);
    const Played r("10\n0\nk", {quiet}, file, file);
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0], "kavrin: the replay of " + file.string() +
                                " stops at line 5: the game waits for a clock reading there, and the recording has a "
                                "key; you play on from here (the whole old recording is kept as " +
                                file.string() + "~2)");
    EXPECT_EQ(read_file(file.string() + "~2"), bad);
    const Played whole("kk10\n10\n0\nk", {quiet}, dir.path() / "whole.rec", std::nullopt);
    EXPECT_EQ(read_file(file), read_file(dir.path() / "whole.rec"));
    EXPECT_EQ(r.transcript, whole.transcript);

    // A second early stop keeps its own copy, and the first stays.
    const std::string worse = read_file(file) + "jump\n";
    write_file(file, worse);
    const Played again("", {quiet}, file, file);
    EXPECT_EQ(read_file(file.string() + "~3"), worse);
    EXPECT_EQ(read_file(file.string() + "~2"), bad);
    EXPECT_EQ(read_file(dir.path() / "victim"), "precious\n");
    EXPECT_TRUE(std::filesystem::is_symlink(copy1));
}

// ---- The player and the replay ----------------------------------------------------------

TEST(Recording, AReplayEndsWhenThePlayerAsks) {
    TempDir dir;
    const auto file = dir.path() / "long.rec";
    Played(Game{calm_script(30), {calm_second()}, file, std::nullopt});
    const std::string recorded = read_file(file);
    const auto copy = dir.path() / "copy.rec";
    for (const bool continuing : {false, true})
        for (const int asked_at : {1, 40}) {
            // The window closed or a signal came while the replay ran: it
            // ends the game at the next event, as a wait would have.
            write_file(copy, recorded);
            const Played r(Game{"kk",
                                {quiet},
                                continuing ? std::optional(copy) : std::nullopt,
                                copy,
                                KAVRIN_GAME_DIR,
                                true,
                                false,
                                asked_at});
            EXPECT_EQ(r.status, 143);
            EXPECT_EQ(r.fe->end_checks(), asked_at);
            EXPECT_EQ(r.fe->shows(), 0u);
            EXPECT_EQ(r.fe->unread_input(), 2u);
            EXPECT_EQ(r.transcript.find("Je 30 den."), std::string::npos);
            EXPECT_EQ(read_file(copy), recorded);
        }
}

TEST(Recording, AWatchedReplayShowsTheScreenAtEachWaitAndStopsWhereTheWatcherDoes) {
    TempDir dir;
    const auto file = dir.path() / "game.rec";
    const Played played(whole_game, whole_clock, file, std::nullopt);
    auto headless = std::make_unique<HeadlessFrontend>();
    HeadlessFrontend& fe = *headless;
    fe.stop_watching_at = 29;
    RecordReplayFrontend* recorder = nullptr;
    std::unique_ptr<Frontend> watched =
        watching(std::move(headless), RecordReplayFrontend::Options{std::nullopt, file}, WatchPace{}, recorder);
    Platform io(*watched, KAVRIN_GAME_DIR);
    const int status = play(io);
    watched->game_ended(status);
    const std::vector<int>& waits = fe.watch_pauses();
    ASSERT_EQ(waits.size(), 30u);
    EXPECT_EQ(waits.front(), WatchPace{}.key_ms);  // the title
    EXPECT_LT(waits[1], WatchPace{}.key_ms);       // the introduction's first line
    EXPECT_GE(fe.shows(), static_cast<std::size_t>(std::count(waits.begin(), waits.end(), WatchPace{}.key_ms)));
    EXPECT_EQ(status, 0);
    EXPECT_LT(fe.transcript_cp852().size(), played.transcript.size());
}

}  // namespace
}  // namespace kavrin
