#include "run/recording.h"

#include "base/words.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kavrin {

using recording::Event;
using recording::Problem;

// ---- The files -------------------------------------------------------------------

namespace {

// Opens a file the player named: a link there is the player's choice. -1
// when it cannot, with `why` saying so, or errno alone when the open itself
// failed.
int open_named(const std::filesystem::path& path, int flags, std::string& why, std::string_view language) {
    FileHandle f = open_regular(path, flags, Links::follow);
    if (!f && (errno == EINVAL || errno == EISDIR)) why = why_not_opened(path, errno, language);
    return f.release();
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A copy of the whole file `fd` beside `path`, as PATH~1, or ~2, ... the
// first number free: a new file each time, made where no file (nor link) of
// that name is, so that no earlier copy and nothing a link points to is ever
// written over. The copy's name, or nothing with `why` saying why not.
std::optional<std::filesystem::path> keep_copy(int fd, const std::filesystem::path& path, std::string& why,
                                               std::string_view language) {
    constexpr int most_copies = 10000;
    for (int n = 1; n <= most_copies; ++n) {
        std::filesystem::path copy = path;
        // Appended a piece at a time: GCC 12 at -O3 takes a literal + a
        // temporary string for an overlapping copy (-Wrestrict), which it is not.
        copy += "~";
        copy += std::to_string(n);
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (out < 0 && errno == EEXIST) continue;
        if (out < 0) {
            why = copy.string() + ": " + error_words(language, errno);
            return std::nullopt;
        }
        char buffer[64 * 1024];
        off_t at = 0;
        bool ok = true;
        for (;;) {
            const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            if (!write_all(out, std::string_view(buffer, static_cast<std::size_t>(got)))) {
                ok = false;
                break;
            }
            at += got;
        }
        if (ok && ::fsync(out) != 0) ok = false;
        const int error = errno;
        if (::close(out) != 0) ok = false;
        if (!ok) {
            ::unlink(copy.c_str());
            why = copy.string() + ": " + error_words(language, error != 0 ? error : EIO);
            return std::nullopt;
        }
        return copy;
    }
    why = words(language, "there are {1} copies already", {std::to_string(most_copies)});
    return std::nullopt;
}

// Whether the file may become a recording of this game: empty, or one
// already. A file that cannot be read is no recording of ours.
bool ours(int fd) {
    const std::string h = recording::header();
    std::string first(h.size(), '\0');
    const ssize_t n = ::pread(fd, first.data(), first.size(), 0);
    return n == 0 || (n == static_cast<ssize_t>(h.size()) && first == h);
}

// The file a name stands for, links and dots resolved as far as the name
// exists: a file that does not exist yet is named from its folder's real
// name. (std::filesystem::weakly_canonical would do the same at many times
// the size in the browser's module.)
std::string resolved(const std::string& name) {
    if (char* real = ::realpath(name.c_str(), nullptr)) {
        std::string r(real);
        std::free(real);
        return r;
    }
    const std::size_t slash = name.rfind('/');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.empty() || file == "." || file == "..") return name;
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return name;
    std::string r(real);
    std::free(real);
    return (r == "/" ? r : r + "/") + file;
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    return resolved(a.string()) == resolved(b.string());
}

}  // namespace

// ---- Opening ---------------------------------------------------------------------

RecordReplayFrontend::RecordReplayFrontend(std::unique_ptr<Frontend> inner, Options options)
    : inner_(std::move(inner)), options_(std::move(options)) {
    if (!options_.report) options_.report = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    if (options_.opened || options_.replay) open_replay();
    if (options_.record && record_fd_ < 0) open_record(false);
}

RecordReplayFrontend::~RecordReplayFrontend() {
    close_fd(replay_fd_);
    close_fd(record_fd_);
}

void RecordReplayFrontend::say(const std::string& message) const { options_.report(message); }

std::string RecordReplayFrontend::replay_name() const {
    if (!options_.replay_name.empty()) return options_.replay_name;
    return options_.replay ? options_.replay->string() : std::string();
}

