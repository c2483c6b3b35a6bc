#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/wrappers.h"
#include "run/player_files.h"
#include "run/recording_file.h"

namespace kavrin {

// ---- Recording and replaying any front end -------------------------------------

// Stands between the game and any front end. With a recording to replay, its
// events answer the game's keys, lines and clock readings, and its pauses
// pass at once, until the recording runs out or stops fitting; then the
// front end takes over, on the real clock. While the recording stands in for
// the player the front end is asked for nothing and shown nothing (only the
// console transcript goes on); the screen is shown once, as it stands, when
// the player takes over. With a file to record to, every key, line and clock
// reading is written there as it happens, each line at once, so that a game
// that is killed leaves a good recording. Nothing is read or written before
// the game has started: a start-up that fails leaves both files alone.
//
// Both files are regular files, opened without waiting; anything else is
// refused with a message. The recording is locked while the game lasts: a
// second game that finds it locked says so and plays unrecorded.
//
// Replaying and recording the same file continues the game it holds: the
// quit that ended it is left out, and the game goes on and is recorded from
// where the recording stops. A replay that stops early first keeps the whole
// old file as FILE~1 (or ~2, ... the first free number). Replaying one file
// into another replays all of it, its quit included.
class RecordReplayFrontend final : public ForwardingFrontend {
public:
    // A recording already open and read up to its first event: a kept game
    // the run has claimed (its file, locked, also recorded into when it is
    // `record` too), or a game held in memory (a shared link; no file).
    struct Opened {
        FileHandle file;
        recording::Reader reader;
    };
    struct Options {
        std::optional<std::filesystem::path> record = {};
        std::optional<std::filesystem::path> replay = {};
        // Where the one-line reports go; standard error in the game.
        std::function<void(const std::string&)> report = {};
        // The language of the game, which a new recording notes.
        std::string language = "cs";
        // When the game began, which a new recording of a kept game notes.
        std::optional<std::int64_t> began = {};
        std::string frontend = {};          // ... and the front end it began in
        std::optional<Opened> opened = {};  // what is replayed, when the run has opened it
        // How messages name what is replayed; the replayed file's name when empty.
        std::string replay_name = {};
        // The language the reports are in: the player's.
        std::string message_language = "en";
        // Watched, not played: a replay that stops is where watching ends.
        bool watched = false;
        // Continuing a game, whether the console transcript, too, waits
        // while the recording stands in for the player: the front end then
        // gets what was written since the last clear as the player takes over
        // (or as the game ends in the replay), the screen as it stands, and
        // not the whole game again. Otherwise, and in a replay into another
        // file, the transcript goes on throughout. Not with `watch`, where
        // every screen is seen.
        bool transcript_from_last_clear = false;
    };
    RecordReplayFrontend(std::unique_ptr<Frontend> inner, Options options);
    ~RecordReplayFrontend() override;
    RecordReplayFrontend(const RecordReplayFrontend&) = delete;
    RecordReplayFrontend& operator=(const RecordReplayFrontend&) = delete;

    void game_started() override;
    bool transcript(std::string_view cp852) override;
    bool shows_wait(Wait next) override;
    bool show(const Screen& screen) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override;
    std::int64_t seconds() override;

    // The end goes into the recording only when the game ended by itself,
    // not because a front end call reported that input has ended.
    void game_ended(int status) override;

    // Whether recorded events still stand in for the player.
    bool replaying() const { return replaying_; }

    // Records into `file`, which the run has made (empty) and locked for a
    // kept game: once the front end has opened, before the game starts.
    void record_into(FileHandle file, const std::filesystem::path& path, std::int64_t began, std::string_view frontend);

    // Goes on with the kept game in `opened` instead, replaying and recording
    // it at `path`, which the run has claimed: once the front end has opened,
    // before the game starts.
    void continue_instead(Opened opened, const std::filesystem::path& path);

    // The game ends because the player stopped it above the replay (a
    // watcher's Esc), not by itself: nothing is said of where it stopped.
    void cut_short() { ended_by_frontend_ = true; }

private:
    using Read = recording::Reader::Read;

    Frontend& inner() override { return *inner_; }
    const Frontend& inner() const override { return *inner_; }

    void open_replay();
    void open_record(bool at_start);
    // The `k`-th event still to replay, read ahead as far as needed.
    const Read* peek(std::size_t k);
    // Continuing: whether what is left is only how the game last ended.
    bool at_last_ending();
    // The next event when it is of `kind`; otherwise the replay ends there.
    std::optional<recording::Event> take(recording::Event::Kind kind);
    void stop(recording::Problem why);  // a copy: the reader goes with the replay
    // The replay is over; `early` when some of the file could not be used.
    // The name of the copy kept of the old file, if one was made.
    std::optional<std::filesystem::path> finish_replay(bool early);
    void begin_recording(std::uint64_t keep_bytes);
    void stop_recording();
    void write(const recording::Event& e);
    void record_end(int status);
    bool show_unshown();
    bool holds_transcript() const;
    bool pass_held_transcript();
    bool ended();
    void say(const std::string& message) const;
    std::string replay_name() const;

    std::unique_ptr<Frontend> inner_;
    Options options_;
    bool started_ = false;
    bool ended_by_frontend_ = false;
    const Screen* screen_ = nullptr;  // the screen the game last showed
    bool unshown_ = false;            // ... while the replay kept it from the front end
    std::string held_transcript_;     // ... and what was written since the last clear

    int replay_fd_ = -1;
    std::optional<recording::Reader> reader_;
    std::deque<Read> ahead_;
    bool replaying_ = false;
    bool continuing_ = false;         // both files are one: the game goes on in it
    std::uint64_t replayed_end_ = 0;  // offset after the last event used

    int record_fd_ = -1;
    bool create_at_start_ = false;  // the recording is not there yet
    bool created_ = false;          // ... and this game made it
    bool recording_ = false;
};

// The language a file the player named was recorded in ("cs" where it
// names none); nothing when it is no recording that can be read. Reads its
// first lines only, and writes nothing.
std::optional<std::string> recorded_language(const std::filesystem::path& file);

}  // namespace kavrin
