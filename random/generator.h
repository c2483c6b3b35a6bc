#pragma once

#include <cstdint>

#include "base/int16.h"

namespace kavrin {

// The one linear congruential generator that every phase of the game shares.
// It starts from state 1, so the first day's prices are the same in every game.
class Generator {
public:
    // One step; the result is bits 16 to 30 of the new state, 0 to 32767.
    int rand();
    void srand(std::uint16_t seed) { state_ = seed; }
    // One output scaled to n: 0 to n - 1 for n > 0, 0 for n = 0 and n + 1 to 0
    // for n < 0. It always uses up exactly one output.
    Int16 random(Int16 n);
    // Reseeds from a calendar count of whole seconds; only its low 16 bits
    // matter, so two calls within one second restart the same sequence.
    void randomize(std::int64_t seconds) {
        srand(static_cast<std::uint16_t>(static_cast<std::uint64_t>(seconds) & 0xFFFFu));
    }

    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 1;
};

}  // namespace kavrin
