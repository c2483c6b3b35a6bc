#pragma once

#include <filesystem>
#include <memory>

#include "run/recording.h"

namespace kavrin {

// Watching a recorded game at a human pace, in any front end: the game's
// own pauses are kept, each key wait is held for about a second, typed lines
// appear a character at a time, and `speed` divides every one of these
// waits. Esc or q stops watching; other keys are dropped. When the
// recording has nothing more to give, the game ends (with status 0) instead
// of passing to the player, and nothing is ever written.
//
// The recording is replayed by RecordReplayFrontend, as any replay is; this
// stands around it and sets the pace, and a gate below it ends the game
// where a replay would hand it over.
struct WatchPace {
    double speed = 1;
    int key_ms = 1000;       // a key wait
    int character_ms = 120;  // each character of a typed line
};

// `replay` says what is watched: a file (`replay`) or a recording opened
// already (`opened`), and how messages name it; nothing is recorded.
std::unique_ptr<Frontend> watching(std::unique_ptr<Frontend> frontend, RecordReplayFrontend::Options replay,
                                   WatchPace pace, RecordReplayFrontend*& recorder);

}  // namespace kavrin
