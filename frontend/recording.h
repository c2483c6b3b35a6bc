#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/recording_file.h"
#include "frontend/wrappers.h"

namespace kavrin {

// ---- Recording and replaying any front end -------------------------------------

// Stands between the game and any front end. With a recording to replay, its
// events answer the game's keys, lines and clock readings, and its pauses
// pass at once, until the recording runs out or stops fitting; then the
// front end takes over, on the real clock. With a file to record to, every
// key, line and clock reading is written there as it happens, each line
// flushed, so that a game that is killed leaves a good recording.
//
// Replaying and recording the same file continues the game it holds: the
// quit that ended it is left out, and the game goes on and is recorded from
// where the recording stops. A replay that stops early keeps the whole old
// file as FILE~ before recording on in FILE.
class RecordReplayFrontend final : public ForwardingFrontend {
public:
    struct Options {
        std::optional<std::filesystem::path> record;
        std::optional<std::filesystem::path> replay;
        // Where the one-line reports go; standard error in the game.
        std::function<void(const std::string&)> report;
    };
    RecordReplayFrontend(std::unique_ptr<Frontend> inner, Options options);
    ~RecordReplayFrontend() override;

    bool transcript(std::string_view cp852) override;
    bool show(const Screen& screen) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override;
    std::int64_t seconds() override;

    // The end goes into the recording only when the game ended by itself,
    // not because a front end call reported that input has ended.
    void game_ended(int status) override;

    // Whether recorded events still stand in for the player.
    bool replaying() const;

private:
    Frontend& inner() override { return *inner_; }
    const Frontend& inner() const override { return *inner_; }

    // The next event when it is of `kind`; otherwise the replay stops there.
    const recording::Event* take(recording::Event::Kind kind);
    void stop(const std::string& why);
    // The replay is over; `early` when some of the file could not be used.
    void finish_replay(bool early);
    void start_recording(std::size_t keep_bytes);
    void write(const recording::Event& e);
    void record_end(int status);
    void say(const std::string& message) const;

    std::unique_ptr<Frontend> inner_;
    Options options_;

    bool replay_open_ = false;
    std::vector<recording::Parsed::Read> events_;
    std::size_t next_ = 0;
    std::optional<std::string> problem_;  // what follows the last good event
    std::string replayed_file_;            // kept for a copy if the replay stops early
    std::size_t replayed_end_ = 0;         // offset after the last event used
    bool same_file_ = false;               // replaying the recording: continuing it
    bool record_after_replay_ = false;

    std::FILE* out_ = nullptr;
    bool ended_by_frontend_ = false;
};

// The files that KAVRIN_RECORD and KAVRIN_REPLAY name, made absolute from
// the current directory: read them before the game enters a folder of its
// own, so that they stay where the player meant them.
RecordReplayFrontend::Options record_replay_options();

// The wrapper as the game uses it; without a file to record or replay, the
// front end is used as it is.
std::unique_ptr<Frontend> with_record_replay(std::unique_ptr<Frontend> frontend, RecordReplayFrontend::Options options);

}  // namespace kavrin