void RecordReplayFrontend::record_into(FileHandle file, const std::filesystem::path& path, std::int64_t began,
                                       std::string_view frontend) {
    if (started_ || record_fd_ >= 0) return;
    options_.record = path;
    options_.began = began;
    options_.frontend = frontend;
    create_at_start_ = false;
    record_fd_ = file.release();
}

void RecordReplayFrontend::continue_instead(Opened opened, const std::filesystem::path& path) {
    if (started_ || record_fd_ >= 0 || replaying_) return;
    options_.record = path;
    options_.replay = path;
    options_.opened = std::move(opened);
    create_at_start_ = false;
    open_replay();
}

void RecordReplayFrontend::open_replay() {
    if (options_.opened) {
        // Opened by the run: a claimed game goes on in its own file, which
        // stays open for the replay and, the same file, for the recording.
        Opened opened = std::move(*options_.opened);
        options_.opened.reset();
        replay_fd_ = opened.file.release();
        if (replay_fd_ >= 0 && options_.record) {
            continuing_ = true;
            record_fd_ = ::dup(replay_fd_);
            if (record_fd_ < 0) {
                say("kavrin: " + words(options_.message_language, "cannot record to {1}: {2}; the game is not recorded",
                                       {options_.record->string(), error_words(options_.message_language, errno)}));
                options_.record.reset();
            }
        }
        reader_.emplace(std::move(opened.reader));
        replaying_ = true;
        replayed_end_ = reader_->header_end();
        return;
    }
    const std::filesystem::path& path = *options_.replay;
    const std::optional<std::filesystem::path>& record = options_.record;
    std::string why;
    replay_fd_ = open_named(path, O_RDONLY, why, options_.message_language);
    const int error = errno;
    if (replay_fd_ >= 0 && record) {
        struct stat a {};
        struct stat b {};
        continuing_ = ::fstat(replay_fd_, &a) == 0 && ::stat(record->c_str(), &b) == 0 && a.st_dev == b.st_dev &&
                      a.st_ino == b.st_ino;
    } else if (record) {
        continuing_ = same_path(path, *record);
    }
    if (replay_fd_ < 0) {
        if (why.empty() && error == ENOENT && continuing_)
            return;  // the first game of a series: nothing to go on with yet
        if (why.empty()) why = error_words(options_.message_language, error);
        const std::string_view l = options_.message_language;
        say("kavrin: " + (continuing_ ? words(l,
                                              "nothing is replayed from {1}: {2}; the game is not recorded into it "
                                              "either",
                                              {path.string(), why})
                                      : words(l, "nothing is replayed from {1}: {2}", {path.string(), why})));
        if (continuing_) options_.record.reset();
        return;
    }
    reader_.emplace(recording::Reader::from_file(replay_fd_), options_.message_language);
    switch (reader_->start()) {
    case recording::Reader::Start::recording:
        replaying_ = true;
        replayed_end_ = reader_->header_end();
        return;
    case recording::Reader::Start::empty:
        if (continuing_) break;  // made for a game that never started: nothing to go on with
        [[fallthrough]];
    case recording::Reader::Start::foreign:
        // Someone else's file is never written into.
        const std::string_view l = options_.message_language;
        say("kavrin: " + (continuing_
                              ? words(l,
                                      "nothing is replayed from {1}: {2}; the game is not recorded into it "
                                      "either",
                                      {path.string(), reader_->foreign()})
                              : words(l, "nothing is replayed from {1}: {2}", {path.string(), reader_->foreign()})));
        if (continuing_) options_.record.reset();
        break;
    }
    reader_.reset();
    close_fd(replay_fd_);
}

