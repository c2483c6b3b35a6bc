/*
 * Answers the game from a recording while it fits, and from the inner front end after that. key(),
 * line() and seconds() first ask take(); a null answer means that replay_open_ is false, and it is
 * not set again after the constructor, so they ask inner_ and hand what came to write(). The
 * constructor decides when out_ opens: at once for a separate or new file, but only in
 * finish_replay() when the file being replayed is also the one to record to. replayed_end_ joins
 * the two halves: it is the offset up to which that file is kept when recording goes on.
 */
#include "frontend/recording.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kavrin {

// ---- The wrapper -----------------------------------------------------------------

using recording::Event;

namespace {

// Gives nothing, with the reason in `error`, when the file cannot be read. An empty file gives an
// empty string, which is not the same as nothing.
std::optional<std::string> read_whole(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read error";
        return std::nullopt;
    }
    return bytes;
}

// Two existing paths are compared as files, so a link and its target count as the same. When one
// is missing, as before the first game of a series, only the resolved names can be compared;
// weakly_canonical accepts a path whose last parts do not exist.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Whether a file may be replaced by a new recording: it is not there, empty,
// or a recording of this version.
bool may_overwrite(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::string first(recording::header().size(), '\0');
    in.read(first.data(), static_cast<std::streamsize>(first.size()));
    // A file shorter than the header is cut to what was read, so that it compares as unequal
    // rather than padded with zeros, and an empty file gives an empty string.
    first.resize(static_cast<std::size_t>(in.gcount()));
    return first.empty() || first == recording::header();
}

}  // namespace

// The replay is read before any file is opened for writing, because start_recording(0) empties the
// file it opens and both paths may name the same one.
RecordReplayFrontend::RecordReplayFrontend(std::unique_ptr<Frontend> inner, Options options)
    : inner_(std::move(inner)), options_(std::move(options)) {
    if (!options_.report) options_.report = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    const auto& record = options_.record;
    const auto& replay = options_.replay;
    same_file_ = record && replay && same_file(*record, *replay);

    bool may_record = record.has_value();
    if (replay) {
        std::string error;
        std::error_code ec;
        // replay_open_ stays false here, so the code below takes the file as a plain new recording
        // and writes its header at once.
        if (same_file_ && (!std::filesystem::exists(*replay, ec) || std::filesystem::file_size(*replay, ec) == 0)) {
            // The first game of a series: there is nothing to continue yet.
        } else if (std::optional<std::string> bytes = read_whole(*replay, error)) {
            recording::Parsed parsed = recording::parse(*bytes);
            if (parsed.foreign) {
                if (same_file_) may_record = false;  // someone else's file: never write into it
                say("kavrin: nothing is replayed from " + replay->string() + ": " + *parsed.problem +
                    (same_file_ ? "; the game is not recorded into it either" : ""));
            } else {
                events_ = std::move(parsed.events);
                // Until an event is used, only the header is kept: 19 bytes for "kavrin-recording
                // 1" and a line feed.
                replayed_end_ = parsed.header_end;
                problem_ = parsed.problem;
                replayed_file_ = std::move(*bytes);
                // Going on with a game: the quit that ended it is not repeated,
                // and its end is written again when the game really ends.
                if (record && !events_.empty() && events_.back().event.kind == Event::Kind::end && !problem_) {
                    // The game ended right after a line, with only clock
                    // readings between: that line held the quit.
                    const bool status_0 = events_.back().event.number == 0;
                    events_.pop_back();
                    // With line, line, clock, end 0 the end is popped, n goes from 3 to 2 past the
                    // clock, and resize(1) leaves the first line. With another status, or a key in
                    // that place, only the end is dropped.
                    std::size_t n = events_.size();
                    while (n > 0 && events_[n - 1].event.kind == Event::Kind::clock) --n;
                    if (status_0 && n > 0 && events_[n - 1].event.kind == Event::Kind::line) events_.resize(n - 1);
                }
                replay_open_ = true;
            }
        } else {
            say("kavrin: nothing is replayed: cannot read " + replay->string() + ": " + error);
            if (same_file_) may_record = false;
        }
    }
    // Until the replay is over the old file stays as it was, so a game broken off halfway through
    // it loses nothing.
    if (may_record && same_file_ && replay_open_) {
        record_after_replay_ = true;  // the file is written once the replay is over
    } else if (may_record) {
        if (!may_overwrite(*record)) {
            say("kavrin: " + record->string() + " is not a recording of this game; it is left as it is and the game "
                "is not recorded");
        } else {
            start_recording(0);
        }
    }
    // With no event left to wait for, recording starts now. If there is a problem, the replay
    // stays open so that the first take() reports it through stop().
    if (replay_open_ && events_.empty() && !problem_) finish_replay(false);
}

