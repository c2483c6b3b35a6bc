// The number reader against the reading rules, written out again here
// plainly: lines held up to 511 bytes with their line end, blanks skipped
// across lines, an optional sign, digits, the low 16 bits, and at a digit
// that would carry past 32 bits -1 (0 after "-") with that digit left over.
// The input is what the player types, lines split at "\n".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/number_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct NoMoreLines {};

class Rules {
public:
    explicit Rules(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    std::optional<int> read() {
        for (;;) {
            while (pos_ < held_.size() && std::string_view(" \t\n\v\f\r").find(held_[pos_]) != std::string_view::npos)
                ++pos_;
            if (pos_ < held_.size()) break;
            held_ = next().substr(0, 511) + "\n";
            pos_ = 0;
        }
        const bool minus = held_[pos_] == '-';
        if (held_[pos_] == '-' || held_[pos_] == '+') ++pos_;
        if (!digit(held_[pos_])) {
            pos_ = held_.size();  // what is not a number costs the rest of its line
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (; digit(held_[pos_]); ++pos_) {
            const std::uint64_t more = value * 10 + static_cast<std::uint64_t>(held_[pos_] - '0');
            if (more > 0xFFFF'FFFFull) return minus ? 0 : -1;
            value = more;
        }
        std::uint64_t bits = (minus ? (0x1'0000'0000ull - value) : value) & 0xFFFF;
        return bits >= 0x8000 ? static_cast<int>(bits) - 0x10000 : static_cast<int>(bits);
    }

    std::string next() {
        if (taken_ == lines_.size()) throw NoMoreLines{};
        return lines_[taken_++];
    }
    std::string held() const { return held_.substr(pos_); }

private:
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    std::string held_;
    std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines{""};
    for (char c : fuzz::bytes(data, size)) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    Rules rules(lines);
    Rules source(lines);  // the reader's own supply of lines
    kavrin::NumberReader reader;
    for (int n = 1;; ++n) {
        std::optional<int> expected;
        bool rules_ended = false;
        try {
            expected = rules.read();
        } catch (const NoMoreLines&) {
            rules_ended = true;
        }
        std::optional<kavrin::Int16> got;
        bool reader_ended = false;
        try {
            got = reader.read([&] { return source.next(); });
        } catch (const NoMoreLines&) {
            reader_ended = true;
        }
        const std::string at = "read " + std::to_string(n);
        fuzz::check(rules_ended == reader_ended, at + ": one waited for a line, the other did not");
        if (reader_ended) break;
        fuzz::check(expected.has_value() == got.has_value(), at + ": a number, or none");
        if (got)
            fuzz::check(got->value() == *expected,
                        at + ": " + std::to_string(got->value()) + " instead of " + std::to_string(*expected));
        fuzz::check(reader.held() == rules.held(), at + ": what is held for the next read");
    }
    return 0;
}
