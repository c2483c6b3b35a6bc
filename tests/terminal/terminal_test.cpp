// The terminal front end on a pseudo-terminal of this process: what it waits
// for and when it gives up. What it shows is tested in tmux.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/terminal.h"

namespace kavrin {
namespace {

// A pseudo-terminal: the game's end, and the player's, which types keys and
// reads (and throws away) what the game writes.
class Pty {
public:
    explicit Pty(int columns = 80, int rows = 30, int pixel_width = 0, int pixel_height = 0) {
        player_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(player_, 0);
        grantpt(player_);
        unlockpt(player_);
        game_ = open(ptsname(player_), O_RDWR | O_NOCTTY);
        EXPECT_GE(game_, 0);
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_xpixel = static_cast<unsigned short>(pixel_width);
        ws.ws_ypixel = static_cast<unsigned short>(pixel_height);
        ioctl(game_, TIOCSWINSZ, &ws);
        fcntl(player_, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        if (game_ >= 0) close(game_);
        if (player_ >= 0) close(player_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int game() const { return game_; }
    void type(std::string_view keys) {
        ASSERT_EQ(write(player_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // What the game wrote so far.
    std::string screen_bytes() {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = read(player_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
    void hang_up() {
        close(player_);
        player_ = -1;
    }
    int player() const { return player_; }

private:
    int player_ = -1;
    int game_ = -1;
};

TerminalFrontend::Setup on(const Pty& pty) {
    TerminalFrontend::Setup setup;
    setup.input = pty.game();
    setup.output = pty.game();
    setup.term = "xterm-256color";
    setup.colours = ColourDepth::xterm256;
    setup.graphics = TerminalGraphics::cells;  // no questions that nobody answers
    return setup;
}

// A line echo that only counts.
struct Echo final : LineEcho {
    std::string echoed;
    void echo(unsigned char byte) override { echoed += static_cast<char>(byte); }
    void erase() override { echoed.pop_back(); }
    void end_line() override {}
};

TEST(Terminal, RefusesWhatIsNoTerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TerminalFrontend::Setup setup;
    setup.input = fds[0];
    setup.output = fds[1];
    setup.term = "xterm-256color";
    TerminalFrontend fe(setup);
    EXPECT_FALSE(fe.open());
    close(fds[0]);
    close(fds[1]);

    Pty pty;
    for (const char* term : {"dumb", "no-such-terminal-anywhere"}) {
        TerminalFrontend::Setup s = on(pty);
        s.term = term;
        TerminalFrontend unknown(s);
        EXPECT_FALSE(unknown.open()) << term;
    }
}

TEST(Terminal, KeysDuringAPauseWaitForTheNextKeyWait) {
    Pty pty;
    TerminalFrontend fe(on(pty));
    ASSERT_TRUE(fe.open());
    pty.type("ab");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(fe.sleep(150));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    // Both keys are still there, one for each wait, and then the line.
    EXPECT_TRUE(fe.key());
    EXPECT_TRUE(fe.key());
    pty.type("1\x7f"
             "23\r");
    Echo echo;
    EXPECT_EQ(fe.line(echo), "23");
    EXPECT_EQ(echo.echoed, "23");
    fe.close();
}

TEST(Terminal, TypedUtf8ArrivesInCodePage852) {
    Pty pty;
    setenv("LC_ALL", "C.UTF-8", 1);
    TerminalFrontend fe(on(pty));
    ASSERT_TRUE(fe.open());
    EXPECT_TRUE(fe.unicode());
    pty.type("\xc5\x99\xe2\x82\xac"
             "5\r");  // ř, then the euro sign that code page 852 lacks
    Echo echo;
    EXPECT_EQ(fe.line(echo), "\xfd"
                             "5");
    fe.close();
}

// NO_COLOR gives no colour, unless the game's own choice says otherwise;
// the Linux console, whose fonts have no braille, gets its chart in ASCII.
TEST(Terminal, NoColourAndAConsoleWithoutBraille) {
    setenv("LC_ALL", "C.UTF-8", 1);
    struct Case {
        const char* term;
        const char* no_color;
        const char* kavrin_colors;
        ColourDepth depth;
        bool braille;
    } cases[] = {
        {"xterm-256color", nullptr, nullptr, ColourDepth::xterm256, true},
        {"xterm-256color", "1", nullptr, ColourDepth::none, true},
        {"xterm-256color", "", nullptr, ColourDepth::xterm256, true},  // set but empty: as if not set
        {"xterm-256color", "1", "256", ColourDepth::xterm256, true},
        {"linux", nullptr, nullptr, ColourDepth::basic16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " NO_COLOR=" + (c.no_color ? c.no_color : "(unset)"));
        c.no_color ? setenv("NO_COLOR", c.no_color, 1) : unsetenv("NO_COLOR");
        c.kavrin_colors ? setenv("KAVRIN_COLORS", c.kavrin_colors, 1) : unsetenv("KAVRIN_COLORS");
        Pty pty;
        TerminalFrontend::Setup setup = on(pty);
        setup.term = c.term;
        setup.colours.reset();
        TerminalFrontend fe(setup);
        ASSERT_TRUE(fe.open());
        EXPECT_EQ(fe.colour_depth(), c.depth);
        Screen screen;
        for (int x = 100; x < 500; ++x) screen.pixels.set(x, 200 + x / 20, 14);  // a line of the chart
        pty.screen_bytes();
        ASSERT_TRUE(fe.show(screen));
        const std::string bytes = pty.screen_bytes();
        const bool braille = bytes.find("\xe2\xa0") != std::string::npos ||
                             bytes.find("\xe2\xa1") != std::string::npos ||
                             bytes.find("\xe2\xa2") != std::string::npos || bytes.find("\xe2\xa3") != std::string::npos;
        EXPECT_EQ(braille, c.braille);
        fe.close();
    }
    unsetenv("NO_COLOR");
    unsetenv("KAVRIN_COLORS");
}

// A key wait says so on the row below the screen, where the terminal has
// one, and takes it back with the key; nothing where there is no such row,
// nor when the player wants the screen alone.
TEST(Terminal, AKeyWaitSaysSoBelowTheScreen) {
    setenv("LC_ALL", "C.UTF-8", 1);
    struct Case {
        int rows;
        const char* cue;
        bool said;
    } cases[] = {{31, nullptr, true}, {30, nullptr, false}, {31, "off", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, KAVRIN_CUE=" + (c.cue ? c.cue : "(unset)"));
        c.cue ? setenv("KAVRIN_CUE", c.cue, 1) : unsetenv("KAVRIN_CUE");
        Pty pty(80, c.rows);
        TerminalFrontend fe(on(pty));
        fe.set_language("cs");
        ASSERT_TRUE(fe.open());
        ASSERT_TRUE(fe.show(Screen{}));
        pty.screen_bytes();
        std::thread waiting([&] { EXPECT_TRUE(fe.key()); });
        std::string bytes;
        // Where it is said, it is said before the wait begins; where it is not,
        // a while without it can only let a fault pass, never fail a good game.
        for (int k = 0; k < (c.said ? 1000 : 30) && bytes.find("klávesu") == std::string::npos; ++k) {
            bytes += pty.screen_bytes();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pty.type("k");
        waiting.join();
        EXPECT_EQ(bytes.find("Stiskni klávesu") != std::string::npos, c.said) << bytes;
        fe.close();
    }
    unsetenv("KAVRIN_CUE");
}

TEST(Terminal, AHangUpEndsEveryWait) {
    for (int wait = 0; wait < 3; ++wait) {
        Pty pty;
        TerminalFrontend fe(on(pty));
        ASSERT_TRUE(fe.open());
        pty.screen_bytes();
        pty.hang_up();
        Echo echo;
        switch (wait) {
        case 0: EXPECT_FALSE(fe.key()); break;
        case 1: EXPECT_FALSE(fe.line(echo)); break;
        case 2: EXPECT_FALSE(fe.sleep(60000)); break;
        }
        EXPECT_EQ(fe.end_status(), 0);
        fe.close();
    }
}

TEST(Terminal, FlowControlIsOffWhileTheGameRuns) {
    Pty pty;
    struct termios modes {};
    ASSERT_EQ(tcgetattr(pty.game(), &modes), 0);
    ASSERT_NE(modes.c_iflag & IXON, 0u) << "a new terminal has flow control";
    TerminalFrontend fe(on(pty));
    ASSERT_TRUE(fe.open());
    tcgetattr(pty.game(), &modes);
    EXPECT_EQ(modes.c_iflag & IXON, 0u);
    fe.close();
    tcgetattr(pty.game(), &modes);
    EXPECT_NE(modes.c_iflag & IXON, 0u);

    // Ctrl-S is a key: it neither freezes the screen nor is swallowed.
    Pty other;
    TerminalFrontend game(on(other));
    ASSERT_TRUE(game.open());
    other.type("\x13");
    EXPECT_TRUE(game.sleep(100));
    other.hang_up();  // a swallowed key leaves key() nothing but the hang-up
    EXPECT_TRUE(game.key());
    game.close();
}

// ---- The terminal's answers: a fake terminal at the pty's far end ----------------------

// Answers the questions the game asks, as xterm started as a VT340 does, or
// as a terminal without sixel (tmux) does; keeps all the game wrote.
class FakeTerminal {
public:
    enum class Kind { vt340, tmux, silent };
    FakeTerminal(Pty& pty, Kind kind) : pty_(pty), kind_(kind), thread_([this] { run(); }) {}
    ~FakeTerminal() { stop(); }
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::string written() {
        stop();
        // What the game wrote last may still be on its way through the pty
        // on a loaded machine: read on until nothing more comes for a while.
        for (;;) {
            struct pollfd fd {
                pty_.player(), POLLIN, 0
            };
            if (poll(&fd, 1, 200) <= 0) break;
            const std::string more = pty_.screen_bytes();
            if (more.empty()) break;
            written_ += more;
        }
        return written_;
    }

private:
    void run() {
        std::size_t answered_up_to = 0;
        while (!stop_) {
            struct pollfd fd {
                pty_.player(), POLLIN, 0
            };
            poll(&fd, 1, 10);
            written_ += pty_.screen_bytes();
            for (std::size_t at; (at = written_.find("\x1b[c", answered_up_to)) != std::string::npos;) {
                const bool sizes = written_.find("\x1b[16t", answered_up_to) < at;
                answered_up_to = at + 3;
                switch (kind_) {
                case Kind::vt340:
                    if (sizes) pty_.type("\x1b[6;13;6t\x1b[?2;0;720;520S\x1b[?2;0;1000;1000S\x1b[?1;0;1024S");
                    pty_.type("\x1b[?63;1;2;4;6;9;15;16;22;28c");
                    break;
                case Kind::tmux: pty_.type("\x1b[?1;2c"); break;
                case Kind::silent: break;
                }
            }
        }
    }
    Pty& pty_;
    Kind kind_;
    std::atomic<bool> stop_{false};
    std::string written_;
    std::thread thread_;
};

TEST(Terminal, ShowsSixelPixelsWhereTheTerminalSaysItCanAndCellsElsewhere) {
    struct Case {
        FakeTerminal::Kind kind;
        std::optional<TerminalGraphics> asked;
        TerminalGraphics shown;
        const char* what;
    };
    const Case cases[] = {
        {FakeTerminal::Kind::vt340, std::nullopt, TerminalGraphics::sixel, "a VT340"},
        {FakeTerminal::Kind::tmux, std::nullopt, TerminalGraphics::cells, "tmux"},
        {FakeTerminal::Kind::silent, std::nullopt, TerminalGraphics::cells, "a terminal that answers nothing"},
        {FakeTerminal::Kind::vt340, TerminalGraphics::cells, TerminalGraphics::cells, "a VT340 asked for cells"},
        {FakeTerminal::Kind::tmux, TerminalGraphics::sixel, TerminalGraphics::sixel, "tmux asked for sixel"},
    };
    for (const Case& c : cases) {
        Pty pty(120, 40, 724, 524);  // the window's size, as xterm gives it, border included
        FakeTerminal terminal(pty, c.kind);
        TerminalFrontend::Setup setup = on(pty);
        setup.graphics = c.asked;
        // A terminal that answers is waited for as long as a loaded machine
        // may take to let it (the wait ends with the answer); one that answers
        // nothing is given the real wait, which must not hold the game.
        if (c.kind != FakeTerminal::Kind::silent) setup.answer_wait_ms = 5000;
        TerminalFrontend fe(setup);
        pty.type("k");  // typed while the game asks: a key all the same
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(fe.open()) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
        EXPECT_EQ(fe.graphics(), c.shown) << c.what;
        Screen screen;
        screen.pixels.line(6, 50, 6, 150, colour::green);
        EXPECT_TRUE(fe.show(screen));
        EXPECT_TRUE(fe.key()) << c.what;
        pty.type("7\r");
        Echo echo;
        EXPECT_EQ(fe.line(echo), "7") << c.what << ": an answer became keys";
        fe.close();
        const std::string bytes = terminal.written();
        const bool pictures = bytes.find("\x1bP0;1;0q") != std::string::npos;
        EXPECT_EQ(pictures, c.shown == TerminalGraphics::sixel) << c.what;
        EXPECT_EQ(bytes.find("\x1b[c") != std::string::npos, c.asked != TerminalGraphics::cells) << c.what;
        if (pictures) {
            // Cleared before the main screen comes back: no picture stays.
            const std::size_t last_picture = bytes.rfind("\x1b\\");
            const std::size_t clear = bytes.find("\x1b[2J", last_picture);
            EXPECT_NE(clear, std::string::npos) << c.what;
            EXPECT_LT(clear, bytes.rfind("\x1b[?1049l")) << c.what;
        }
    }
}

TEST(Terminal, AnAnswerThatComesLateIsTakenAndNeverBecomesKeys) {
    Pty pty(120, 40);
    TerminalFrontend::Setup setup = on(pty);
    setup.graphics = std::nullopt;
    TerminalFrontend fe(setup);
    ASSERT_TRUE(fe.open());  // nobody answers in time
    EXPECT_EQ(fe.graphics(), TerminalGraphics::cells);
    Screen screen;
    EXPECT_TRUE(fe.show(screen));
    pty.screen_bytes();
    // Now the answer, with the answers to the questions it brings.
    FakeTerminal terminal(pty, FakeTerminal::Kind::vt340);
    pty.type("\x1b[?63;1;2;4;6;9;15;16;22;28c");
    for (int i = 0; i < 100 && fe.graphics() != TerminalGraphics::sixel; ++i) EXPECT_TRUE(fe.sleep(10));
    EXPECT_EQ(fe.graphics(), TerminalGraphics::sixel);
    pty.type("42\r");
    Echo echo;
    EXPECT_EQ(fe.line(echo), "42");
    EXPECT_EQ(echo.echoed, "42");
    fe.close();
    EXPECT_NE(terminal.written().find("\x1bP0;1;0q"), std::string::npos) << "no picture after the late answer";
}

// ---- Signals: a game in a child process, watched from its terminal's far end ----------

struct Ending {
    int status = 0;           // waitpid's
    std::string bytes;        // all that the game wrote
    struct termios modes {};  // the terminal's as the game left it
};

// In a child: no signal ignored or blocked, as in a program started from a
// shell, whatever the tests run before in this process left (a terminal that
// hung up leaves the hang-up ignored; plain text leaves SIGPIPE ignored).
void as_started_from_a_shell() {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_IGN)
            std::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs a game at a key wait in a child, with `prepare` done first there;
// `act` gets the child and the pipe on which the child said "r" once the game
// had opened (and on which `prepare`'s handlers may write).
Ending game_in_child(const std::function<void(int signal_pipe)>& prepare,
                     const std::function<void(pid_t, int from_child)>& act) {
    Pty pty;
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_DUMPABLE, 0);  // no core dumps of the crashes asked for
        as_started_from_a_shell();
        prepare(pipe_fds[1]);
        TerminalFrontend fe(on(pty));
        if (!fe.open()) _exit(100);
        if (write(pipe_fds[1], "r", 1) != 1) _exit(101);
        while (fe.key()) {
        }
        fe.close();
        _exit(fe.end_status());
    }
    char c = 0;
    EXPECT_EQ(read(pipe_fds[0], &c, 1), 1);
    EXPECT_EQ(c, 'r');
    act(child, pipe_fds[0]);
    Ending e;
    EXPECT_EQ(waitpid(child, &e.status, 0), child);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    e.bytes = pty.screen_bytes();
    tcgetattr(pty.game(), &e.modes);
    return e;
}

int count(const std::string& bytes, std::string_view what) {
    int n = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
}

// The terminal as a new one was: lines edited and echoed, flow control on,
// and the main screen back after the game's alternate one, once.
void expect_restored(const Ending& e, const std::string& how) {
    EXPECT_NE(e.modes.c_lflag & ICANON, 0u) << how;
    EXPECT_NE(e.modes.c_lflag & ECHO, 0u) << how;
    EXPECT_NE(e.modes.c_iflag & IXON, 0u) << how;
    EXPECT_EQ(count(e.bytes, "\x1b[?1049h"), 1) << how;
    EXPECT_EQ(count(e.bytes, "\x1b[?1049l"), 1) << how;
    EXPECT_LT(e.bytes.rfind("\x1b[?1049h"), e.bytes.rfind("\x1b[?1049l")) << how;
}

TEST(Terminal, EverySignalThatWouldEndTheGameRestoresTheTerminal) {
    // Those that wait end the game at its wait, which then exits with 128 +
    // the signal; the others put the terminal back and die of the signal.
    // (SIGSEGV, SIGBUS and SIGFPE go the crashes' way too, but a sanitizer
    // takes them over; the test in tmux sends one.)
    struct Case {
        int signal;
        bool waits;
    };
    std::vector<Case> cases{{SIGHUP, true},   {SIGINT, true},   {SIGTERM, true},   {SIGPIPE, true},   {SIGALRM, true},
                            {SIGUSR1, true},  {SIGUSR2, true},  {SIGVTALRM, true}, {SIGPROF, true},   {SIGIO, true},
                            {SIGXCPU, true},  {SIGXFSZ, true},  {SIGPWR, true},    {SIGSTKFLT, true}, {SIGRTMIN, true},
                            {SIGRTMAX, true}, {SIGQUIT, false}, {SIGABRT, false},  {SIGTRAP, false},  {SIGSYS, false},
                            {SIGILL, false}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.signal) + " " + (strsignal(c.signal) ? strsignal(c.signal) : "");
        const Ending e = game_in_child([](int) {}, [&](pid_t child, int) { kill(child, c.signal); });
        if (c.waits) {
            EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 128 + c.signal) << name << ": " << e.status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(e.status) && WTERMSIG(e.status) == c.signal) << name << ": " << e.status;
        }
        expect_restored(e, name);
    }
}

int own_handler_pipe = -1;
extern "C" void own_handler(int) {
    if (write(own_handler_pipe, "u", 1) != 1) _exit(102);
}

TEST(Terminal, SignalsIgnoredOrHandledAtTheStartStaySo) {
    const Ending e = game_in_child(
        [](int signal_pipe) {
            std::signal(SIGUSR1, SIG_IGN);  // as nohup does for SIGHUP
            std::signal(SIGQUIT, SIG_IGN);  // as a shell does for a job in the background
            own_handler_pipe = signal_pipe;
            std::signal(SIGUSR2, own_handler);
        },
        [](pid_t child, int from_child) {
            kill(child, SIGUSR1);
            kill(child, SIGQUIT);
            kill(child, SIGUSR2);
            char c = 0;
            EXPECT_EQ(read(from_child, &c, 1), 1);
            EXPECT_EQ(c, 'u') << "the program's own SIGUSR2 handler did not run";
            kill(child, SIGTERM);
        });
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 128 + SIGTERM) << e.status;
    expect_restored(e, "ignored and handled signals, then SIGTERM");
}

// A closed terminal: its input ends, and its hang-up comes after the game
// has stopped waiting. Closing the screen lets it in as the end the game has
// reached, not as the default that would kill the program before what runs
// after the game (the kept game's last word) has run.
TEST(Terminal, AHangUpThatComesAfterTheLastWaitDoesNotKillTheProgramAtClose) {
    Pty pty;
    const pid_t child = fork();
    if (child == 0) {
        as_started_from_a_shell();
        TerminalFrontend fe(on(pty));
        if (!fe.open()) _exit(100);
        raise(SIGHUP);  // held back outside the waits
        fe.close();
        _exit(fe.end_requested() ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;

    // The terminal's far end closed at the wait; its hang-up comes once the
    // screen is closed.
    Pty closed;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t game = fork();
    if (game == 0) {
        as_started_from_a_shell();
        closed.hang_up();  // the parent's end is the only one
        TerminalFrontend fe(on(closed));
        if (!fe.open()) _exit(100);
        if (write(ready[1], "r", 1) != 1) _exit(101);
        while (fe.key()) {
        }
        fe.close();
        raise(SIGHUP);
        _exit(4);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    closed.hang_up();
    ASSERT_EQ(waitpid(game, &status, 0), game);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
    close(ready[0]);
    close(ready[1]);
}

// A replay keeps the game busy between waits; it asks, and the signal ends
// the game as it would have at a wait.
TEST(Terminal, ASignalThatEndsTheGameIsSeenBetweenWaits) {
    Pty pty;
    TerminalFrontend fe(on(pty));
    ASSERT_TRUE(fe.open());
    EXPECT_FALSE(fe.end_requested());
    raise(SIGTERM);  // held back outside the waits
    EXPECT_TRUE(fe.end_requested());
    EXPECT_EQ(fe.end_status(), 128 + SIGTERM);
    EXPECT_FALSE(fe.key());
    fe.close();
}

}  // namespace
}  // namespace kavrin
