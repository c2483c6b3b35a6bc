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
#include "run/recording_file.h"

namespace kavrin {

// ---- Recording and replaying any front end -------------------------------------

// A wait of the game that a recording answers, as a mode that lets a replay
// be watched sees it.
struct ReplayedWait {
    enum class Kind { key, line, pause };
    Kind kind = Kind::key;
    int milliseconds = 0;  // a pause: how long the game pauses when played
};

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
    struct Options {
        std::optional<std::filesystem::path> record;
        std::optional<std::filesystem::path> replay;
        // Where the one-line reports go; standard error in the game.
        std::function<void(const std::string&)> report;
        // How a replay is watched. Empty: it is not, and runs at once. Else
        // called at each wait that the recording answers, with the front end
        // and the screen as it stands; it may show that screen and pause
        // there. False ends the game, as a front end's false would.
        using Watch = std::function<bool(Frontend& frontend, const Screen& screen, const ReplayedWait& wait)>;
        Watch watch = {};
        // The language of the game, which a new recording notes.
        std::string language = "cs";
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
    bool watched(ReplayedWait wait);
    bool ended();
    void say(const std::string& message) const;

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

// The language a recording was made in ("cs" where it names none); nothing
// when the file is no recording that can be read. Reads its first lines
// only, and writes nothing.
std::optional<std::string> recorded_language(const std::filesystem::path& file);

// The files that KAVRIN_RECORD and KAVRIN_REPLAY name, as they stand in
// the environment (anchor_to_start_folder() makes them absolute first).
RecordReplayFrontend::Options record_replay_options();

// The wrapper as the game uses it; without a file to record or replay, the
// front end is used as it is.
std::unique_ptr<Frontend> with_record_replay(std::unique_ptr<Frontend> frontend, RecordReplayFrontend::Options options);

}  // namespace kavrin
