#include "random/generator.h"

namespace kavrin {

int Generator::rand() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

Int16 Generator::random(Int16 n) {
    // r * n stays within 32 bits (|r * n| < 2^30), and C++ division truncates
    // toward zero as the game expects.
    const std::int32_t r = rand();
    return Int16(r * n.value() / 32768);
}

}  // namespace kavrin
