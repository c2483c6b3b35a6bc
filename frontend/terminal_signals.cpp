#include "frontend/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

namespace kavrin {

namespace {

// Signals whose default ends the process and that can wait for the game's
// next wait; with them the real-time signals, SIGRTMIN to SIGRTMAX. While
// SIGPIPE and SIGXFSZ wait, the write that brought them fails instead.
constexpr std::array waiting_signals{
    SIGHUP,    SIGINT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGXCPU, SIGXFSZ,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Handled at once: faults where the program stands, with a breakpoint and a
// refused system call, which come as faults (a fault cannot be blocked: the
// kernel would end the program unasked); and SIGABRT and SIGQUIT, which ask
// for a core dump of the program as it stands.
constexpr std::array crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT, SIGQUIT};
// Noted like the waiting ones; they stop and resume.
constexpr std::array job_signals{SIGTSTP, SIGCONT};

template <typename F>
void for_each_waiting(F f) {
    for (int sig : waiting_signals) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
    for (int sig : job_signals) f(sig);
}

volatile std::sig_atomic_t end_requested = 0;
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;

// What the crash handler writes and sets; `restore_ready` says it is complete.
struct Restore {
    char bytes[512];
    std::size_t size = 0;
    int output = -1;
    int input = -1;
    struct termios modes;
    bool have_modes = false;
};
Restore restore;
volatile std::sig_atomic_t restore_ready = 0;

// Per signal: whether it is ours, and what it had before.
std::array<bool, NSIG> taken{};
struct sigaction previous_actions[NSIG];

extern "C" void on_waiting_signal(int sig) {
    if (sig == SIGTSTP)
        stop_requested = 1;
    else if (sig == SIGCONT)
        continued = 1;
    else if (end_requested == 0)
        end_requested = sig;
}

extern "C" void on_crash_signal(int sig) {
    if (restore_ready) {
        restore_ready = 0;  // once: a crash while restoring must not loop
        std::size_t done = 0;
        while (done < restore.size) {
            const ssize_t n = ::write(restore.output, restore.bytes + done, restore.size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (restore.have_modes) tcsetattr(restore.input, TCSANOW, &restore.modes);
    }
    // Whoever handled this signal before (the default, or a sanitizer's
    // report) takes it from here.
    sigaction(sig, &previous_actions[sig], nullptr);
    raise(sig);
}

bool is_default(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}
bool is_ignored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Installs `handler` for `sig` when `keep` says the action found there may
// be replaced; notes what was there.
template <typename Keep>
bool take_signal(int sig, void (*handler)(int), Keep replaceable) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0 || !replaceable(now)) return false;
    struct sigaction act {};
    act.sa_handler = handler;
    sigemptyset(&act.sa_mask);
    if (sigaction(sig, &act, &previous_actions[sig]) != 0) return false;
    taken[static_cast<std::size_t>(sig)] = true;
    return true;
}

}  // namespace

void TerminalSignals::take() {
    if (taken_) return;
    taken_ = true;
    end_requested = 0;
    stop_requested = 0;
    continued = 0;
    restore_ready = 0;
    taken.fill(false);

    // A signal ignored from the start (nohup's hang-up) stays ignored, and
    // one that somebody else handles stays theirs: those that wait are taken
    // only from the default. A crash is passed on to whoever had it.
    sigset_t block;
    sigemptyset(&block);
    for_each_waiting([&](int sig) {
        if (take_signal(sig, on_waiting_signal, is_default)) sigaddset(&block, sig);
    });
    sigaddset(&block, SIGWINCH);  // ncurses' resize handler must not run outside the wait either
    pthread_sigmask(SIG_BLOCK, &block, &previous_mask_);
    wait_mask_ = previous_mask_;
    for_each_waiting([&](int sig) {
        if (sigismember(&block, sig) == 1) sigdelset(&wait_mask_, sig);
    });
    sigdelset(&wait_mask_, SIGWINCH);
    for (int sig : crash_signals)
        take_signal(sig, on_crash_signal, [](const struct sigaction& a) { return !is_ignored(a); });
}

void TerminalSignals::prepare_restore(int input, int output, std::string_view bytes,
                                      const struct termios* shell_modes) {
    restore_ready = 0;
    restore.size = std::min(bytes.size(), sizeof restore.bytes);
    std::memcpy(restore.bytes, bytes.data(), restore.size);
    restore.output = output;
    restore.input = input;
    restore.have_modes = shell_modes != nullptr;
    if (shell_modes != nullptr) restore.modes = *shell_modes;
    restore_ready = 1;
}

void TerminalSignals::release(bool hung_up) {
    if (!taken_) return;
    restore_ready = 0;
    // One that came since the last wait (a closed terminal's hang-up comes
    // about when its input ends, before or after) is taken here as the end
    // the game has reached, instead of killing the program before what runs
    // after the game (the kept game's last word) has run.
    sigset_t ending;
    sigemptyset(&ending);
    for_each_waiting([&](int sig) {
        if (taken[static_cast<std::size_t>(sig)] && sig != SIGTSTP && sig != SIGCONT &&
            sigismember(&previous_mask_, sig) != 1)
            sigaddset(&ending, sig);
    });
    const timespec now{0, 0};
    for (int sig; (sig = sigtimedwait(&ending, nullptr, &now)) > 0;)
        if (end_requested == 0) end_requested = sig;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!taken[static_cast<std::size_t>(sig)]) continue;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(sig, hung_up && sig == SIGHUP ? &ignore : &previous_actions[sig], nullptr);
        taken[static_cast<std::size_t>(sig)] = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
    taken_ = false;
}

int TerminalSignals::end_signal() { return end_requested; }

bool TerminalSignals::take_stop() {
    if (!stop_requested) return false;
    stop_requested = 0;
    return true;
}

bool TerminalSignals::take_continued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

void TerminalSignals::stop() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &dfl, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);  // stops here until fg
    pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    // The continue that woke us is this resumption.
    if (taken[SIGCONT]) {
        sigset_t cont;
        sigemptyset(&cont);
        sigaddset(&cont, SIGCONT);
        const struct timespec now {};
        while (sigtimedwait(&cont, nullptr, &now) == SIGCONT) {
        }
    }
    continued = 0;
}

std::string without_padding(const char* capability) {
    std::string out;
    if (capability == nullptr || capability == reinterpret_cast<const char*>(-1)) return out;
    for (const char* p = capability; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

}  // namespace kavrin
