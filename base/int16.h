#pragma once

#include <compare>
#include <cstdint>

namespace kavrin {

// Every quantity of the game is a 16-bit two's-complement integer. Sums,
// differences and products keep their low 16 bits, so the game's money and
// counts wrap exactly as the player knows them; the arithmetic is done in
// wider unsigned types so that C++ never sees a signed overflow.
class Int16 {
public:
    constexpr Int16() = default;
    constexpr Int16(int v) : v_(wrap(v)) {}  // NOLINT: literals read like the game's own numbers

    static constexpr std::int16_t wrap(std::int64_t v) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu));
    }

    constexpr int value() const { return v_; }

    friend constexpr Int16 operator+(Int16 a, Int16 b) { return Int16(a.v_ + b.v_); }
    friend constexpr Int16 operator-(Int16 a, Int16 b) { return Int16(a.v_ - b.v_); }
    friend constexpr Int16 operator*(Int16 a, Int16 b) { return Int16(a.v_ * b.v_); }
    // Quotients truncate toward zero. A zero divisor gives 0 instead of a
    // crash, and -32768 / -1 wraps back to -32768 like any other result.
    friend constexpr Int16 operator/(Int16 a, Int16 b) {
        if (b.v_ == 0) return Int16(0);
        return Int16(a.v_ / b.v_);
    }
    constexpr Int16 operator-() const { return Int16(-v_); }

    constexpr Int16& operator+=(Int16 b) { return *this = *this + b; }
    constexpr Int16& operator-=(Int16 b) { return *this = *this - b; }

    friend constexpr bool operator==(Int16, Int16) = default;
    friend constexpr auto operator<=>(Int16, Int16) = default;

private:
    std::int16_t v_ = 0;
};

}  // namespace kavrin
