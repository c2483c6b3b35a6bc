#include "run/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "base/words.h"
#include "run/daily.h"
#include "run/daily_words.h"
#include "run/language.h"
#include "run/settings.h"
#include "run/start_folder.h"
#include "screen/cp852.h"
#include "screen/platform.h"
#ifndef __EMSCRIPTEN__
#include "run/share_link.h"
#endif

#ifndef KAVRIN_PAGE_URL
#define KAVRIN_PAGE_URL ""
#endif

namespace kavrin {

namespace {

void say(const std::string& message) { std::fprintf(stderr, "kavrin: %s\n", message.c_str()); }

std::optional<std::string> variable(const Environment& environment, const char* name) {
    const char* value = environment(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// Why a recording that starts as `reader` started cannot be watched, if it cannot.
std::optional<std::string> not_watchable(recording::Reader& reader, std::string_view language) {
    switch (reader.start()) {
    case recording::Reader::Start::recording:
        if (reader.problem())
            return words(language, "line {1}: {2}",
                         {std::to_string(reader.problem()->file_line), reader.problem()->what});
        return std::nullopt;
    case recording::Reader::Start::empty: return std::string(word(language, "it is empty"));
    case recording::Reader::Start::foreign: break;
    }
    return reader.foreign();
}

}  // namespace

// Stands between the game and the replay and recording: hears which front
// end opened, for keeping a new game, and the score at the game-over
// screens, for the scores and the folder of games.
class Session::Keeper final : public ForwardingFrontend {
public:
    Keeper(std::unique_ptr<Frontend> inner, Session& session) : inner_(std::move(inner)), session_(session) {}

    // The game is over and leaves its screen: a game that reached its end
    // shows the run's screen of the scores before the window or terminal goes.
    void close() override {
        session_.show_scores();
        inner_->close();
    }

    void day_began(int day) override {
        session_.days_played_ = true;
        inner_->day_began(day);
    }

    bool open() override {
        if (!inner_->open()) return false;
        session_.opened_on(session_.opened_ ? session_.opened_() : std::string_view(session_.frontend_name_));
        return true;
    }

    void final_score(int days, int ore, int score) override {
        session_.reached_end(days, ore, score);
        inner_->final_score(days, ore, score);
    }

private:
    Frontend& inner() override { return *inner_; }
    const Frontend& inner() const override { return *inner_; }

    std::unique_ptr<Frontend> inner_;
    Session& session_;
};

Session::~Session() = default;

std::int64_t Session::now() const {
    return outside_.now ? outside_.now() : static_cast<std::int64_t>(std::time(nullptr));
}

std::optional<int> Session::start(int argc, char** argv, std::unique_ptr<Session>& session, Outside outside) {
    const Environment environment = outside.environment;  // outside moves into the session below
    // What is said before the language is chosen is in the one the player
    // is choosing, as far as it is known yet.
    const std::vector<std::string> arguments(argv, argv + argc);
    const std::optional<std::string> asked = language_option(arguments);
    const std::string desktop = desktop_language(environment, outside.languages);
    Settings settings = read_settings(environment, desktop);
    const std::string speak =
        speaking_language(asked ? asked->c_str() : nullptr, environment, outside.languages, settings.language);
    if (speak != desktop && !settings.problems.empty()) settings.problems = read_settings(environment, speak).problems;
    for (const std::string& dropped : outside.dropped_at_start) say(dropped_at_start(dropped, speak));
    const ReadCommandLine read = read_command_line(arguments, speak);
    if (read.error) {
        std::fprintf(stderr, "%s\n", see_help(*read.error, speak).c_str());
        return exit_status::usage;
    }
    const CommandLine& o = read.options;
    for (const std::string& problem : settings.problems) say(problem);
    std::string language_error;
    const std::optional<std::string> language = choose_language(o.lang ? o.lang->c_str() : nullptr, environment,
                                                                outside.languages, language_error, settings.language);
    if (!language) {
        say(language_error);
        return exit_status::usage;
    }
    const std::string& l = *language;
#ifndef __EMSCRIPTEN__  // the browser's command line is the page's, without these
    if (o.help || o.version) {
        const std::string text = o.help ? usage_text(l) : version_text(l);
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (o.scores) {
        const std::optional<std::filesystem::path> file = scores::file(environment);
        std::string error;
        const std::optional<std::vector<scores::Score>> all =
            file ? scores::read(*file, error, l) : std::vector<scores::Score>{};
        if (!all) {
            say(words(l, "cannot read the scores: {1}", {error}));
            return exit_status::no_scores_file;
        }
        std::fputs(scores::table(*all, l).c_str(), stdout);
        const std::string mines = daily::scores_table(l, *all);
        if (!mines.empty()) std::fputs(("\n" + mines).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (o.games || o.forget) {
        const std::optional<std::filesystem::path> games = kept_games::folder(environment);
        const std::int64_t now = outside.now ? outside.now() : static_cast<std::int64_t>(std::time(nullptr));
        if (o.forget) {
            std::string why;
            std::optional<kept_games::Claimed> claimed =
                games ? kept_games::claim(*games, *o.forget, now, why, l) : std::nullopt;
            if (!claimed) {
                say(games ? why
                          : std::string(word(l, "there are no kept games: neither XDG_STATE_HOME nor HOME "
                                                "names a folder to keep games in")));
                return exit_status::nothing_to_continue;
            }
            // Held, so that nobody begins it as it goes.
            if (::unlink(claimed->game.path.c_str()) != 0) {
                say(words(l, "cannot forget {1}: {2}", {claimed->game.path.string(), error_words(l, errno)}));
                return 1;
            }
            std::fputs(words(l, "The game {1} is forgotten.\n", {claimed->game.stem}).c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        const std::vector<kept_games::Game> unfinished =
            games ? kept_games::unfinished(*games, now) : std::vector<kept_games::Game>{};
        std::string out;
        if (unfinished.empty()) out = word(l, "No unfinished game is kept.\n");
        for (std::size_t k = 0; k < unfinished.size(); ++k) {
            const kept_games::Game& g = unfinished[k];
            const std::string begun = scores::when(static_cast<std::time_t>(g.began));
            out += words(l, "{1}. begun {2}, {3}: {4}\n",
                         {std::to_string(k + 1), scores::when_for_reading(begun, l),
                          g.frontend.empty() ? std::string(word(l, "front end unknown")) : g.frontend, g.stem});
        }
        if (!unfinished.empty())
            out += word(l, "kavrin --continue=N continues game N, kavrin --forget=N forgets it.\n");
        std::fputs(out.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
#endif

    std::unique_ptr<Session> s(new Session());
    s->outside_ = std::move(outside);
    s->language_ = *language;
    s->recording_.language = *language;
    s->recording_.message_language = *language;
    s->offers_ = environment_value("KAVRIN_OFFER", environment);
    if (s->offers_.empty()) s->offers_ = settings.offer.value_or("on");
    s->frontend_name_ =
        o.frontend ? *o.frontend : variable(environment, "KAVRIN_FRONTEND").value_or(settings.frontend.value_or(""));
    if (settings.colours) s->front_end_variables_.emplace_back("KAVRIN_COLORS", *settings.colours);
    if (settings.graphics) s->front_end_variables_.emplace_back("KAVRIN_GRAPHICS", *settings.graphics);
    if (settings.cue) s->front_end_variables_.emplace_back("KAVRIN_CUE", *settings.cue);
    s->words_language_ = *language;

    if (o.verify) {
        if (const std::optional<int> done = s->open_to_verify(*o.verify)) return done;
        session = std::move(s);
        return std::nullopt;
    }

    if (o.watch) {
        s->watching_ = true;
        s->pace_.speed = o.speed.value_or(1);
#ifndef __EMSCRIPTEN__
        if (share_link::is_link(*o.watch)) {
            share_link::Opened link = share_link::open(*o.watch, l);
            if (!link.recording) {
                say(words(l, "nothing to watch: {1}", {link.problem}));
                return exit_status::nothing_to_watch;
            }
            // The game stays in memory: watching writes nothing anywhere.
            s->watched_link_ = std::move(*link.recording);
            recording::Reader reader(recording::Reader::from_bytes(s->watched_link_), l);
            if (const std::optional<std::string> problem = not_watchable(reader, l)) {
                say(words(l, "nothing to watch: the link holds no game: {1}", {*problem}));
                return exit_status::nothing_to_watch;
            }
            s->follow_recorded_language(reader.language(), std::string(word(l, "the linked game")));
            s->recording_.opened = RecordReplayFrontend::Opened{FileHandle(), std::move(reader)};
            s->recording_.replay_name = word(l, "the linked game");
            session = std::move(s);
            return std::nullopt;
        }
#endif
        const std::optional<std::filesystem::path> path = from_start_folder(*o.watch);
        FileHandle f = path ? open_regular(*path, O_RDONLY, Links::follow) : FileHandle();
        if (!f) {
            say(words(l, "nothing to watch: cannot read {1}: {2}",
                      {path ? path->string() : *o.watch,
                       path ? why_not_opened(*path, errno, l)
                            : std::string(word(l, "the folder it was named from is gone"))}));
            return exit_status::nothing_to_watch;
        }
        recording::Reader reader(recording::Reader::from_file(f.fd()), l);
        if (const std::optional<std::string> problem = not_watchable(reader, l)) {
            say(words(l, "nothing to watch in {1}: {2}", {path->string(), *problem}));
            return exit_status::nothing_to_watch;
        }
        s->follow_recorded_language(reader.language(), path->string());
        s->recording_.opened = RecordReplayFrontend::Opened{std::move(f), std::move(reader)};
        s->recording_.replay_name = path->string();
        session = std::move(s);
        return std::nullopt;
    }

    if (o.continue_game) {
        const std::optional<std::filesystem::path> games = kept_games::folder(environment);
        std::vector<std::string> notes;
        std::string why;
        std::optional<kept_games::Claimed> claimed =
            !games    ? std::nullopt
            : o.which ? kept_games::claim(*games, *o.which, s->now(), why, l)
                      : kept_games::claim_newest_unfinished(*games, s->now(), notes, l);
        for (const std::string& note : notes) say(note);
        if (!claimed && o.which && games) {
            say(why);
            return exit_status::nothing_to_continue;
        }
        if (!claimed) {
            const std::string none =
                games ? words(l, "there is no unfinished game to continue in {1} (or every one is being played)",
                              {games->string()})
                      : std::string(word(l, "there is no unfinished game to continue: neither XDG_STATE_HOME nor "
                                            "HOME names a folder to keep games in"));
            // Asked for in the window or the terminal (as the desktop's
            // action asks), where no standard error is seen: the run's
            // screen says so, and a new game begins.
            if (s->frontend_name_ == "window" || s->frontend_name_ == "terminal") {
                s->nothing_to_continue_ = word(l, "There is no unfinished game to continue (or every one is being "
                                                  "played).\nA new game begins.");
                s->nothing_to_continue_line_ = none;
                s->games_ = games;
                s->new_game_ = true;
                session = std::move(s);
                return std::nullopt;
            }
            say(none);
            return exit_status::nothing_to_continue;
        }
        s->games_ = games;
        s->kept_ = claimed->game;
        s->held_ = FileHandle(::dup(claimed->file.fd()));  // the lock stays while the run lasts
        s->recording_.record = claimed->game.path;
        s->recording_.replay = claimed->game.path;
        s->follow_recorded_language(claimed->language, claimed->game.path.string());
        s->daily_ = claimed->reader->daily();  // a day's mine stays the mine of its own date
        s->recording_.daily = s->daily_;
        s->recording_.opened = RecordReplayFrontend::Opened{std::move(claimed->file), std::move(*claimed->reader)};
        session = std::move(s);
        return std::nullopt;
    }

    const std::optional<std::string> record = o.record ? o.record : variable(environment, "KAVRIN_RECORD");
    const std::optional<std::string> replay = o.replay ? o.replay : variable(environment, "KAVRIN_REPLAY");
    for (const std::optional<std::string>& name : {record, replay})
        if (name && !from_start_folder(*name)) {
            say(words(l, "cannot use {1}: the folder it is named from is gone", {*name}));
            return exit_status::usage;
        }
    if (o.daily && replay) {  // --replay itself is refused with the command line
        std::fprintf(stderr, "%s\n", see_help(words(l, "--daily and KAVRIN_REPLAY do not go together"), l).c_str());
        return exit_status::usage;
    }
    if (record) s->recording_.record = from_start_folder(*record);
    if (replay) s->recording_.replay = from_start_folder(*replay);
    // A recording asked for counts its score, in plain text too; a replay
    // alone is somebody's game seen again, and counts nothing.
    s->scores_user_recording_ = record.has_value();
    if (!record && !replay) {
        s->games_ = kept_games::folder(environment);
        s->new_game_ = true;
    }
    if (replay)
        if (const std::optional<std::string> recorded = recorded_language(*s->recording_.replay))
            s->follow_recorded_language(*recorded, s->recording_.replay->string());
    // A day's mine replayed goes on as that mine, and its recording says so.
    if (replay) s->daily_ = daily::recorded_date(*s->recording_.replay);
    if (o.daily) {
        s->daily_ = daily::date_of(s->now());
        if (!s->daily_) {
            say(daily::say(s->words_language_, daily::Word::daily_no_date));
            return 1;
        }
    }
    s->recording_.daily = s->daily_;
    s->recorded_ = s->recording_.record;
    session = std::move(s);
    return std::nullopt;
}

// A game replayed, continued or watched is played in the language it was
// recorded in, whatever the player chose: its texts must be the ones its
// keys and lines answered.
void Session::follow_recorded_language(const std::string& recorded, const std::string& from) {
    if (recorded == language_) return;
    const bool known =
        std::find(outside_.languages.begin(), outside_.languages.end(), recorded) != outside_.languages.end();
    if (!known) {
        say(words(language_,
                  "{1} was recorded in the language \"{2}\", which this version does not have; it is played in "
                  "\"{3}\"",
                  {from, recorded, language_}));
        return;
    }
    // Said in the player's language: they may not read the one it is played in.
    say(words(language_, "{1} was recorded in the language \"{2}\", and it is played in that language",
              {from, recorded}));
    language_ = recorded;
    recording_.language = recorded;
}

std::unique_ptr<Frontend> Session::around_game(std::unique_ptr<Frontend> frontend,
                                               std::function<std::string_view()> opened) {
    opened_ = std::move(opened);
    base_ = frontend.get();
    if (watching_) {
        // Watching records nothing, and a watcher who stops early has not
        // cut the recording short: the replay is not told how the game ended.
        return watching(std::move(frontend), std::move(recording_), pace_, recorder_);
    }
    if (verifying_) {
        recording_.report = [](const std::string&) {};  // the check tells what the replay met
        return verify::checking(std::make_unique<RecordReplayFrontend>(std::move(frontend), std::move(recording_)),
                                outcome_);
    }
    if (daily_) frontend = std::make_unique<daily::Clock>(std::move(frontend), *daily_);
    if (recording_.record || recording_.replay || recording_.opened || new_game_) {
        recording_.transcript_from_last_clear = true;  // plain text too shows only the screen it takes over at
        auto recorder = std::make_unique<RecordReplayFrontend>(std::move(frontend), std::move(recording_));
        recorder_ = recorder.get();
        frontend = std::move(recorder);
    }
    return std::make_unique<Keeper>(std::move(frontend), *this);
}

// The front end has opened: a new game is kept from here on, unless it
// plays in plain text, which is for scripts and pipes and keeps only what
// it is asked to; a day's mine, which is played to be shown, is kept there too.
void Session::opened_on(std::string_view frontend) {
    terminal_ = frontend == "terminal";
    opened_row_ = frontend;
    plain_ = frontend == "plain";
    if (nothing_to_continue_ && !((frontend == "window" || frontend == "terminal") && show_note(*nothing_to_continue_)))
        say(nothing_to_continue_line_);
    nothing_to_continue_told_ = true;
    if (!new_game_ || (plain_ && !daily_)) return;
    scores_new_game_ = true;
    if (!games_) {
        later_.push_back(
            std::string(word(language_, "this game is not kept: neither XDG_STATE_HOME nor HOME names a folder to keep "
                                        "games in")));
        return;
    }
    // The day's mine was asked for by name: no other game is offered in its
    // place, and no other game is given its clock.
    if ((frontend == "window" || frontend == "terminal") && !daily_ && !nothing_to_continue_ && offer_kept_game())
        return;
    std::string error;
    const std::int64_t began = now();
    std::optional<kept_games::Claimed> made = kept_games::create(*games_, began, error, language_);
    if (!made) {
        say(words(language_, "this game is not kept: {1}", {error}));
        return;
    }
    held_ = FileHandle(::dup(made->file.fd()));
    kept_ = made->game;
    empty_size_ = (recording::header() + recording::began_line(began) + recording::frontend_line(frontend) +
                   recording::language_line(language_) + recording::daily_line(daily_))
                      .size();
    recorder_->record_into(std::move(made->file), made->game.path, began, frontend);
}

// The game-over screens: the score counts once for each game. A kept game
// counts when its end is reached, played or inside the replay of a game
// that stopped there; its line, named by the game's finished file, is added
// before the file takes that name, so that a run cut off between the two
// adds nothing twice when the game is continued. A game recorded where the
// player asked counts when it is played to its end, not when replayed.
void Session::reached_end(int days, int ore, int score) {
    reached_end_ = true;
    if (scored_) return;
    end_days_ = days;
    end_score_ = score;
    const bool replayed = recorder_ != nullptr && recorder_->replaying();
    if (!kept_ && !((scores_user_recording_ || scores_new_game_) && !replayed)) return;
    scored_ = true;
    const std::optional<std::filesystem::path> file = scores::file(outside_.environment);
    scores::Score s{scores::when(static_cast<std::time_t>(now())),
                    days,
                    ore,
                    score,
                    kept_ ? kept_->finished_path().filename().string() : std::string(),
                    daily_ ? daily::date_text(*daily_) : std::string()};
    std::string error;
    const scores::Added added = file ? scores::add(*file, s, error, language_) : scores::Added::failed;
    if (!file) error = word(language_, "neither XDG_DATA_HOME nor HOME names a folder to keep it in");
    switch (added) {
    case scores::Added::added:
    case scores::Added::already: break;
    case scores::Added::pending:
        later_.push_back(words(language_,
                               "the scores file {1} is held by another program; this score is added when the next "
                               "game ends",
                               {file->string()}));
        break;
    case scores::Added::failed: later_.push_back(words(language_, "the score is not kept: {1}", {error})); break;
    }
    if (kept_ && !kept_games::mark_finished(*kept_, error, language_))
        later_.push_back(words(language_, "the finished game stays as unfinished: {1}", {error}));
#ifndef __EMSCRIPTEN__  // the page ranks the scores itself
    if (added == scores::Added::added || added == scores::Added::already)
        if (const std::optional<std::vector<scores::Score>> all = scores::read(*file, error, language_))
            place_ = scores::place_line(*all, s, language_);
#endif
}

namespace {

// The front end the game played on, open still, for a screen of the run's
// own: it opens nothing and closes nothing, and nothing of it is recorded.
class StillOpen final : public ForwardingFrontend {
public:
    explicit StillOpen(Frontend& inner) : inner_(inner) {}
    bool open() override { return true; }
    void close() override {}
    void game_started() override {}
    void final_score(int, int, int) override {}
    void day_began(int) override {}
    void game_ended(int) override {}

private:
    Frontend& inner() override { return inner_; }
    const Frontend& inner() const override { return inner_; }
    Frontend& inner_;
};

// A screen of the run's own on the front end that is open still: `text`, a
// line a row from `first_row`, then `wait` (for a key, a number). False when
// it cannot be shown, or the front end went meanwhile (a window closed: then
// `*gone`, where given, is true).
bool run_screen(Frontend& base, const std::filesystem::path& folder, const std::string& language, std::string_view text,
                int first_row, const std::function<void(Platform&)>& wait, bool* gone = nullptr) {
    StillOpen screen(base);
    Platform io(screen, folder, language);
    try {
        int driver = 0;
        int mode = 0;
        io.initgraph(driver, mode);
        if (io.graphresult() != 0) return false;
        io.cleardevice();
        io.textcolor(7);
        for (std::size_t at = 0, row = static_cast<std::size_t>(first_row); at < text.size() && row <= 25; ++row) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            io.gotoxy(3, static_cast<int>(row));
            io.printf("%s", {utf8_to_cp852(text.substr(at, end - at))});
            at = end + 1;
        }
        wait(io);
        io.closegraph();
        return true;
    } catch (const ProgramExit&) {
        if (gone != nullptr) *gone = true;
        return false;
    }
}

}  // namespace

// Before a new game in the window or the terminal, where an unfinished game
// is kept (the newest that nobody plays, in this game's language): a screen
// of the run offers to go on with it, to pick another kept game, or to begin
// a new one. True when the player takes a kept game; it then goes on where
// it was, as --continue would. True too when the window is closed on it: no
// new game is begun, to be removed again as the run ends.
bool Session::offer_kept_game() {
    if (offers_ == "off" || base_ == nullptr || recorder_ == nullptr) return false;
    std::vector<std::string> notes;
    std::optional<kept_games::Claimed> claimed = kept_games::claim_newest_unfinished(*games_, now(), notes, language_);
    if (!claimed || claimed->language != language_) return false;
    const std::size_t others = claimed->others;
    const kept_games::Game& g = claimed->game;
    const std::string begun = scores::when_for_reading(scores::when(static_cast<std::time_t>(g.began)), language_);
    const std::string where = g.frontend.empty() ? "" : ", " + g.frontend;
    const std::optional<int> day = day_reached(g.path);
    std::string text = (day ? words(language_, "An unfinished game is kept: day {1}, begun {2}{3}.",
                                    {std::to_string(*day), begun, where})
                            : words(language_, "An unfinished game is kept, begun {1}{2}.", {begun, where})) +
                       "\n\n" + words(language_, "  1  go on with it\n  2  a new game") + "\n";
    if (others > 0) text += words(language_, "  3  another kept game ({1} more)", {std::to_string(others)}) + "\n";
    text += "\n" + std::string(others > 0 ? word(language_, "Your choice (1, 2 or 3, then Enter): ")
                                          : word(language_, "Your choice (1 or 2, then Enter): "));
    Int16 choice = 2;
    // A window closed or a terminal gone meanwhile is heard by the game at its first wait.
    bool gone = false;
    if (!run_screen(
            *base_, outside_.game_folder, language_, text, 3, [&](Platform& io) { io.scanf(choice); }, &gone))
        return gone;
    if (choice.value() == 3 && others > 0) return pick_kept_game(claimed);
    if (choice.value() != 1) return false;
    take_kept_game(std::move(*claimed));
    return true;
}

// The kept games listed on a screen of the run, with the day each has come
// to, when it began and where; a number takes one, 0 (or anything else) a
// new game. `newest` is the one the offer holds: let go once another is
// taken.
bool Session::pick_kept_game(std::optional<kept_games::Claimed>& newest) {
    constexpr std::size_t most = 9;
    struct Row {
        kept_games::Game game;
        std::optional<int> day;
    };
    std::vector<Row> rows;
    std::size_t left_out = 0;
    for (kept_games::Game& g : kept_games::unfinished(*games_, now())) {
        if (g.stem == newest->game.stem) continue;  // the offer's own, which the screen before named
        if (rows.size() == most) {
            ++left_out;
            continue;
        }
        const std::optional<int> day = day_reached(g.path);
        rows.push_back({std::move(g), day});
    }
    std::string problem;
    for (;;) {
        std::string text = std::string(word(language_, "The other unfinished games:")) + "\n\n";
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const Row& r = rows[k];
            const std::string begun =
                scores::when_for_reading(scores::when(static_cast<std::time_t>(r.game.began)), language_);
            const std::string where =
                r.game.frontend.empty() ? std::string(word(language_, "front end unknown")) : r.game.frontend;
            text += "  " + std::to_string(k + 1) + "  " +
                    (r.day ? words(language_, "day {1}, begun {2}, {3}", {std::to_string(*r.day), begun, where})
                           : words(language_, "begun {1}, {2}", {begun, where})) +
                    "\n";
        }
        if (left_out > 0)
            text += words(language_, "  ... and {1} more (kavrin --games lists them all)", {std::to_string(left_out)}) +
                    "\n";
        text += "\n" + std::string(word(language_, "  0  a new game")) + "\n\n";
        if (!problem.empty()) text += problem + "\n";
        text += word(language_, "Which game (its number, then Enter): ");
        Int16 choice = 0;
        bool gone = false;
        if (!run_screen(
                *base_, outside_.game_folder, language_, text, 2, [&](Platform& io) { io.scanf(choice); }, &gone))
            return gone;
        const int n = choice.value();
        if (n < 1 || static_cast<std::size_t>(n) > rows.size()) return false;
        std::string why;
        std::optional<kept_games::Claimed> picked =
            kept_games::claim(*games_, rows[static_cast<std::size_t>(n) - 1].game.stem, now(), why, language_);
        if (picked && picked->language != language_)
            why = words(language_, "that game is in another language: kavrin --continue={1}", {picked->game.stem});
        else if (picked) {
            newest.reset();  // let go, for another run to take
            take_kept_game(std::move(*picked));
            return true;
        }
        problem = why;
    }
}

// The kept game the player took on the run's screen goes on instead of a
// new one.
void Session::take_kept_game(kept_games::Claimed claimed) {
    kept_ = claimed.game;
    held_ = FileHandle(::dup(claimed.file.fd()));
    new_game_ = false;
    scores_new_game_ = false;
    recorder_->continue_instead(RecordReplayFrontend::Opened{std::move(claimed.file), std::move(*claimed.reader)},
                                claimed.game.path);
}

// The day a kept game has come to: its recording replayed through the rules
// with nothing shown, as --verify does. Nothing when the run was not handed
// the game, or the file cannot be read as a recording.
std::optional<int> Session::day_reached(const std::filesystem::path& path) const {
    if (!outside_.play) return std::nullopt;
    const FileHandle f = open_regular(path, O_RDONLY, Links::refuse);
    if (!f) return std::nullopt;
    recording::Reader reader(recording::Reader::from_file(f.fd()), language_);
    if (reader.start() != recording::Reader::Start::recording || reader.problem()) return std::nullopt;
    std::string language(reader.language());
    if (std::find(outside_.languages.begin(), outside_.languages.end(), language) == outside_.languages.end())
        language = language_;
    RecordReplayFrontend::Options options;
    options.report = [](const std::string&) {};
    options.language = language;
    options.message_language = language_;
    options.opened = RecordReplayFrontend::Opened{FileHandle(), std::move(reader)};
    verify::Outcome outcome;
    std::unique_ptr<Frontend> check =
        verify::checking(std::make_unique<RecordReplayFrontend>(verify::silent(), std::move(options)), outcome);
    Platform io(*check, outside_.game_folder, language);
    check->game_ended(outside_.play(io));
    if (outcome.day <= 0) return std::nullopt;
    return outcome.day;
}

// A note of the run's own on its screen, until a key. False when it cannot
// be shown.
bool Session::show_note(const std::string& text) {
    if (base_ == nullptr) return false;
    return run_screen(*base_, outside_.game_folder, language_,
                      text + "\n\n" + std::string(word(language_, "Press a key.")), 3,
                      [](Platform& io) { io.getch(); });
}

// After the game-over screens, in the window and the terminal: the score,
// its place and the ten best, until a key. A day's mine adds the line to
// share it with: the window offers to put it, with the game's link, on the
// clipboard; the terminal prints it, link and all, once it is put away. The
// game's own screens are as they always were; this one is the run's, after
// them.
void Session::show_scores() {
    if (scores_shown_ || !place_ || (opened_row_ != "window" && opened_row_ != "terminal") || base_ == nullptr) return;
    scores_shown_ = true;
    const std::optional<std::filesystem::path> file = scores::file(outside_.environment);
    std::string error;
    const std::optional<std::vector<scores::Score>> all = file ? scores::read(*file, error, language_) : std::nullopt;
    if (!all) return;
    const std::string text = *place_ + "\n" + scores::table(*all, language_) + "\n";
    const std::string press = std::string(word(language_, "Press a key to end.")) + "\n";
    const auto until_a_key = [](Platform& io) { io.getch(); };
    if (!daily_) {
        run_screen(*base_, outside_.game_folder, language_, text + press, 2, until_a_key);
        return;
    }
    const std::string line = daily::share_line(language_, *daily_, end_days_, end_score_, "");
    if (opened_row_ == "terminal") {
        run_screen(*base_, outside_.game_folder, language_,
                   text + line + daily::say(language_, daily::Word::share_printed) + "\n\n" + press, 2, until_a_key);
        return;
    }
    Int16 choice = 2;
    if (!run_screen(*base_, outside_.game_folder, language_,
                    text + line + "\n" + daily::say(language_, daily::Word::share_choices) + "\n\n" +
                        std::string(word(language_, "Your choice (1 or 2, then Enter): ")),
                    2, [&](Platform& io) { io.scanf(choice); }) ||
        choice.value() != 1)
        return;
    // The game's end is written once its screen has closed; the link holds
    // it already, as the one told when the run is over does.
    std::string shared = daily::share_line(language_, *daily_, end_days_, end_score_,
                                           link_to_game(recording::format({recording::Event::Kind::end, {}, 0})));
    shared.pop_back();
    const bool copied = base_->copy_to_clipboard(shared);
    run_screen(*base_, outside_.game_folder, language_,
               line + "\n" + daily::say(language_, copied ? daily::Word::share_copied : daily::Word::share_not_copied) +
                   "\n\n" + press,
               2, until_a_key);
}

int Session::finish(int status, std::unique_ptr<Frontend> frontend) {
    frontend.reset();  // the recording closed, the terminal as it was
    recorder_ = nullptr;
    base_ = nullptr;
    if (verifying_) {
        const verify::Told told = verify::tell(words_language_, outcome_);
#ifdef __EMSCRIPTEN__  // the page asks what the check found
        verify::remember_for_page({outcome_, told.status, verify::summary(words_language_, outcome_)});
#endif
        std::fputs(told.text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? told.status : 1;
    }
    if (kept_ && new_game_ && held_) {
        struct stat st {};
        // Nothing happened in it that could be continued.
        // Nothing happened in it that could be continued: closed or quit
        // before its first day.
        if (!reached_end_ &&
            (!days_played_ || (fstat(held_.fd(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= empty_size_)))
            unlink(kept_->path.c_str());
    }
    // Only a game that reached its end adds a finished one; a run that added
    // none leaves the folder unread.
    if (games_ && kept_ && kept_->finished) kept_games::prune(*games_, now(), kept_games::kept_finished, kept_->path);
    // The folder changed by this run, or by another, the next start need not list.
    if (games_ && kept_) kept_games::refresh_index(*games_, now());
    held_ = FileHandle();  // the game is let go
    // No front end opened to say it on (the window could not start).
    if (nothing_to_continue_ && !nothing_to_continue_told_) say(nothing_to_continue_line_);
    for (const std::string& message : later_) say(message);
    if (terminal_ && place_) {
        std::fputs(place_->c_str(), stdout);
        std::fflush(stdout);
    }
#ifndef __EMSCRIPTEN__  // the page shows its own
    if (daily_ && scored_) tell_share_line();
#endif
    return status;
}

}  // namespace kavrin

namespace kavrin {

std::unique_ptr<Frontend> Session::own_frontend() const { return verifying_ ? verify::silent() : nullptr; }

// --verify: the recording or link opened as watching opens it, and no longer
// than watching takes; the game is replayed in its own language, and the
// check speaks the player's.
std::optional<int> Session::open_to_verify(const std::string& what) {
    verifying_ = true;
    const auto refuse = [&](const std::string& name, const std::string& why) {
        const std::string line = daily::say(words_language_, daily::Word::cannot_verify, {name, why});
#ifdef __EMSCRIPTEN__
        verify::remember_for_page({std::nullopt, exit_status::nothing_to_watch, line});
#endif
        say(line);
        return exit_status::nothing_to_watch;
    };
    const auto opened = [&](FileHandle file, recording::Reader reader, const std::string& name) {
        if (const std::optional<std::string> problem = not_watchable(reader, words_language_))
            return std::optional<int>(refuse(name, *problem));
        outcome_.daily = reader.daily();
        if (std::find(outside_.languages.begin(), outside_.languages.end(), reader.language()) !=
            outside_.languages.end())
            language_ = reader.language();
        recording_.language = language_;
        recording_.opened = RecordReplayFrontend::Opened{std::move(file), std::move(reader)};
        recording_.replay_name = name;
        return std::optional<int>();
    };
#ifndef __EMSCRIPTEN__
    if (share_link::is_link(what)) {
        const std::string name = daily::say(words_language_, daily::Word::the_link);
        share_link::Opened link = share_link::open(what, words_language_);
        if (!link.recording) return refuse(name, link.problem);
        watched_link_ = std::move(*link.recording);
        return opened(FileHandle(), recording::Reader(recording::Reader::from_bytes(watched_link_), words_language_),
                      name);
    }
#endif
    const std::optional<std::filesystem::path> path = from_start_folder(what);
    FileHandle f = path ? open_regular(*path, O_RDONLY, Links::follow) : FileHandle();
    if (!f)
        return refuse(path ? path->string() : what,
                      path ? why_not_opened(*path, errno, words_language_)
                           : std::string(word(words_language_, "the folder it was named from is gone")));
    struct stat st {};
    if (fstat(f.fd(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > recording::largest_recording)
        return refuse(path->string(), daily::say(words_language_, daily::Word::too_long));
    const int fd = f.fd();
    return opened(std::move(f), recording::Reader(recording::Reader::from_file(fd), words_language_), path->string());
}

// The link to the page that holds the game as it was recorded (kept, or
// where the player asked), with `more` after what its file holds so far; ""
// where there is none (the page shares its games itself).
std::string Session::link_to_game(std::string_view more) const {
#ifndef __EMSCRIPTEN__
    const std::optional<std::filesystem::path> file = kept_ ? std::optional(kept_->path) : recorded_;
    const FileHandle f = file ? open_regular(*file, O_RDONLY, Links::follow) : FileHandle();
    if (const std::optional<std::string> bytes = f ? read_all(f.fd(), recording::largest_recording) : std::nullopt)
        return KAVRIN_PAGE_URL + share_link::fragment(*bytes + std::string(more));
#else
    (void)more;
#endif
    return {};
}

// The line to paste anywhere after a finished day's mine: the whole game in
// a link to the page, from the file it was recorded into.
void Session::tell_share_line() const {
    const std::string line = daily::share_line(words_language_, *daily_, end_days_, end_score_, link_to_game());
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace kavrin
