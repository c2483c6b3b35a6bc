// What every front end promises the game, checked on each one that can run
// here with the same scripted input: the headless one, plain text and the
// reader's through a pipe on standard input, a game replayed from its
// recording, the window (SDL's dummy driver, with its keys pushed as events)
// and the terminal (a pseudo-terminal of this process).
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/plain.h"
#include "frontend/reader.h"
#include "frontend/wrappers.h"
#include "run/recording.h"
#include "screen/platform.h"
#include "tests/headless.h"
#include "tests/temp_dir.h"
#ifdef KAVRIN_HAVE_WINDOW
#include <SDL.h>

#include "frontend/window.h"
#endif
#ifdef KAVRIN_HAVE_TERMINAL
#include <sys/ioctl.h>

#include "frontend/terminal.h"
#endif

namespace kavrin {
namespace {

// The scripted input: keys and lines in the order the player types them,
// all typed before the game starts (so that a pause has keys queued behind
// it). `unended` is a last line without its line end.
struct Input {
    std::string bytes;                // as standard input would carry it
    std::vector<std::string> events;  // one key ("k") or line ("5 7\n") each, for the window
};

Input typed(std::vector<std::string> events) {
    Input in;
    for (const std::string& e : events) in.bytes += e;
    in.events = std::move(events);
    return in;
}

// What the game read: each read's value, or "end" where the front end
// reported the end and the game left with that status.
struct Reads {
    std::vector<std::string> seen;
};

void read_number(Platform& io, Reads& run) {
    Int16 n = -999;  // left alone when no number comes
    io.scanf(n);
    run.seen.push_back(std::to_string(n.value()));
}
void wait_key(Platform& io, Reads& run) {
    io.getch();
    run.seen.push_back("key");
}
void pause(Platform& io, Reads& run) {
    io.delay(300);
    run.seen.push_back("pause");
}

Reads play(Frontend& fe, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    Reads run;
    Platform io(fe, KAVRIN_GAME_DIR);
    try {
        int gdriver = 0;
        int gmode = 0;
        io.initgraph(gdriver, gmode);
        if (io.graphresult() != 0) throw std::runtime_error("the front end did not open");
        for (auto step : steps) step(io, run);
        run.seen.push_back("no end");
    } catch (const ProgramExit& e) {
        run.seen.push_back("end " + std::to_string(e.status));
    }
    io.closegraph();
    return run;
}

// One way of playing, set up for one script.
struct Way {
    std::string name;
    std::function<Reads(const Input&, const std::vector<void (*)(Platform&, Reads&)>&)> run;
};

Reads headless(const Input& in, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    HeadlessFrontend fe(in.bytes);
    return play(fe, steps);
}

// Standard input from a pipe holding the script, standard output to nowhere;
// both are put back afterwards.
template <class Text>
Reads text_on_standard_streams(const Input& in, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    if (write(fds[1], in.bytes.data(), in.bytes.size()) != static_cast<ssize_t>(in.bytes.size()))
        throw std::runtime_error("short write");
    close(fds[1]);
    std::fflush(stdout);
    const int saved_in = dup(STDIN_FILENO);
    const int saved_out = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(fds[0], STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    close(fds[0]);
    close(null);
    std::clearerr(stdin);
    Reads run;
    {
        Text fe;
        run = play(fe, steps);
    }
    std::fflush(stdout);
    dup2(saved_in, STDIN_FILENO);
    dup2(saved_out, STDOUT_FILENO);
    close(saved_in);
    close(saved_out);
    std::clearerr(stdin);
    return run;
}
Reads plain(const Input& in, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    return text_on_standard_streams<PlainFrontend>(in, steps);
}
Reads reader(const Input& in, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    return text_on_standard_streams<ReaderFrontend>(in, steps);
}

// The headless front end behind the recorder, then the game again from what
// was recorded, with no input of its own.
Reads replayed(const Input& in, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    const TempDir dir;
    const auto file = dir.path() / "contract.rec";
    auto unexpected = [](const std::string& report) { ADD_FAILURE() << report; };
    {
        RecordReplayFrontend recorder(std::make_unique<HeadlessFrontend>(in.bytes), {file, std::nullopt, unexpected});
        play(recorder, steps);
    }
    RecordReplayFrontend replayer(std::make_unique<HeadlessFrontend>(), {std::nullopt, file, unexpected});
    return play(replayer, steps);
}

#if defined(KAVRIN_HAVE_WINDOW) || defined(KAVRIN_HAVE_TERMINAL)
// Where the scripted input stands, for a front end whose input ends only
// when its wrapper ends it: each key wait takes one scripted key, each line
// the scripted lines up to one that ends with Enter. False once the game
// asks for more than the script holds.
class ScriptPlace {
public:
    explicit ScriptPlace(const std::vector<std::string>& events) : events_(events) {}
    bool take(bool for_line) {
        bool complete = false;
        while (next_ < events_.size()) {
            const std::string& e = events_[next_++];
            complete = !for_line || e.back() == '\n';
            if (complete) break;
        }
        return complete;
    }

private:
    const std::vector<std::string>& events_;
    std::size_t next_ = 0;
};
#endif

#ifdef KAVRIN_HAVE_WINDOW
// The window's input ends when it is closed: once the game asks for more
// than the script holds, the wrapper closes it.
class ScriptedWindow final : public ForwardingFrontend {
public:
    explicit ScriptedWindow(const Input& in) : script_(in.events) {}
    bool open() override {
        if (!window_.open()) return false;
        for (const std::string& e : script_) type(e);
        return true;
    }
    bool key() override {
        close_when_done(false);
        return window_.key();
    }
    std::optional<std::string> line(LineEcho& echo) override {
        close_when_done(true);
        return window_.line(echo);
    }

private:
    Frontend& inner() override { return window_; }
    const Frontend& inner() const override { return window_; }

    static void push_key(SDL_Keycode key, const char* text) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        if (text) {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            SDL_strlcpy(t.text.text, text, sizeof t.text.text);
            SDL_PushEvent(&t);
        }
        SDL_Event u{};
        u.type = SDL_KEYUP;
        u.key.keysym.sym = key;
        SDL_PushEvent(&u);
    }
    static void type(const std::string& event) {
        for (char c : event) {
            if (c == '\n') {
                push_key(SDLK_RETURN, nullptr);
            } else {
                const char text[2] = {c, '\0'};
                push_key(static_cast<SDL_Keycode>(c), text);
            }
        }
    }
    void close_when_done(bool for_line) {
        if (!place_.take(for_line) && !closed_) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
            closed_ = true;
        }
    }

