#pragma once

#include <signal.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace kavrin {

// The signals of a game in a full-screen terminal, and the way back to the
// terminal the shell had on each of them. Signal handling belongs to the
// process, so one of these is active at a time.
//
// Every signal whose default action ends the process is taken, except one
// ignored from the start (nohup's hang-up stays ignored), and one that
// somebody else already handles if it can wait. Two kinds:
// - Those that can wait (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1,
//   the real-time ones, ...) only note that they came. They are blocked
//   everywhere but in the game's wait, so none slips in between a look at
//   the note and the wait; the game ends at that wait, through its ordinary
//   way out, with status 128 + the signal.
// - Faults, and signals that ask for a core dump (SIGSEGV, SIGABRT, SIGQUIT,
//   SIGTRAP, SIGSYS, ...), cannot wait: their handler writes bytes prepared
//   at the start that put the terminal back, sets the shell's modes, and
//   hands the signal to whoever had it before (the default, which ends the
//   program with it, or a sanitizer's report).
// SIGTSTP and SIGCONT are noted too; stop() suspends the process.
class TerminalSignals {
public:
    TerminalSignals() = default;
    ~TerminalSignals() { release(); }
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Takes the signals and blocks those that wait, and resizes with them.
    // Called before the screen starts, so that ncurses keeps its own handlers
    // out of the way; its resize handler it installs itself.
    void take();
    // The way back for the signals that cannot wait, once the screen has
    // started: `bytes` written to `output`, then `shell_modes` (when given)
    // set on `input`. Padding in terminfo strings is left out of `bytes`
    // by without_padding.
    void prepare_restore(int input, int output, std::string_view bytes, const struct termios* shell_modes);
    // The signals as before take(). One that would end the game and came
    // since the last wait is taken as the end the game reached
    // (end_signal()), so that what runs after the game still runs. With
    // `hung_up` (the terminal has gone), a hang-up still to come from it is
    // ignored: it is no news, and the program ends by itself.
    void release(bool hung_up = false);

    // The signal mask for the wait (ppoll): the noting signals and resizes let in.
    const sigset_t* wait_mask() const { return &wait_mask_; }

    // What came since the last look. The end is kept: once asked, the game
    // stays asked.
    static int end_signal();  // 0, or the first signal that asked the game to end
    static bool take_stop();
    static bool take_continued();

    // Stops the process as SIGTSTP would have, and returns once it goes on;
    // the continue that woke it is taken with it.
    void stop();

private:
    bool taken_ = false;
    sigset_t previous_mask_{};
    sigset_t wait_mask_{};
};

// A terminfo string as bytes to write, its padding ("$<5>") left out: a
// signal handler cannot call tputs. Nothing for a missing capability.
std::string without_padding(const char* capability);

}  // namespace kavrin