// The recording is held from here to the end of the game; one that is not
// there yet is made once the game has started.
void RecordReplayFrontend::open_record(bool at_start) {
    const std::filesystem::path& path = *options_.record;
    std::string why;
    int fd = open_named(path, O_RDWR | O_APPEND, why, options_.message_language);
    if (fd < 0 && errno == ENOENT && why.empty()) {
        if (!at_start) {
            create_at_start_ = true;
            return;
        }
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            open_record(false);  // made meanwhile, by another game, say: as any file that is there
            return;
        }
        created_ = fd >= 0;
    }
    if (fd < 0) {
        say("kavrin: " + words(options_.message_language, "cannot record to {1}: {2}; the game is not recorded",
                               {path.string(), why.empty() ? error_words(options_.message_language, errno) : why}));
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        say("kavrin: " + words(options_.message_language,
                               "another game is recording into {1}; this game is not recorded", {path.string()}));
        return;
    }
    if (!continuing_ && !ours(fd)) {
        ::close(fd);
        say("kavrin: " + words(options_.message_language,
                               "{1} is not a recording of this game; it is left as it is and the game is not recorded",
                               {path.string()}));
        return;
    }
    record_fd_ = fd;
}

void RecordReplayFrontend::game_started() {
    started_ = true;
    if (create_at_start_) {
        create_at_start_ = false;
        open_record(true);
    }
    // Continuing, the file is written once the replay is over.
    if (record_fd_ >= 0 && !(continuing_ && replaying_)) begin_recording(0);
    inner_->game_started();
}

// ---- Recording -------------------------------------------------------------------

// From `keep_bytes` of what the file holds on, or afresh after the header.
void RecordReplayFrontend::begin_recording(std::uint64_t keep_bytes) {
    const std::string h = recording::header() + (options_.began ? recording::began_line(*options_.began) : "") +
                          (options_.frontend.empty() ? "" : recording::frontend_line(options_.frontend)) +
                          recording::language_line(options_.language) + recording::daily_line(options_.daily);
    bool ok = false;
    if (keep_bytes > 0) {
        ok = ::ftruncate(record_fd_, static_cast<off_t>(keep_bytes)) == 0;
    } else {
        // A recording of ours keeps its header; one that fails to be written
        // leaves the file as empty as it was, and none where there was none.
        struct stat st {};
        const bool had_header = ::fstat(record_fd_, &st) == 0 && st.st_size > 0;
        // Afresh, it names this game's language, whatever one it named before.
        ok = (!had_header || ::ftruncate(record_fd_, 0) == 0) && write_all(record_fd_, h);
        if (!ok && !had_header) {
            const int error = errno;
            if (created_)
                ::unlink(options_.record->c_str());
            else
                (void)!::ftruncate(record_fd_, 0);
            errno = error;
        }
    }
    if (!ok) {
        say("kavrin: " + words(options_.message_language, "cannot record to {1}: {2}; the game is not recorded",
                               {options_.record->string(), error_words(options_.message_language, errno)}));
        stop_recording();
        return;
    }
    recording_ = true;
}

void RecordReplayFrontend::stop_recording() {
    recording_ = false;
    close_fd(record_fd_);
}

void RecordReplayFrontend::write(const Event& e) {
    if (!recording_) return;
    if (!write_all(record_fd_, recording::format(e))) {
        say("kavrin: " + words(options_.message_language,
                               "writing {1} failed ({2}); the rest of the game is not recorded",
                               {options_.record->string(), error_words(options_.message_language, errno)}));
        stop_recording();
    }
}

// ---- Replaying -------------------------------------------------------------------

const RecordReplayFrontend::Read* RecordReplayFrontend::peek(std::size_t k) {
    while (ahead_.size() <= k) {
        std::optional<Read> r = reader_->next();
        if (!r) return nullptr;
        ahead_.push_back(std::move(*r));
    }
    return &ahead_[k];
}

// The game ended with its end event, after the line that held the quit and
// the clock readings that came with that line (a quit typed with other
// answers on one line), and the file ends there.
bool RecordReplayFrontend::at_last_ending() {
    const auto clean_end = [this](std::size_t k) { return peek(k + 1) == nullptr && !reader_->problem(); };
    const Read* r = peek(0);
    if (r == nullptr) return false;
    if (r->event.kind == Event::Kind::end) return clean_end(0);
    if (r->event.kind != Event::Kind::line) return false;
    constexpr std::size_t most_clocks = 8;
    std::size_t k = 1;
    while (k <= most_clocks && peek(k) != nullptr && peek(k)->event.kind == Event::Kind::clock) ++k;
    const Read* end = peek(k);
    return end != nullptr && end->event == Event{Event::Kind::end, {}, 0} && clean_end(k);
}

