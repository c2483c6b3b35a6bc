// A fuzzed recording, replayed, recorded again, and continued. Whatever the
// file holds, the game ends with status 0; every report is one line that
// names the file; the events read back survive their written form; the
// recording made while replaying it replays to the same game without a word;
// continuing it plays a beginning of that game, leaves a file that replays
// to just that, and keeps the whole old file beside it whenever it cut
// something off. The one-byte inputs "F", "D", "N" and "Z" put a FIFO, a
// folder, /dev/null or /dev/zero in the file's place: refused with one report.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/hra.h"
#include "run/recording.h"
#include "screen/platform.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/headless.h"

namespace {

using kavrin::recording::Event;
using kavrin::recording::Reader;

struct Game {
    int status = -1;
    std::string transcript;
    std::vector<std::string> reports;
};

// A game with no input of its own: all of it comes from the replay.
Game play(const std::optional<std::filesystem::path>& record, const std::optional<std::filesystem::path>& replay) {
    Game g;
    auto fe = std::make_unique<kavrin::HeadlessFrontend>();
    fe->pixels = false;
    kavrin::HeadlessFrontend& headless = *fe;
    kavrin::RecordReplayFrontend recorder(std::move(fe),
                                          {record, replay, [&g](const std::string& m) { g.reports.push_back(m); }});
    kavrin::Platform io(recorder, KAVRIN_GAME_DIR);
    g.status = kavrin::play(io);
    recorder.game_ended(g.status);
    g.transcript = headless.transcript_cp852();
    return g;
}

void check_reports(const Game& g, const std::filesystem::path& file, const std::string& which) {
    for (const std::string& r : g.reports)
        fuzz::check(r.starts_with("kavrin: ") && r.find('\n') == std::string::npos &&
                        r.find(file.string()) != std::string::npos,
                    which + ": report " + r);
    fuzz::check(g.status == 0, which + ": status " + std::to_string(g.status));
}

std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool is_recording(std::string_view file) {
    return Reader(Reader::from_bytes(file)).start() == Reader::Start::recording;
}

std::vector<Event> events_of(std::string_view file) {
    Reader reader(Reader::from_bytes(file));
    std::vector<Event> events;
    if (reader.start() == Reader::Start::recording)
        while (std::optional<Reader::Read> r = reader.next()) events.push_back(r->event);
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytes(data, size);
    const std::filesystem::path in = fuzz::scratch() / "in.rec";
    const std::filesystem::path again = fuzz::scratch() / "again.rec";
    const std::filesystem::path cont = fuzz::scratch() / "cont.rec";
    std::error_code ec;
    for (const auto& p : {again, cont}) std::filesystem::remove(p, ec);
    for (int n = 1; n <= 3; ++n) std::filesystem::remove(cont.string() + "~" + std::to_string(n), ec);

    if (!fuzz::place("in.rec", input)) {
        const Game refused = play(std::nullopt, in);
        check_reports(refused, in, "not a file");
        fuzz::check(refused.reports.size() == 1, "not a file: " + std::to_string(refused.reports.size()) + " reports");
        return 0;
    }

    // The reader: each event it gives is written and read back as itself.
    Reader reader(Reader::from_bytes(input));
    if (reader.start() == Reader::Start::recording)
        while (std::optional<Reader::Read> r = reader.next()) {
            const std::string written = kavrin::recording::header() + kavrin::recording::format(r->event);
            Reader back(Reader::from_bytes(written));
            fuzz::check(back.start() == Reader::Start::recording, "header written");
            const std::optional<Reader::Read> e = back.next();
            fuzz::check(e && e->event == r->event && !back.next() && !back.problem(),
                        "event of line " + std::to_string(r->file_line) + " written and read back");
        }

    const Game replayed = play(again, in);
    check_reports(replayed, in, "replayed");
    const Game again_replayed = play(std::nullopt, again);
    check_reports(again_replayed, again, "replayed again");
    fuzz::check(again_replayed.reports.empty(), "the recording made while replaying has a report");
    fuzz::check(again_replayed.transcript == replayed.transcript, "recorded again, it replays otherwise");

    std::filesystem::copy_file(in, cont);
    const Game continued = play(cont, cont);
    check_reports(continued, cont, "continued");
    fuzz::check(replayed.transcript.starts_with(continued.transcript), "continuing is no beginning of the replay");
    const std::string left = read(cont);
    if (std::filesystem::exists(cont.string() + "~1")) {
        fuzz::check(read(cont.string() + "~1") == input, "the copy kept is not the old file");
    } else if (is_recording(input)) {
        // Nothing was cut off but how the game last ended.
        Reader whole(Reader::from_bytes(input));
        whole.start();
        std::vector<Event> events;
        while (std::optional<Reader::Read> r = whole.next()) events.push_back(r->event);
        fuzz::check(!whole.problem(), "a recording that stops early is continued without a copy");
        if (!events.empty() && events.back().kind == Event::Kind::end) {
            const bool quit = events.back().number == 0;
            events.pop_back();
            std::size_t n = events.size();
            while (n > 0 && events.size() - n < 8 && events[n - 1].kind == Event::Kind::clock) --n;
            if (quit && n > 0 && events[n - 1].kind == Event::Kind::line) events.resize(n - 1);
        }
        const std::vector<Event> now = events_of(left);
        fuzz::check(now.size() >= events.size() && std::equal(events.begin(), events.end(), now.begin()),
                    "continuing lost events without a copy");
    } else {
        fuzz::check(left == input || (input.empty() && left == kavrin::recording::header()),
                    "a file that is no recording was written");
    }
    if (is_recording(left)) {
        const Game after = play(std::nullopt, cont);
        check_reports(after, cont, "after continuing");
        fuzz::check(after.reports.empty(), "the continued recording has a report: " +
                                               (after.reports.empty() ? std::string() : after.reports[0]));
        fuzz::check(after.transcript == continued.transcript, "the continued recording replays otherwise");
    }
    return 0;
}
