#include "run/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frontend/frontends.h"
#include "run/kept_games.h"
#include "run/language.h"
#ifndef __EMSCRIPTEN__
#include <sys/mman.h>

#include "run/share_link.h"
#endif

namespace kavrin {

namespace {

constexpr std::size_t largest_recording = 64 * 1024 * 1024;

void say(const std::string& message) { std::fprintf(stderr, "kavrin: %s\n", message.c_str()); }

std::optional<std::string> variable(const Variables& variables, const char* name) {
    const char* value = variables(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// A file named on the command line or in a variable, made absolute from the
// folder the program was started in.
std::filesystem::path absolute(const std::string& name) {
    if (name.starts_with('/')) return name;
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) return name;
    return std::filesystem::path(here) / name;
}

// Why `bytes` cannot be watched, if they cannot: what the first line says.
std::optional<std::string> not_a_recording(std::string_view bytes) {
    const std::string header = recording::header();
    if (bytes.starts_with(header)) return std::nullopt;
    const std::string name = std::string(recording::format_name) + " ";
    if (bytes.starts_with(name)) {
        const std::string_view first = bytes.substr(0, bytes.find('\n'));
        return "it is a recording of version " + std::string(first.substr(name.size())) +
               ", and this game reads version " + std::to_string(recording::version);
    }
    return "it is not a Kavrin recording";
}

}  // namespace

// Stands between the game and the replay and recording: hears the score at
// the game-over screens, for the scores and for the folder of games.
class Session::Keeper final : public ForwardingFrontend {
public:
    Keeper(std::unique_ptr<Frontend> inner, Session& session) : inner_(std::move(inner)), session_(session) {}

    void final_score(int days, int ore, int score) override {
        session_.reached_end_ = true;
        // A replay that comes to the end again was counted when it was played.
        const bool replayed = session_.recorder_ != nullptr && session_.recorder_->replaying();
        if (session_.scoring_ && !replayed && !session_.score_) session_.scored(days, ore, score);
        inner_->final_score(days, ore, score);
    }

private:
    Frontend& inner() override { return *inner_; }
    const Frontend& inner() const override { return *inner_; }

