// The terminal front end on a pseudo-terminal of this process: what it waits
// for and when it gives up. What it shows is tested in tmux.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "frontend/terminal.h"

namespace kavrin {
namespace {

// A pseudo-terminal: the game's end, and the player's, which types keys and
// reads (and throws away) what the game writes.
class Pty {
public:
    explicit Pty(int columns = 80, int rows = 30) {
        player_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(player_, 0);
        grantpt(player_);
        unlockpt(player_);
        game_ = open(ptsname(player_), O_RDWR | O_NOCTTY);
        EXPECT_GE(game_, 0);
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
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
    void type(std::string_view keys) { ASSERT_EQ(write(player_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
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
    pty.type("1\x7f" "23\r");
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
    pty.type("\xc5\x99\xe2\x82\xac" "5\r");  // ř, then the euro sign that code page 852 lacks
    Echo echo;
    EXPECT_EQ(fe.line(echo), "\xfd" "5");
    fe.close();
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
