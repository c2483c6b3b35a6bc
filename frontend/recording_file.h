#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// A recording holds everything that came into a game from outside, in the
// order the game asked for it: text, one event a line, after a first line
// that names the format and its version:
//
//     kavrin-recording 1
//     key                 a key press
//     line 10 20          a typed line: UTF-8, with \\ and \xHH for the bytes
//                         that are no printable character
//     clock 1767225646    a reading of the clock, seconds since 1970
//     end 0               the game ended by itself, with that exit status
namespace recording {

inline constexpr std::string_view format_name = "kavrin-recording";
inline constexpr int version = 1;

struct Event {
    enum class Kind { key, line, clock, end };
    Kind kind = Kind::key;
    std::string text;         // line: the typed line in code page 852
    std::int64_t number = 0;  // clock: the seconds; end: the exit status
    bool operator==(const Event&) const = default;
};

std::string header();                // the first line, with its line end
std::string format(const Event& e);  // one line, with its line end
// What the game is waiting for, or what the recording has, in a message.
std::string_view describe(Event::Kind kind);

// A recording read back. The events stand up to the first line that is not
// one; `problem` then says what is wrong and where.
struct Parsed {
    struct Read {
        Event event;
        std::size_t file_line = 0;  // 1-based
        std::size_t end = 0;        // offset just after its line end
    };
    std::vector<Read> events;
    std::size_t header_end = 0;
    std::optional<std::string> problem;
    bool foreign = false;  // not a recording of this version at all: leave the file alone
};
Parsed parse(std::string_view file);

}  // namespace recording

}  // namespace kavrin