RecordReplayFrontend::~RecordReplayFrontend() {
    if (out_) std::fclose(out_);
}

void RecordReplayFrontend::say(const std::string& message) const { options_.report(message); }

// With keep_bytes above 0 the file is cut to that length and appended to, which drops a quit or an
// unusable rest. With 0 it is emptied and gets a new header; a replay whose header line was cut
// short ends up here too, as its header_end is 0.
void RecordReplayFrontend::start_recording(std::size_t keep_bytes) {
    const std::filesystem::path& path = *options_.record;
    std::error_code ec;
    if (keep_bytes > 0) {
        std::filesystem::resize_file(path, keep_bytes, ec);
        if (!ec) out_ = std::fopen(path.c_str(), "ab");
    } else {
        out_ = std::fopen(path.c_str(), "wb");
        if (out_ && (std::fputs(recording::header().c_str(), out_) < 0 || std::fflush(out_) != 0)) {
            std::fclose(out_);
            out_ = nullptr;
        }
    }
    if (!out_) say("kavrin: cannot record to " + path.string() + ": " + (ec ? ec.message() : std::strerror(errno)));
}

void RecordReplayFrontend::write(const Event& e) {
    if (!out_) return;
    const std::string text = recording::format(e);
    if (std::fputs(text.c_str(), out_) < 0 || std::fflush(out_) != 0) {
        say("kavrin: writing " + options_.record->string() + " failed (" + std::strerror(errno) +
            "); the rest of the game is not recorded");
        // With out_ null every later write() returns at once, so the failure is reported a single
        // time.
        std::fclose(out_);
        out_ = nullptr;
    }
}

// The copy must come before start_recording(), which cuts the file. Without `early` no copy is
// made, and a quit left out by the constructor is gone from the file.
void RecordReplayFrontend::finish_replay(bool early) {
    if (!replay_open_) return;
    replay_open_ = false;
    if (!record_after_replay_) return;
    if (early) {
        // What could not be replayed is kept whole beside the new recording.
        std::filesystem::path backup = *options_.record;
        backup += "~";
        std::ofstream copy(backup, std::ios::binary | std::ios::trunc);
        copy.write(replayed_file_.data(), static_cast<std::streamsize>(replayed_file_.size()));
        // Closed before the test, so that a failure to write out the last buffered bytes shows in
        // the stream's state.
        copy.close();
        // Returning here leaves out_ null and the old file uncut.
        if (!copy) {
            say("kavrin: cannot keep the old recording as " + backup.string() + "; the game is not recorded");
            return;
        }
    }
    replayed_file_.clear();
    start_recording(replayed_end_);
}

void RecordReplayFrontend::stop(const std::string& why) {
    std::string message = "kavrin: the replay of " + options_.replay->string() + " stops at " + why +
                          "; you play on from here";
    if (record_after_replay_) message += " (the whole old recording is kept as " + options_.record->string() + "~)";
    say(message);
    finish_replay(true);
}

// A null return comes only once the replay is closed, and by then finish_replay() has opened any
// recording that was put off, so the caller's live event lands in it. The pointer stays valid
// because events_ does not change after the constructor.
const Event* RecordReplayFrontend::take(Event::Kind kind) {
    if (!replay_open_) return nullptr;
    if (next_ >= events_.size()) {
        if (problem_)
            stop(*problem_);
        else
            finish_replay(false);
        return nullptr;
    }
    const recording::Parsed::Read& r = events_[next_];
    // The event that does not fit is not used, and replayed_end_ stays before it. If a key ends at
    // offset 23 and a clock follows where the game wants another key, the file is cut to 23 bytes
    // and the live key is appended.
    if (r.event.kind != kind) {
        stop("line " + std::to_string(r.file_line) + ": the game waits for " + std::string(recording::describe(kind)) +
             " there, and the recording has " + std::string(recording::describe(r.event.kind)));
        return nullptr;
    }
    ++next_;
    replayed_end_ = r.end;
    // A game continued in its own file has the event there already; a separate recording gets a
    // copy, so that it holds the game from the start.
    if (!record_after_replay_) write(r.event);
    return &r.event;
}