    std::unique_ptr<Frontend> inner_;
    Session& session_;
};

Session::~Session() {
    if (watch_fd_ >= 0) close(watch_fd_);
}

std::optional<int> Session::start(int argc, char** argv, std::unique_ptr<Session>& session, const Variables& variables,
                                  std::vector<std::string_view> languages) {
    const ReadCommandLine read = read_command_line(std::vector<std::string>(argv, argv + argc));
    if (read.error) {
        std::fprintf(stderr, "%s\n", see_help(*read.error).c_str());
        return exit_status::usage;
    }
    const CommandLine& o = read.options;
#ifndef __EMSCRIPTEN__  // the browser's command line is the page's, without these
    if (o.help || o.version) {
        const std::string text = o.help ? usage_text() : version_text();
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (o.scores) {
        const std::optional<std::filesystem::path> file = scores::file(variables);
        std::string error;
        const std::optional<std::vector<scores::Score>> all =
            file ? scores::read(*file, error) : std::vector<scores::Score>{};
        if (!all) {
            say("cannot read the scores: " + error);
            return exit_status::no_scores_file;
        }
        std::fputs(scores::table(*all).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
#endif

    std::string language_error;
    const std::optional<std::string> language =
        choose_language(o.lang ? o.lang->c_str() : nullptr, variable(variables, "KAVRIN_LANG").value_or("").c_str(),
                        languages, language_error);
    if (!language) {
        say(language_error);
        return exit_status::usage;
    }

    std::unique_ptr<Session> s(new Session());
    s->variables_ = variables;
    s->language_ = *language;
    s->recording_.language = *language;
    s->frontend_name_ = o.frontend ? *o.frontend : variable(variables, "KAVRIN_FRONTEND").value_or("");
    const std::string chosen = s->frontend_name_.empty() ? std::string(automatic_frontend()) : s->frontend_name_;
    s->terminal_ = chosen == "terminal";
    const bool keeps = chosen != "plain";  // plain text, for scripts and pipes, keeps only what it is asked to

    if (o.watch) {
        s->pace_.speed = o.speed.value_or(1);
#ifndef __EMSCRIPTEN__
        if (share_link::is_link(*o.watch)) {
            share_link::Opened link = share_link::open(*o.watch);
            std::optional<std::string> problem = link.recording ? not_a_recording(*link.recording) : link.problem;
            if (problem) {
                say("nothing to watch: " + (link.recording ? "the link holds no game: " + *problem : *problem));
                return exit_status::nothing_to_watch;
            }
            // The game stays in memory: watching writes nothing anywhere.
            s->watch_fd_ = memfd_create("kavrin-link", MFD_CLOEXEC);
            if (s->watch_fd_ < 0 || write(s->watch_fd_, link.recording->data(), link.recording->size()) !=
                                        static_cast<ssize_t>(link.recording->size())) {
                say(std::string("cannot hold the linked game: ") + std::strerror(errno));
                return exit_status::nothing_to_watch;
            }
            s->watch_ = "/proc/self/fd/" + std::to_string(s->watch_fd_);
            s->follow_recorded_language();
            session = std::move(s);
            return std::nullopt;
        }
#endif
        const std::filesystem::path path = absolute(*o.watch);
        const FileHandle f = open_regular_for_reading(path);
        std::optional<std::string> bytes = f ? read_all(f.fd(), largest_recording) : std::nullopt;
        if (!bytes) {
            say("nothing to watch: cannot read " + path.string() + ": " +
                (errno == EINVAL ? "not a regular file" : std::strerror(errno)));
            return exit_status::nothing_to_watch;
        }
        if (const std::optional<std::string> problem = not_a_recording(*bytes)) {
            say("nothing to watch in " + path.string() + ": " + *problem);
            return exit_status::nothing_to_watch;
        }
        s->watch_ = path;
        s->follow_recorded_language();
        session = std::move(s);
        return std::nullopt;
    }

    if (o.continue_game) {
        const std::optional<std::filesystem::path> games = kept_games::folder(variables);
        const std::optional<kept_games::Game> game = games ? kept_games::newest_unfinished(*games) : std::nullopt;
        if (!game) {
            say(games
                    ? "there is no unfinished game to continue in " + games->string()
                    : std::string("there is no unfinished game to continue (neither XDG_STATE_HOME nor HOME is set)"));
            return exit_status::nothing_to_continue;
        }
        s->games_ = games;
        s->kept_ = game->path;
        s->recording_.record = game->path;
        s->recording_.replay = game->path;
        s->scoring_ = true;
        s->follow_recorded_language();
        session = std::move(s);
        return std::nullopt;
    }

    const std::optional<std::string> record = o.record ? o.record : variable(variables, "KAVRIN_RECORD");
    const std::optional<std::string> replay = o.replay ? o.replay : variable(variables, "KAVRIN_REPLAY");
    if (record) s->recording_.record = absolute(*record);
    if (replay) s->recording_.replay = absolute(*replay);
    // A recording asked for counts its score, in plain text too; a replay
    // alone is somebody's game seen again, and counts nothing.
    s->scoring_ = record.has_value() || (keeps && !replay);
    if (keeps && !record && !replay) {
        s->games_ = kept_games::folder(variables);
        s->new_game_ = s->games_.has_value();
    }
    s->follow_recorded_language();
    session = std::move(s);
    return std::nullopt;
}

// A game replayed, continued or watched is played in the language it was
// recorded in, whatever the player chose: its texts must be the ones its
// keys and lines answered. Only the recording's first lines are read.
void Session::follow_recorded_language() {
    const std::optional<std::filesystem::path>& from = watch_ ? watch_ : recording_.replay;
    if (!from) return;
    const std::optional<std::string> recorded = recorded_language(*from);
    if (!recorded || *recorded == language_) return;
    say(from->string() + " was recorded in the language \"" + *recorded + "\", and it is played in that language");
    language_ = *recorded;
    recording_.language = *recorded;
}

std::unique_ptr<Frontend> Session::around_game(std::unique_ptr<Frontend> frontend) {
    if (watch_) {
        // Watching records nothing, and a watcher who stops early has not
        // cut the recording short: the replay is not told how the game ended.
        return watching(std::move(frontend), *watch_, pace_, recorder_);
    }
    if (new_game_) {
        std::string error;
        kept_ = kept_games::create(*games_, std::time(nullptr), error);
        if (kept_)
            recording_.record = kept_;
        else
            say("this game is not kept: " + error);
    }
    if (recording_.record || recording_.replay) {
        recording_.transcript_from_last_clear = true;  // plain text too shows only the screen it takes over at
        auto recorder = std::make_unique<RecordReplayFrontend>(std::move(frontend), recording_);
        recorder_ = recorder.get();
        frontend = std::move(recorder);
    }
    return std::make_unique<Keeper>(std::move(frontend), *this);
}

const std::string& Session::language() const { return language_; }

void Session::scored(int days, int ore, int score) {
    const std::optional<std::filesystem::path> file = scores::file(variables_);
    if (!file) return;
    score_ = scores::Score{scores::when(std::time(nullptr)), days, ore, score};
    std::string error;
    if (!scores::add(*file, *score_, error)) {
        say("the score is not kept: " + error);
        return;
    }
    // The place is told in the terminal only; the page ranks the scores itself.
#ifndef __EMSCRIPTEN__
    if (!terminal_) return;
    if (const std::optional<std::vector<scores::Score>> all = scores::read(*file, error))
        place_ = scores::place_line(*all, *score_);
#endif
}

int Session::finish(int status, std::unique_ptr<Frontend> frontend) {
    frontend.reset();  // the recording closed, the terminal as it was
    recorder_ = nullptr;
    if (kept_) {
        if (const std::optional<kept_games::Game> game = kept_games::game_of(*kept_)) {
            struct stat st {};
            std::string error;
            if (new_game_ && lstat(kept_->c_str(), &st) == 0 &&
                static_cast<std::size_t>(st.st_size) <=
                    (recording::header() + recording::language_line(recording_.language)).size()) {
                // Nothing happened in it that could be continued.
                unlink(kept_->c_str());
            } else if (reached_end_ && !kept_games::mark_finished(*game, error)) {
                say("the finished game stays as unfinished: " + error);
            }
        }
    }
    if (games_) kept_games::prune(*games_);
    if (terminal_ && place_) {
        std::fputs(place_->c_str(), stdout);
        std::fflush(stdout);
    }
    return status;
}

}  // namespace kavrin