std::optional<Event> RecordReplayFrontend::take(Event::Kind kind) {
    if (!replaying_) return std::nullopt;
    const Read* r = peek(0);
    if (r == nullptr || (continuing_ && at_last_ending())) {
        // Going on with a game: the quit that ended it is not repeated, and
        // its end is written again when the game really ends.
        if (r == nullptr && reader_->problem()) {
            stop(*reader_->problem());
        } else {
            finish_replay(false);
        }
        return std::nullopt;
    }
    if (r->event.kind != kind) {
        const std::string_view l = options_.message_language;
        stop({r->file_line, words(l, "the game waits for {1} there, and the recording has {2}",
                                  {recording::describe(kind, l), recording::describe(r->event.kind, l)})});
        return std::nullopt;
    }
    Read taken = std::move(ahead_.front());
    ahead_.pop_front();
    replayed_end_ = taken.end;
    write(taken.event);  // into another file, as it is replayed
    return std::move(taken.event);
}

void RecordReplayFrontend::stop(Problem why) {
    stopped_at_ = why;
    const std::optional<std::filesystem::path> kept = finish_replay(true);
    const std::string_view l = options_.message_language;
    const std::string line = std::to_string(why.file_line);
    std::string message =
        "kavrin: " + (options_.watched ? words(l, "the replay of {1} stops at line {2}: {3}; watching ends there",
                                               {replay_name(), line, why.what})
                                       : words(l, "the replay of {1} stops at line {2}: {3}; you play on from here",
                                               {replay_name(), line, why.what}));
    if (kept) message.append(" ").append(words(l, "(the whole old recording is kept as {1})", {kept->string()}));
    say(message);
}

std::optional<std::filesystem::path> RecordReplayFrontend::finish_replay(bool early) {
    if (!replaying_) return std::nullopt;
    replaying_ = false;
    ahead_.clear();
    reader_.reset();
    std::optional<std::filesystem::path> kept;
    if (continuing_ && record_fd_ >= 0) {
        std::string why;
        // What could not be replayed is kept whole beside the recording,
        // which goes on from the last event used.
        if (early && !(kept = keep_copy(replay_fd_, *options_.record, why, options_.message_language))) {
            say("kavrin: " + words(options_.message_language,
                                   "cannot keep the old recording beside it ({1}); the game is not recorded", {why}));
            stop_recording();
        } else {
            begin_recording(replayed_end_);
        }
    }
    close_fd(replay_fd_);
    return kept;
}

// ---- The game's calls ------------------------------------------------------------

bool RecordReplayFrontend::ended() {
    ended_by_frontend_ = true;
    return false;
}

// The screen the replay kept from the front end, shown as the player takes over.
bool RecordReplayFrontend::show_unshown() {
    if (!pass_held_transcript()) return false;
    if (!unshown_) return true;
    unshown_ = false;
    return inner_->show(*screen_) || ended();
}

bool RecordReplayFrontend::holds_transcript() const {
    return options_.transcript_from_last_clear && continuing_ && !options_.watched && started_ && replaying_;
}

bool RecordReplayFrontend::pass_held_transcript() {
    if (held_transcript_.empty()) return true;
    const std::string held = std::move(held_transcript_);
    held_transcript_.clear();
    return inner_->transcript(held) || ended();
}

bool RecordReplayFrontend::transcript(std::string_view cp852) {
    if (holds_transcript()) {
        // Only what follows the last clear can still be on the screen.
        const std::size_t clear = cp852.rfind('\f');
        if (clear != std::string_view::npos) {
            held_transcript_.assign(cp852.substr(clear));
        } else {
            held_transcript_ += cp852;
        }
        return true;
    }
    return (pass_held_transcript() && inner_->transcript(cp852)) || ended();
}

