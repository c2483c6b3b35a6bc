#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/environment.h"
#include "run/kept_games.h"
#include "run/options.h"
#include "run/recording.h"
#include "run/scores.h"
#include "run/verify.h"
#include "run/watch.h"

namespace kavrin {

class Platform;

// What a run takes from outside: the environment, the calendar clock (for
// naming and ordering kept games, and dating scores) and the languages the
// game has texts in.
struct Outside {
    Environment environment = process_environment;
    std::function<std::int64_t()> now;  // the system clock when empty
    std::vector<std::string_view> languages = {"cs"};
    // Where the game's files are, for the run's own screens.
    std::filesystem::path game_folder = ".";
    // The game itself, for what the run learns by replaying a kept game
    // unseen (the day it has come to); without it, that is not told.
    std::function<int(Platform&)> play;
    // What anchor_to_start_folder() dropped, said once the language is known.
    std::vector<std::string> dropped_at_start;
};

// One run of the program as its command line and variables ask: a new game
// (kept in the folder of games, unless in plain text), a game continued, a
// recording watched, or only a list or a text printed. Every decision about
// what is kept, continued and scored is made here.
class Session {
public:
    // Reads the command line and the variables. Called before the game
    // enters a folder of its own, so that relative file names stay where the
    // player meant them. Returns the exit status when the program ends here
    // (--help, --version, --scores, a command line that is not understood,
    // nothing to continue or to watch); else `session` is set. A game to
    // continue is claimed here, before any front end opens, so that no other
    // run can take it.
    static std::optional<int> start(int argc, char** argv, std::unique_ptr<Session>& session, Outside outside = {});

    // The language the game is played in: the player's choice, or the one
    // the continued or watched recording was made in.
    const std::string& language() const { return language_; }

    // The front end to make, by name; empty for the automatic choice.
    const std::string& frontend_name() const { return frontend_name_; }

    // The front end the run brings itself, instead of one from the table:
    // one that shows nothing, to verify a game (--verify). Empty otherwise.
    std::unique_ptr<Frontend> own_frontend() const;

    // What the player's settings ask of the front ends, as the variables the
    // front ends read (KAVRIN_COLORS, KAVRIN_GRAPHICS): for the entry to set
    // where they are not set already, since a variable wins over the file.
    const std::vector<std::pair<std::string, std::string>>& front_end_variables() const { return front_end_variables_; }

    // The front end the game plays on: `frontend`, recorded, replayed,
    // watched or kept as this run asks. `opened` names the front end that
    // actually opened (the table's row; by default the one asked for),
    // which decides whether a new game is kept and whether its place is
    // told. The end of the game reaches the recording through it
    // (Frontend::game_ended).
    std::unique_ptr<Frontend> around_game(std::unique_ptr<Frontend> frontend,
                                          std::function<std::string_view()> opened = {});

    // After the game: the front end is put away (the terminal restored), the
    // folder of games pruned, the game let go, and a terminal game's score
    // and place told. Returns the program's exit status.
    int finish(int status, std::unique_ptr<Frontend> frontend);

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    Session() = default;
    class Keeper;
    friend class Keeper;

    std::int64_t now() const;
    void opened_on(std::string_view frontend);
    void reached_end(int days, int ore, int score);
    void show_scores();
    bool offer_kept_game();
    bool pick_kept_game(std::optional<kept_games::Claimed>& newest);
    void take_kept_game(kept_games::Claimed claimed);
    std::optional<int> day_reached(const std::filesystem::path& path) const;
    bool show_note(const std::string& text);
    void follow_recorded_language(const std::string& recorded, const std::string& from);

    Outside outside_;
    std::string frontend_name_;
    std::vector<std::pair<std::string, std::string>> front_end_variables_;
    std::string language_;
    std::function<std::string_view()> opened_;
    bool terminal_ = false;     // the game played in the terminal front end
    std::string opened_row_;    // the front end that opened
    Frontend* base_ = nullptr;  // ... below the recording, while the game lasts
    bool days_played_ = false;  // a day of the game began
    bool scores_shown_ = false;
    std::string offers_ = "on";  // whether a new game offers a kept one first
    // --continue found nothing to continue: said on the run's screen, and a new game begins.
    std::optional<std::string> nothing_to_continue_;
    std::string nothing_to_continue_line_;  // ... and on standard error, where no screen says it
    bool nothing_to_continue_told_ = false;

    RecordReplayFrontend::Options recording_;
    RecordReplayFrontend* recorder_ = nullptr;

    // A kept game: the folder, and the game this run holds (claimed to be
    // continued, or made once a front end that keeps games has opened).
    std::optional<std::filesystem::path> games_;
    bool new_game_ = false;  // a new game, kept if the front end that opens keeps games
    std::optional<kept_games::Game> kept_;
    FileHandle held_;  // the kept game's lock, held until the run is over
    std::uint64_t empty_size_ = 0;

    bool scores_user_recording_ = false;  // --record: its game's end counts, unless replayed
    bool scores_new_game_ = false;        // a new game in a front end that keeps games, kept or not
    bool reached_end_ = false;
    bool scored_ = false;
    std::optional<std::string> place_;  // the line that tells the score's place
    std::vector<std::string> later_;    // what is said once the front end is put away

    // The day's mine: its date (days since 1970), the words said to the
    // player in their own language, the game's end for its share line.
    std::optional<std::int64_t> daily_;
    std::string words_language_;
    bool plain_ = false;                             // the game played in plain text
    std::optional<std::filesystem::path> recorded_;  // a file the player asked to record into
    int end_days_ = 0;
    int end_score_ = 0;
    void tell_share_line() const;
    std::string link_to_game(std::string_view more = {}) const;
    // Opens what --verify names; the exit status when there is nothing to verify in it.
    std::optional<int> open_to_verify(const std::string& what);

    // Verifying a game: what its replay reached.
    bool verifying_ = false;
    verify::Outcome outcome_;

    bool watching_ = false;
    WatchPace pace_;
    std::string watched_link_;  // a link's recording, held in memory
};

}  // namespace kavrin
