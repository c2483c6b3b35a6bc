#include "frontend/plain.h"

#include "base/words.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "frontend/parts/input.h"
#include "screen/cp852.h"

namespace kavrin {

namespace {

// A terminal is switched to single keys only while a key is awaited, and is
// put back on every way out, a signal included.
struct termios saved_terminal;
volatile std::sig_atomic_t terminal_raw = 0;

void restore_terminal() {
    if (terminal_raw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
        terminal_raw = 0;
    }
}

extern "C" void on_fatal_signal(int sig) {
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

class SingleKeyMode {
public:
    SingleKeyMode() {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
        struct termios raw = saved_terminal;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminal_raw = 1;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) terminal_raw = 0;
    }
    ~SingleKeyMode() { restore_terminal(); }
    SingleKeyMode(const SingleKeyMode&) = delete;
    SingleKeyMode& operator=(const SingleKeyMode&) = delete;
};

}  // namespace

PlainFrontend::PlainFrontend() {
    // A reader that goes away ends the game like the end of input, not with
    // a signal in the middle of a line.
    std::signal(SIGPIPE, SIG_IGN);
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        sigaction(handled_signals[i], nullptr, &previous_[i]);
        // Only from the default: a hang-up that nohup ignores, or an
        // interrupt a shell keeps from a job in the background, stays so.
        if ((previous_[i].sa_flags & SA_SIGINFO) != 0 || previous_[i].sa_handler != SIG_DFL) continue;
        struct sigaction act {};
        act.sa_handler = on_fatal_signal;
        sigemptyset(&act.sa_mask);
        sigaction(handled_signals[i], &act, nullptr);
    }
}

PlainFrontend::~PlainFrontend() {
    restore_terminal();
    std::fflush(stdout);
    for (std::size_t i = 0; i < handled_signals.size(); ++i) sigaction(handled_signals[i], &previous_[i], nullptr);
}

bool PlainFrontend::transcript(std::string_view cp852) { return write(cp852_to_utf8(cp852)); }

bool PlainFrontend::write(std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() || output_failed();
}

bool PlainFrontend::flush() { return std::fflush(stdout) == 0 || output_failed(); }

// A reader that has gone away ends the game like the end of input. Any other
// failure (a full disk, a closed or broken output) would lose the game's
// text unseen, so it is said, once, with a status of its own.
bool PlainFrontend::output_failed() {
    const int error = errno;
    if (error != EPIPE && end_status_ == 0) {
        end_status_ = write_error_status;
        std::fprintf(
            stderr, "kavrin: %s\n",
            words(language_, "cannot write the game to standard output: {1}", {error_words(language_, error)}).c_str());
    }
    return false;
}

bool PlainFrontend::key() { return read_key() != EOF; }

int PlainFrontend::read_key() {
    if (!flush()) return EOF;
    SingleKeyMode single_key;
    return std::getchar();
}

std::optional<std::string> PlainFrontend::line(LineEcho&) {
    // The terminal, if any, echoes and edits the line itself. A line keeps
    // what the game can hold of it and the rest is read and dropped, so that
    // a line without end costs no memory.
    if (!flush()) return std::nullopt;
    std::string line;
    bool any = false;
    for (;;) {
        const int c = std::getchar();
        if (c == EOF) {
            if (!any) return std::nullopt;
            return line;  // a last line without its line end still counts
        }
        if (c == '\n') return line;
        any = true;
        if (line.size() < LineEditor::max_bytes) line += static_cast<char>(c);
    }
}

// Keys for the watcher come only from a terminal; from a pipe or a file,
// standard input is left as it is and the pause runs its course.
Frontend::Watching PlainFrontend::watch_pause(int milliseconds) {
    if (!flush()) return Watching::ended;
    if (!isatty(STDIN_FILENO)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return Watching::went_on;
    }
    SingleKeyMode single_key;
    using clock = std::chrono::steady_clock;
    const clock::time_point until = clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock::now()).count();
        if (left <= 0) return Watching::went_on;
        struct pollfd fd {
            STDIN_FILENO, POLLIN, 0
        };
        const int n = poll(&fd, 1, static_cast<int>(left));
        if (n < 0 && errno != EINTR) return Watching::went_on;
        if (n <= 0) continue;
        char bytes[64];
        const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {  // the terminal has gone: nothing more can stop the watching
            std::this_thread::sleep_for(until - clock::now());
            return Watching::went_on;
        }
        const std::string_view typed(bytes, static_cast<std::size_t>(got));
        // Esc alone, not the start of what an arrow or function key sends.
        if (typed == "\x1b") return Watching::stop;
        if (!typed.starts_with('\x1b') && typed.find_first_of("qQ") != std::string_view::npos) return Watching::stop;
    }
}

bool PlainFrontend::sleep(int milliseconds) {
    if (!flush()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return true;
}

}  // namespace kavrin