bool RecordReplayFrontend::replaying() const { return replay_open_; }

bool RecordReplayFrontend::transcript(std::string_view cp852) {
    if (inner_->transcript(cp852)) return true;
    ended_by_frontend_ = true;
    return false;
}

bool RecordReplayFrontend::show(const Screen& screen) {
    if (inner_->show(screen)) return true;
    ended_by_frontend_ = true;
    return false;
}

bool RecordReplayFrontend::key() {
    // The event tells only that a key came, not which one.
    if (take(Event::Kind::key)) return true;
    if (!inner_->key()) {
        ended_by_frontend_ = true;
        return false;
    }
    write(Event{Event::Kind::key, {}, 0});
    return true;
}

std::optional<std::string> RecordReplayFrontend::line(LineEcho& echo) {
    if (const Event* e = take(Event::Kind::line)) {
        // Nobody types a replayed line, so its bytes are echoed here; the cast keeps those from
        // 0x80 up from turning negative where char is signed.
        for (char c : e->text) echo.echo(static_cast<unsigned char>(c));
        echo.end_line();
        return e->text;
    }
    std::optional<std::string> typed = inner_->line(echo);
    if (!typed) {
        ended_by_frontend_ = true;
        return typed;
    }
    write(Event{Event::Kind::line, *typed, 0});
    return typed;
}

bool RecordReplayFrontend::sleep(int milliseconds) {
    // This still holds after the last event is used, until the next take() finds none left.
    if (replaying()) return true;  // a replay does not wait
    if (inner_->sleep(milliseconds)) return true;
    ended_by_frontend_ = true;
    return false;
}

// Readings are matched to calls one for one. A game that reads the clock once more or once less
// than before no longer fits, and take() stops the replay there.
std::int64_t RecordReplayFrontend::seconds() {
    if (const Event* e = take(Event::Kind::clock)) return e->number;
    const std::int64_t now = inner_->seconds();
    write(Event{Event::Kind::clock, {}, now});
    return now;
}

void RecordReplayFrontend::game_ended(int status) {
    record_end(status);
    inner_->game_ended(status);
}

void RecordReplayFrontend::record_end(int status) {
    if (ended_by_frontend_) return;  // input ended: the recording just stops there
    if (replay_open_) {
        // take() moves past the end and copies it to a separate recording, so it must not be
        // written again below.
        if (next_ < events_.size() && events_[next_].event == Event{Event::Kind::end, {}, status}) {
            take(Event::Kind::end);
            return;
        }
        // Events or a damaged rest remain unused, so this counts as early and a continued file is
        // copied first.
        if (next_ < events_.size() || problem_) {
            std::string where = next_ < events_.size() ? "line " + std::to_string(events_[next_].file_line) : "its end";
            say("kavrin: the game ended at " + where + " of the replay of " + options_.replay->string() +
                ", before the recording did");
            finish_replay(true);
        } else {
            // Everything was used; this opens a continued file so that the end below can be
            // written to it.
            finish_replay(false);
        }
    }
    write(Event{Event::Kind::end, {}, status});
}

RecordReplayFrontend::Options record_replay_options() {
    auto path = [](const char* variable) -> std::optional<std::filesystem::path> {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') return std::nullopt;
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(value, ec);
        return ec ? std::filesystem::path(value) : absolute;
    };
    // The empty report makes the constructor choose standard error.
    return {path("KAVRIN_RECORD"), path("KAVRIN_REPLAY"), {}};
}

std::unique_ptr<Frontend> with_record_replay(std::unique_ptr<Frontend> frontend, RecordReplayFrontend::Options options) {
    if (!options.record && !options.replay) return frontend;
    return std::make_unique<RecordReplayFrontend>(std::move(frontend), std::move(options));
}

}  // namespace kavrin
