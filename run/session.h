#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/options.h"
#include "run/player_files.h"
#include "run/recording.h"
#include "run/scores.h"
#include "run/watch.h"

namespace kavrin {

// One run of the program as its command line and variables ask: a new game
// (kept in the folder of games, unless in plain text), a game continued, a
// recording watched, or only a list or a text printed.
class Session {
public:
    // Reads the command line and the variables. Called before the game
    // enters a folder of its own, so that relative file names stay where the
    // player meant them. Returns the exit status when the program ends here
    // (--help, --version, --scores, a command line that is not understood,
    // nothing to continue or to watch); else `session` is set.
    // `languages` are the languages the game has, for --lang and KAVRIN_LANG.
    static std::optional<int> start(int argc, char** argv, std::unique_ptr<Session>& session,
                                    const Variables& variables = process_variable,
                                    std::vector<std::string_view> languages = {"cs"});

    // The language the game is played in: the player's choice, or the one
    // the replayed or watched recording was made in.
    const std::string& language() const;

    // The front end to make, by name; empty for the automatic choice.
    const std::string& frontend_name() const { return frontend_name_; }

    // The front end the game plays on: `frontend`, recorded, replayed,
    // watched or kept as this run asks; the end of the game reaches the
    // recording through it (Frontend::game_ended).
    std::unique_ptr<Frontend> around_game(std::unique_ptr<Frontend> frontend);

    // After the game: the front end is put away (the terminal restored), the
    // kept game's file marked, the folder pruned, and a terminal game's score
    // and place told. Returns the program's exit status.
    int finish(int status, std::unique_ptr<Frontend> frontend);

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    Session() = default;
    class Keeper;
    friend class Keeper;

    void scored(int days, int ore, int score);
    void follow_recorded_language();

    Variables variables_;
    std::string frontend_name_;
    std::string language_;
    bool terminal_ = false;  // the terminal front end was chosen

    RecordReplayFrontend::Options recording_;
    std::optional<std::filesystem::path> games_;  // the folder, when this game is kept there
    bool new_game_ = false;                       // a new file is made in it for this game
    std::optional<std::filesystem::path> kept_;   // this game's file in the folder
    bool scoring_ = false;
    bool reached_end_ = false;
    std::optional<scores::Score> score_;  // added to the scores by this run
    std::optional<std::string> place_;    // and the line that tells its place

    std::optional<std::filesystem::path> watch_;
    WatchPace pace_;
    int watch_fd_ = -1;  // a link's recording, held in memory

    RecordReplayFrontend* recorder_ = nullptr;
};

}  // namespace kavrin