// A wait the replay answers shows nothing; the player takes over at the
// first one the recording has no answer for, or a wrong one.
bool RecordReplayFrontend::shows_wait(Wait next) {
    if (!(started_ && replaying_) || options_.watched) return inner_->shows_wait(next);
    if (next == Wait::pause) return false;  // every pause of a replay passes at once
    const Read* r = peek(0);
    if (r == nullptr || (continuing_ && at_last_ending())) return inner_->shows_wait(next);
    const Event::Kind answers = next == Wait::key ? Event::Kind::key : Event::Kind::line;
    return r->event.kind == answers ? false : inner_->shows_wait(next);
}

bool RecordReplayFrontend::show(const Screen& screen) {
    screen_ = &screen;
    unshown_ = started_ && replaying_;
    return unshown_ || inner_->show(screen) || ended();
}

bool RecordReplayFrontend::key() {
    if (started_ && replaying_) {
        if (inner_->end_requested()) return ended();
        if (take(Event::Kind::key)) return true;
    }
    if (!show_unshown() || !inner_->key()) return ended();
    if (started_) write(Event{Event::Kind::key, {}, 0});
    return true;
}

std::optional<std::string> RecordReplayFrontend::line(LineEcho& echo) {
    if (started_ && replaying_) {
        if (inner_->end_requested()) {
            ended();
            return std::nullopt;
        }
        if (std::optional<Event> e = take(Event::Kind::line)) {
            for (char c : e->text) echo.echo(static_cast<unsigned char>(c));
            echo.end_line();
            return std::move(e->text);
        }
    }
    if (!show_unshown()) return std::nullopt;
    std::optional<std::string> typed = inner_->line(echo);
    if (!typed) ended();
    if (typed && started_) write(Event{Event::Kind::line, *typed, 0});
    return typed;
}

bool RecordReplayFrontend::sleep(int milliseconds) {
    if (started_ && replaying_) {  // a replay does not wait
        return !inner_->end_requested() || ended();
    }
    return (show_unshown() && inner_->sleep(milliseconds)) || ended();
}

std::int64_t RecordReplayFrontend::seconds() {
    if (started_ && replaying_)
        if (const std::optional<Event> e = take(Event::Kind::clock)) return e->number;
    const std::int64_t now = inner_->seconds();
    if (started_) write(Event{Event::Kind::clock, {}, now});
    return now;
}

void RecordReplayFrontend::game_ended(int status) {
    if (started_ && !ended_by_frontend_) record_end(status);  // input ended: the recording just stops there
    // The files are let go with the game, the lock on the recording too; a
    // replay that did not get to its end leaves its file as it was.
    replaying_ = false;
    ahead_.clear();
    reader_.reset();
    close_fd(replay_fd_);
    stop_recording();
    // A game that ended in the replay shows the last of its transcript.
    (void)pass_held_transcript();
    inner_->game_ended(status);
}

void RecordReplayFrontend::record_end(int status) {
    if (replaying_) {
        const Read* next = continuing_ && at_last_ending() ? nullptr : peek(0);
        if (next != nullptr && next->event == Event{Event::Kind::end, {}, status}) {
            const std::size_t line = next->file_line;
            take(Event::Kind::end);
            const bool more = peek(0) != nullptr || reader_->problem();
            if (more)
                say("kavrin: " + words(options_.message_language,
                                       "the game ended where the replay of {1} says, at line {2}; what follows it in "
                                       "the file is not used",
                                       {replay_name(), std::to_string(line)}));
            finish_replay(more);
            return;  // the end is in the file already
        }
        if (next != nullptr || reader_->problem()) {
            const std::size_t line = next != nullptr ? next->file_line : reader_->problem()->file_line;
            say("kavrin: " + words(options_.message_language,
                                   "the game ended at line {1} of the replay of {2}, before the recording did",
                                   {std::to_string(line), replay_name()}));
            finish_replay(true);
        } else {
            finish_replay(false);
        }
    }
    write(Event{Event::Kind::end, {}, status});
}

std::optional<std::string> recorded_language(const std::filesystem::path& file) {
    const FileHandle f = open_regular(file, O_RDONLY, Links::follow);
    if (!f) return std::nullopt;
    recording::Reader reader(recording::Reader::from_file(f.fd()));
    if (reader.start() != recording::Reader::Start::recording) return std::nullopt;
    return reader.language();
}

}  // namespace kavrin
