#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// The program's command line, read with getopt_long in the GNU way. The
// game itself never sees it. Options that have a variable win over it:
// --frontend over KAVRIN_FRONTEND, --record over KAVRIN_RECORD, --replay
// over KAVRIN_REPLAY, --lang over KAVRIN_LANG.
struct CommandLine {
    std::optional<std::string> frontend;  // --frontend=NAME
    std::optional<std::string> record;    // --record=FILE
    std::optional<std::string> replay;    // --replay=FILE
    bool continue_game = false;           // --continue[=GAME]
    std::optional<std::string> which;     // ... GAME: a number of --games, or a kept game's name
    bool games = false;                   // --games
    std::optional<std::string> forget;    // --forget=GAME
    std::optional<std::string> watch;     // --watch=FILE|LINK
    std::optional<double> speed;          // --speed=N, from slowest_speed to fastest_speed
    std::optional<std::string> lang;      // --lang=LANG
    bool scores = false;                  // --scores
    bool help = false;                    // --help
    bool version = false;                 // --version
};

// How fast a game can be watched: a key wait of a second then lasts from
// 100 s to 1 ms, and every wait still fits the front ends' milliseconds.
inline constexpr double slowest_speed = 0.01;
inline constexpr double fastest_speed = 1000;

// What the command line asks for, or what is wrong with it: one line for
// standard error, without the program's name.
struct ReadCommandLine {
    CommandLine options;
    std::optional<std::string> error;
};
// arguments[0]: the program. The errors are in `language`.
ReadCommandLine read_command_line(const std::vector<std::string>& arguments, std::string_view language = "en");

// Exit statuses of the program's own, beside those of the game (0, and 1
// after a failed graphics start-up) and of the front ends.
namespace exit_status {
inline constexpr int usage = 2;  // a command line that is not understood
inline constexpr int nothing_to_continue = 4;
inline constexpr int nothing_to_watch = 5;  // a file or link that holds no game to watch
inline constexpr int no_scores_file = 6;    // the scores cannot be read
}  // namespace exit_status

std::string usage_text(std::string_view language);    // --help
std::string version_text(std::string_view language);  // --version
// The line that points from a command-line error to --help.
std::string see_help(const std::string& error, std::string_view language);

}  // namespace kavrin
