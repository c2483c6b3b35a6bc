#include "frontend/recording.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/environment.h"
#include "screen/cp852.h"

namespace kavrin {

namespace recording {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Bytes written as \xHH: controls, the no-break space, and a blank at the
// end of a line, which editors like to take away.
bool needs_escape(unsigned char b, bool last) { return b < 0x20 || b == 0x7F || b == 0xFF || (last && b == ' '); }

std::string escape(std::string_view cp852) {
    std::string out;
    for (std::size_t k = 0; k < cp852.size(); ++k) {
        const auto b = static_cast<unsigned char>(cp852[k]);
        if (b == '\\') {
            out += "\\\\";
        } else if (needs_escape(b, k + 1 == cp852.size())) {
            out += "\\x";
            out += hex_digits[b >> 4];
            out += hex_digits[b & 0x0F];
        } else {
            out += cp852_to_utf8(cp852.substr(k, 1));
        }
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The typed line back from its written form; nothing when it is not one.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c == '\\') {
            if (k + 1 < text.size() && text[k + 1] == '\\') {
                out += '\\';
                k += 2;
                continue;
            }
            if (k + 3 < text.size() && text[k + 1] == 'x') {
                const int hi = hex_value(text[k + 2]);
                const int lo = hex_value(text[k + 3]);
                if (hi >= 0 && lo >= 0) {
                    out += static_cast<char>(hi * 16 + lo);
                    k += 4;
                    continue;
                }
            }
            return std::nullopt;
        }
        // One UTF-8 character, which must be a printable one of code page 852.
        const std::string_view character = text.substr(k, next_utf8(text.substr(k)).length);
        const std::string byte = utf8_to_cp852(character);
        if (byte.size() != 1 || cp852_to_utf8(byte) != character) return std::nullopt;
        out += byte;
        k += character.size();
    }
    return out;
}

template <typename Number>
std::optional<Number> number_in(std::string_view text) {
    Number n{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

std::optional<Event> event_in(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    const bool bare = space == std::string_view::npos;
    if (word == "key" && bare) return Event{Event::Kind::key, {}, 0};
    if (word == "line") {
        if (std::optional<std::string> text = unescape(rest)) return Event{Event::Kind::line, std::move(*text), 0};
        return std::nullopt;
    }
    if (word == "clock" && !bare) {
        if (const auto n = number_in<std::int64_t>(rest)) return Event{Event::Kind::clock, {}, *n};
        return std::nullopt;
    }
    if (word == "end" && !bare) {
        if (const auto n = number_in<int>(rest)) return Event{Event::Kind::end, {}, *n};
    }
    return std::nullopt;
}

// A line of the file as a message may quote it: short, and readable.
std::string quoted(std::string_view line) {
    constexpr std::size_t most = 40;
    std::string shown;
    for (char c : line.substr(0, most)) {
        const auto b = static_cast<unsigned char>(c);
        shown += b < 0x20 || b == 0x7F ? '?' : c;
    }
    return "\"" + shown + (line.size() > most ? "...\"" : "\"");
}

}  // namespace

std::string header() { return std::string(format_name) + " " + std::to_string(version) + "\n"; }

std::string language_line(std::string_view language) {
    return language == "cs" ? std::string() : "language " + std::string(language) + "\n";
}

std::string format(const Event& e) {
    switch (e.kind) {
    case Event::Kind::key: return "key\n";
    case Event::Kind::line: return e.text.empty() ? "line\n" : "line " + escape(e.text) + "\n";
    case Event::Kind::clock: return "clock " + std::to_string(e.number) + "\n";
    case Event::Kind::end: return "end " + std::to_string(e.number) + "\n";
    }
    return {};
}

std::string_view describe(Event::Kind kind) {
    switch (kind) {
    case Event::Kind::key: return "a key";
    case Event::Kind::line: return "a typed line";
    case Event::Kind::clock: return "a clock reading";
    case Event::Kind::end: return "the end of the game";
    }
    return {};
}

Parsed parse(std::string_view file) {
    Parsed p;
    std::size_t at = 0;
    std::size_t file_line = 0;
    // The next line without its end (a carriage return before it too, for a
    // file that went through an editor); nothing when the file has no more
    // complete lines.
    auto next_line = [&](std::string_view& line) {
        if (at >= file.size()) return false;
        ++file_line;
        const std::size_t end = file.find('\n', at);
        if (end == std::string_view::npos) {
            line = file.substr(at);
            at = file.size();
            p.problem = "line " + std::to_string(file_line) + " is cut short";
            return false;
        }
        line = file.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        at = end + 1;
        return true;
    };

    std::string_view line;
    const bool whole = next_line(line);
    const std::string expected = header().substr(0, header().size() - 1);
    const std::string prefix = std::string(format_name) + " ";
    if (file_line == 0 || line != expected) {
        p.problem.reset();
        p.foreign = true;
        if (line.starts_with(prefix) && number_in<long>(line.substr(prefix.size())))
            p.problem = "it is a recording of version " + std::string(line.substr(prefix.size())) +
                        ", and this game reads version " + std::to_string(version);
        else
            p.problem = "it is not a Kavrin recording (its first line is not \"" + expected + "\")";
        return p;
    }
    if (!whole) return p;  // the header itself is cut short
    p.header_end = at;
    if (file.substr(at).starts_with("language ")) {
        next_line(line);
        const std::string_view code = line.substr(std::string_view("language ").size());
        // A code like those of po/: it is never more than a word.
        constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@";
        const bool word = !code.empty() && code.find_first_not_of(letters) == std::string_view::npos;
        if (!word || p.problem) {
            if (!p.problem) p.problem = "line " + std::to_string(file_line) + ", " + quoted(line) + ", is not a language";
            return p;
        }
        p.language = code;
        p.header_end = at;
    }
    while (next_line(line)) {
        std::optional<Event> e = event_in(line);
        if (!e) {
            p.problem = "line " + std::to_string(file_line) + ", " + quoted(line) + ", is not an event of a recording";
            return p;
        }
        p.events.push_back(Parsed::Read{std::move(*e), file_line, at});
    }
    return p;
}

}  // namespace recording

// ---- The wrapper -----------------------------------------------------------------

using recording::Event;

namespace {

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
    first.resize(static_cast<std::size_t>(in.gcount()));
    return first.empty() || first == recording::header();
}

}  // namespace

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
        if (same_file_ && (!std::filesystem::exists(*replay, ec) || std::filesystem::file_size(*replay, ec) == 0)) {
            // The first game of a series: there is nothing to continue yet.
        } else if (std::optional<std::string> bytes = read_whole(*replay, error)) {
            recording::Parsed parsed = recording::parse(*bytes);
            if (parsed.foreign) {
                if (same_file_) may_record = false;  // someone else's file: never write into it
                say("kavrin: nothing is replayed from " + replay->string() + ": " + *parsed.problem +
                    (same_file_ ? "; the game is not recorded into it either" : ""));
            } else {
                if (parsed.language != options_.language)
                    say("kavrin: " + replay->string() + " was recorded in the language \"" + parsed.language +
                        "\", and it is played in that language");
                options_.language = parsed.language;
                events_ = std::move(parsed.events);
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
    if (replay_open_ && events_.empty() && !problem_) finish_replay(false);
}

RecordReplayFrontend::~RecordReplayFrontend() {
    if (out_) std::fclose(out_);
}

void RecordReplayFrontend::say(const std::string& message) const { options_.report(message); }

void RecordReplayFrontend::start_recording(std::size_t keep_bytes) {
    const std::filesystem::path& path = *options_.record;
    std::error_code ec;
    if (keep_bytes > 0) {
        std::filesystem::resize_file(path, keep_bytes, ec);
        if (!ec) out_ = std::fopen(path.c_str(), "ab");
    } else {
        out_ = std::fopen(path.c_str(), "wb");
        const std::string first = recording::header() + recording::language_line(options_.language);
        if (out_ && (std::fputs(first.c_str(), out_) < 0 || std::fflush(out_) != 0)) {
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
        std::fclose(out_);
        out_ = nullptr;
    }
}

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
        copy.close();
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
    if (r.event.kind != kind) {
        stop("line " + std::to_string(r.file_line) + ": the game waits for " + std::string(recording::describe(kind)) +
             " there, and the recording has " + std::string(recording::describe(r.event.kind)));
        return nullptr;
    }
    ++next_;
    replayed_end_ = r.end;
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
    if (replaying()) return true;  // a replay does not wait
    if (inner_->sleep(milliseconds)) return true;
    ended_by_frontend_ = true;
    return false;
}

std::int64_t RecordReplayFrontend::seconds() {
    if (const Event* e = take(Event::Kind::clock)) return e->number;
    const std::int64_t now = inner_->seconds();
    write(Event{Event::Kind::clock, {}, now});
    return now;
}

void RecordReplayFrontend::game_ended(int status) {
    if (ended_by_frontend_) return;  // input ended: the recording just stops there
    if (replay_open_) {
        if (next_ < events_.size() && events_[next_].event == Event{Event::Kind::end, {}, status}) {
            take(Event::Kind::end);
            return;
        }
        if (next_ < events_.size() || problem_) {
            std::string where = next_ < events_.size() ? "line " + std::to_string(events_[next_].file_line) : "its end";
            say("kavrin: the game ended at " + where + " of the replay of " + options_.replay->string() +
                ", before the recording did");
            finish_replay(true);
        } else {
            finish_replay(false);
        }
    }
    write(Event{Event::Kind::end, {}, status});
}

RecordReplayFrontend::Options record_replay_options() {
    auto path = [](const char* variable) -> std::optional<std::filesystem::path> {
        const std::string value = environment_value(variable);
        if (value.empty()) return std::nullopt;
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(value, ec);
        return ec ? std::filesystem::path(value) : absolute;
    };
    return {path("KAVRIN_RECORD"), path("KAVRIN_REPLAY"), {}, "cs"};
}

std::unique_ptr<Frontend> with_record_replay(std::unique_ptr<Frontend> frontend, RecordReplayFrontend::Options options,
                                             RecordReplayFrontend*& recorder) {
    recorder = nullptr;
    if (!options.record && !options.replay) return frontend;
    auto wrapped = std::make_unique<RecordReplayFrontend>(std::move(frontend), std::move(options));
    recorder = wrapped.get();
    return wrapped;
}

}  // namespace kavrin
