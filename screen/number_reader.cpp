#include "screen/number_reader.h"

#include <cstdint>

namespace kavrin {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void NumberReader::hold(std::string line) {
    // An over-long line keeps what fits; the line end always stays, so every
    // number ends within its line.
    if (line.size() > held_capacity - 1) line.resize(held_capacity - 1);
    line += '\n';
    held_ = std::move(line);
    pos_ = 0;
}

std::optional<Int16> NumberReader::read(const std::function<std::string()>& next_line) {
    for (;;) {
        while (!at_end() && is_blank(held_[pos_])) ++pos_;
        if (!at_end()) break;
        hold(next_line());  // only blanks so far: an empty Enter waits for more
    }
    bool negative = false;
    if (held_[pos_] == '+' || held_[pos_] == '-') {
        negative = held_[pos_] == '-';
        ++pos_;
    }
    if (at_end() || !is_digit(held_[pos_])) {
        // Not a number: drop the rest of the line, or the same stray
        // character would answer every prompt that follows.
        pos_ = held_.size();
        return std::nullopt;
    }
    std::uint32_t value = 0;
    bool overflow = false;
    while (!at_end() && is_digit(held_[pos_])) {
        const auto digit = static_cast<std::uint32_t>(held_[pos_] - '0');
        if (value > (UINT32_MAX - digit) / 10u) {
            overflow = true;  // the digit that would carry past 32 bits stays for the next read
            break;
        }
        value = value * 10u + digit;
        ++pos_;
    }
    if (overflow) return Int16(negative ? 0 : -1);
    if (negative) value = 0u - value;
    return Int16(static_cast<int>(value & 0xFFFFu));
}

}  // namespace kavrin