    WindowFrontend window_;
    std::vector<std::string> script_;
    ScriptPlace place_{script_};
    bool closed_ = false;
};

Reads window(const Input& in, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    ScriptedWindow fe(in);
    return play(fe, steps);
}
#endif

#ifdef KAVRIN_HAVE_TERMINAL
// The terminal's input ends when it hangs up: once the game asks for more
// than the script holds, the player's end of the pseudo-terminal is closed.
class ScriptedTerminal final : public ForwardingFrontend {
public:
    explicit ScriptedTerminal(const Input& in) : script_(in.events) {
        player_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (player_ < 0 || grantpt(player_) != 0 || unlockpt(player_) != 0) throw std::runtime_error("no pty");
        game_ = ::open(ptsname(player_), O_RDWR | O_NOCTTY);
        if (game_ < 0) throw std::runtime_error("no pty");
        struct winsize size {};
        size.ws_row = 30;
        size.ws_col = 80;
        ioctl(game_, TIOCSWINSZ, &size);
        fcntl(player_, F_SETFL, O_NONBLOCK);
        TerminalFrontend::Setup setup;
        setup.input = game_;
        setup.output = game_;
        setup.term = "xterm-256color";
        setup.colours = ColourDepth::xterm256;
        terminal_ = std::make_unique<TerminalFrontend>(setup);
    }
    ~ScriptedTerminal() override {
        terminal_.reset();
        hang_up();
        ::close(game_);
    }
    ScriptedTerminal(const ScriptedTerminal&) = delete;
    ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

    bool open() override {
        if (!terminal_->open()) return false;
        for (const std::string& e : script_)
            if (write(player_, e.data(), e.size()) != static_cast<ssize_t>(e.size())) return false;
        return true;
    }
    bool show(const Screen& screen) override {
        const bool shown = terminal_->show(screen);
        read_screen();
        return shown;
    }
    bool key() override {
        close_when_done(false);
        return terminal_->key();
    }
    std::optional<std::string> line(LineEcho& echo) override {
        close_when_done(true);
        return terminal_->line(echo);
    }

private:
    Frontend& inner() override { return *terminal_; }
    const Frontend& inner() const override { return *terminal_; }

