#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// A recording holds everything that came into a game from outside, in the
// order the game asked for it: text, one event a line, after a first line
// that names the format and its version:
//
//     kavrin-recording 1
//     began 1767225646    when a kept game began, seconds since 1970: only
//                         here, after the first line, and only in kept games
//     frontend window     the front end a kept game began in: the same
//     language en         the language of the game, when it is not Czech:
//                         only here, after the first line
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

std::string header();  // the first line, with its line end
// The line that says when a kept game began, with its line end.
std::string began_line(std::int64_t seconds);
// The line that names the front end a kept game began in, with its line end.
std::string frontend_line(std::string_view frontend);
// The line that names the game's language, with its line end; none for Czech,
// so that a Czech recording reads as it always has.
std::string language_line(std::string_view language);
std::string format(const Event& e);  // one line, with its line end; a typed line cut to what the game holds
// What the game is waiting for, or what the recording has, in a message in `language`.
std::string_view describe(Event::Kind kind, std::string_view language = "en");

// What is wrong with a recording, and where: "line 4: " + what reads as a
// sentence.
struct Problem {
    std::size_t file_line = 0;  // 1-based
    std::string what;
};

// A recording read event by event as the game needs them, never whole: only
// a line at a time is held, so a recording of any length costs the same
// memory, and a file without line ends costs no more than its first few
// kilobytes.
class Reader {
public:
    // Where the bytes come from: up to `most` bytes into `into`; the number
    // read, 0 at the end, or -1 with errno set.
    using Source = std::function<std::ptrdiff_t(char* into, std::size_t most)>;
    static Source from_bytes(std::string_view bytes);  // the bytes must outlive the reader
    static Source from_file(int fd);                   // the descriptor stays the caller's

    // No line of a recording is longer: the longest line the game holds
    // (511 bytes) with every byte escaped is half of it. A typed line that
    // is longer in a file is cut to those 511 bytes, as the game cuts it.
    static constexpr std::size_t longest_line = 4096;
    // What is read at a time.
    static constexpr std::size_t chunk = 16 * 1024;

    // What the reader says of a file (foreign(), problem()) is in `language`.
    explicit Reader(Source source, std::string_view language = "en");

    // The first line. A recording of this format and version is `recording`,
    // and its events follow (a first line cut short leaves a problem and no
    // events); an empty file is `empty`; anything else is `foreign`, and
    // foreign() says why.
    enum class Start { recording, empty, foreign };
    Start start();
    const std::string& foreign() const { return foreign_; }

    struct Read {
        Event event;
        std::size_t file_line = 0;  // 1-based
        std::uint64_t end = 0;      // offset just after its line end
    };
    // The next event. Nothing at the end of the file, or at the first line
    // that is not an event, or when reading fails; problem() then says what.
    std::optional<Read> next();
    const std::optional<Problem>& problem() const { return problem_; }
    std::uint64_t header_end() const {
        return header_end_;
    }  // after the first line and the lines that describe the game
    // The language the game was played in: "cs" where the recording names none.
    const std::string& language() const { return language_; }
    // When the game began, where the recording says.
    const std::optional<std::int64_t>& began() const { return began_; }
    // The front end it began in, where the recording says.
    const std::string& frontend() const { return frontend_; }

private:
    enum class Got { line, none, cut_short, too_long, failed };
    Got next_line(std::string_view& line);
    void read_header_lines();

    Source source_;
    std::string buffer_;
    std::size_t at_ = 0;         // the first unread byte of buffer_
    std::uint64_t offset_ = 0;   // the file offset of buffer_[at_]
    std::size_t file_line_ = 0;  // lines taken so far
    bool at_end_ = false;
    std::string failure_;  // why reading failed
    std::optional<Problem> problem_;
    std::string foreign_;
    std::uint64_t header_end_ = 0;
    std::string language_ = "cs";
    std::optional<std::int64_t> began_;
    std::string frontend_;
    std::string language_of_words_;
};

// A line of a file as a message may quote it: short, in double quotes, with
// controls and bytes that are no UTF-8 written as \xHH.
std::string quoted(std::string_view line);

}  // namespace recording

}  // namespace kavrin