    // What the game wrote is read and dropped, so that it never waits to write.
    void read_screen() {
        char buf[4096];
        while (player_ >= 0 && read(player_, buf, sizeof buf) > 0) {
        }
    }
    void hang_up() {
        if (player_ >= 0) ::close(player_);
        player_ = -1;
    }
    void close_when_done(bool for_line) {
        read_screen();
        if (!place_.take(for_line)) hang_up();
    }

    std::vector<std::string> script_;
    ScriptPlace place_{script_};
    int player_ = -1;
    int game_ = -1;
    std::unique_ptr<TerminalFrontend> terminal_;
};

Reads terminal(const Input& in, const std::vector<void (*)(Platform&, Reads&)>& steps) {
    ScriptedTerminal fe(in);
    return play(fe, steps);
}
#endif

std::vector<Way> ways() {
    std::vector<Way> w = {{"headless", headless}, {"plain", plain}, {"reader", reader}, {"replayed", replayed}};
#ifdef KAVRIN_HAVE_WINDOW
    // SDL's dummy driver: a window with nothing shown, drawn by the software
    // renderer, so that no graphics driver is loaded for the test.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    w.push_back({"window", window});
#endif
#ifdef KAVRIN_HAVE_TERMINAL
    w.push_back({"terminal", terminal});
#endif
    return w;
}

TEST(FrontendContract, EveryFrontEndEndsAndQueuesAlike) {
    using Steps = std::vector<void (*)(Platform&, Reads&)>;
    struct Case {
        const char* what;
        Input input;
        Steps steps;
        std::vector<std::string> seen;
        std::vector<std::string> window_seen = {};  // where closing the window (hanging up the terminal) differs
    };
    const std::vector<Case> cases = {
        {"input ends at a key wait", typed({"k"}), {wait_key, wait_key}, {"key", "end 0"}},
        {"input ends at a prompt", typed({"4\n"}), {read_number, read_number}, {"4", "end 0"}},
        {"input ends in the middle of a line",
         typed({"12"}),
         {read_number, read_number},
         {"12", "end 0"},
         {"end 0"}},  // closing the window or hanging up drops the line being typed
        {"a number left on a line survives a key wait",
         typed({"5 7\n", "k"}),
         {read_number, wait_key, read_number, read_number},
         {"5", "key", "7", "end 0"}},
        {"keys typed during a pause stay queued, in order",
         typed({"3\n", "k", "4\n"}),
         {pause, read_number, wait_key, pause, read_number, wait_key},
         {"pause", "3", "key", "pause", "4", "end 0"}},
    };
    for (const Way& way : ways())
        for (const Case& c : cases) {
            const Reads run = way.run(c.input, c.steps);
            const bool closes = way.name == "window" || way.name == "terminal";
            const auto& expected = closes && !c.window_seen.empty() ? c.window_seen : c.seen;
            EXPECT_EQ(run.seen, expected) << way.name << ": " << c.what;
        }
}

}  // namespace
}  // namespace kavrin

namespace kavrin {
namespace {

// Plain text ends the game on an interrupt, a hang-up or a terminate, but
// only where the signal had its default: what nohup or a shell ignores stays
// ignored, and what plain text took is given back when it goes.
TEST(PlainText, TakesOnlyDefaultSignalsAndGivesThemBack) {
    auto handler_of = [](int sig) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        return now.sa_handler;
    };
    struct sigaction hang_up_before {};
    struct sigaction interrupt_before {};
    sigaction(SIGHUP, nullptr, &hang_up_before);
    sigaction(SIGINT, nullptr, &interrupt_before);
    std::signal(SIGHUP, SIG_IGN);  // as nohup starts it
    std::signal(SIGINT, SIG_DFL);
    {
        PlainFrontend plain;
        EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
        EXPECT_NE(handler_of(SIGINT), SIG_DFL);
        EXPECT_NE(handler_of(SIGINT), SIG_IGN);
    }
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
    EXPECT_EQ(handler_of(SIGINT), SIG_DFL);
    sigaction(SIGHUP, &hang_up_before, nullptr);
    sigaction(SIGINT, &interrupt_before, nullptr);
}

}  // namespace
}  // namespace kavrin
