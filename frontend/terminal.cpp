#define NCURSES_WIDECHAR 1
#include "frontend/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/module.h"

// The three terminfo calls used to look at a terminal description before
// the screen starts. term.h declares them, but its capability macros take
// ordinary words (lines, columns, bell) that the rest of this file uses.
extern "C" {
struct term;
int setupterm(const char* name, int fd, int* error);
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
}

namespace kavrin {

namespace {

constexpr int screen_columns = TextGrid::columns;
constexpr int screen_rows = TextGrid::rows;
constexpr std::size_t cell_count = static_cast<std::size_t>(screen_columns) * screen_rows;
constexpr std::uint8_t blank_colour = colour::light_grey;  // that of console text

// Long enough for an arrow key's bytes to arrive together over a slow
// connection, short enough that Escape alone feels immediate.
constexpr int escape_delay_ms = 100;

// ---- Signals ------------------------------------------------------------------------
//
// Signals that end, suspend or resume the game only set a flag; the game
// sees it at its next wait and acts there, outside the handler. They are
// blocked everywhere but in that wait (ppoll), so none slips in between a
// check and the wait. Crashes cannot wait: their handler writes strings
// prepared at start that put the terminal back, then lets the crash go on.

volatile std::sig_atomic_t terminate_signal = 0;
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;

constexpr std::array flag_signals{SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
constexpr std::array crash_signals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

// What the crash handler writes and restores, filled in while the terminal
// opens; `restore_ready` says it is complete.
struct CrashRestore {
    char bytes[512];
    std::size_t size = 0;
    int output = -1;
    int input = -1;
    struct termios modes;
    bool have_modes = false;
};
CrashRestore crash_restore;
volatile std::sig_atomic_t restore_ready = 0;
struct sigaction previous_actions[NSIG];

extern "C" void on_flag_signal(int sig) {
    if (sig == SIGTSTP) stop_requested = 1;
    else if (sig == SIGCONT) continued = 1;
    else if (terminate_signal == 0) terminate_signal = sig;
}

extern "C" void on_crash_signal(int sig) {
    if (restore_ready) {
        restore_ready = 0;  // once: a crash while restoring must not loop
        const CrashRestore& r = crash_restore;
        std::size_t done = 0;
        while (done < r.size) {
            const ssize_t n = ::write(r.output, r.bytes + done, r.size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (r.have_modes) tcsetattr(r.input, TCSANOW, &r.modes);
    }
    // Whoever handled this signal before (the default, or a sanitizer's
    // report) takes it from here.
    sigaction(sig, &previous_actions[sig], nullptr);
    raise(sig);
}

sigset_t signal_set(auto signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : signals) sigaddset(&set, sig);
    return set;
}

// A terminfo string as bytes to write, its padding ("$<5>") left out: a
// crash handler cannot call tputs.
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

// ---- Terminal descriptions ----------------------------------------------------------

struct Description {
    bool found = false;
    bool rgb = false;
    int colours = -1;
};

Description describe(const std::string& name, int fd) {
    Description d;
    int error = 0;
    if (setupterm(name.c_str(), fd, &error) != OK) return d;
    d.found = true;
    d.colours = tigetnum("colors");
    // RGB is a flag in most descriptions that have it, a number in a few.
    d.rgb = tigetflag("RGB") > 0 || tigetnum("RGB") > 0;
    del_curterm(set_curterm(nullptr));
    return d;
}

bool shows(const Description& d, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::direct24: return d.rgb || d.colours >= 0x1000000;
    case ColourDepth::xterm256: return d.colours >= 256;
    case ColourDepth::basic16: return d.colours >= 8;
    case ColourDepth::none: return true;
    }
    return false;
}

ColourDepth shallower(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::direct24: return ColourDepth::xterm256;
    case ColourDepth::xterm256: return ColourDepth::basic16;
    default: return ColourDepth::none;
    }
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

const char* getenv_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

bool the_one_open = false;  // signal handling is the process's, so one terminal at a time

}  // namespace

// ---- The screen ---------------------------------------------------------------------

struct TerminalFrontend::Curses {
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    int input = -1;
    ColourDepth depth = ColourDepth::none;
    bool unicode = true;
    std::string previous_ctype;
    sigset_t previous_mask;
    sigset_t wait_mask;  // the mask during the wait: the flag signals let in
    struct sigaction previous_flag_actions[NSIG];
    std::array<attr_t, 16> attrs{};  // per palette colour: bold or not
    std::array<short, 16> pairs{};

    std::array<TerminalCell, cell_count> cells{};  // the game's screen as last shown
    std::array<TerminalCell, cell_count> drawn{};  // what stdscr holds of it
    bool have_screen = false;
    bool all_dirty = true;
    int cursor_column = 0;
    int cursor_row = 0;
    int left = 0;  // the screen's place in the terminal
    int top = 0;
    bool too_small = false;
    int quiet_wakeups = 0;  // readable input that brought nothing
};

TerminalFrontend::TerminalFrontend() = default;
TerminalFrontend::TerminalFrontend(Setup setup) : setup_(std::move(setup)) {}
TerminalFrontend::~TerminalFrontend() { close(); }

ColourDepth TerminalFrontend::colour_depth() const { return curses_ ? curses_->depth : ColourDepth::none; }
bool TerminalFrontend::unicode() const { return curses_ && curses_->unicode; }

bool TerminalFrontend::open() {
    if (curses_) return true;
    auto refuse = [](const char* why) {
        std::fprintf(stderr, "kavrin: no terminal to play in: %s\n", why);
        return false;
    };
    if (the_one_open) return refuse("another game holds it");
    if (!isatty(setup_.input) || !isatty(setup_.output))
        return refuse("standard input and output must both be a terminal");
    const std::string term = setup_.term.empty() ? getenv_or("TERM", "") : setup_.term;
    if (term.empty() || term == "dumb") return refuse("TERM is not set, or says \"dumb\"");

    auto c = std::make_unique<Curses>();
    c->input = setup_.input;

    // Which colours: asked for, or as the terminal says; then the first
    // description of this terminal that shows them, fewer if none does.
    const Description own = describe(term, setup_.output);
    if (!own.found) return refuse(("TERM is \"" + term + "\", which this system's terminfo does not know").c_str());
    std::optional<ColourDepth> depth = setup_.colours;
    if (!depth) {
        const char* asked = std::getenv("KAVRIN_COLORS");
        if (asked != nullptr && *asked != '\0') {
            depth = parse_colour_depth(asked);
            if (!depth)
                std::fprintf(stderr, "kavrin: KAVRIN_COLORS=%s is not 16, 256 or 24bit; using what the terminal says\n",
                             asked);
        }
    }
    if (!depth) depth = guess_colour_depth(getenv_or("COLORTERM", ""), own.rgb, own.colours);
    std::string name;
    for (ColourDepth d = *depth; name.empty(); d = shallower(d)) {
        for (const std::string& candidate : terminal_names(term, d)) {
            if (shows(candidate == term ? own : describe(candidate, setup_.output), d)) {
                name = candidate;
                c->depth = d;
                break;
            }
        }
        if (d == ColourDepth::none) break;
    }
    if (name.empty()) name = term;

    // Wide characters need the locale's character set; braille and accents
    // need it to be UTF-8.
    if (const char* ctype = std::setlocale(LC_CTYPE, nullptr)) c->previous_ctype = ctype;
    std::setlocale(LC_CTYPE, "");
    c->unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    // Our handlers go in before the screen starts, so that ncurses keeps its
    // own out of the way; its resize handler it installs itself.
    const sigset_t flags = signal_set(flag_signals);
    pthread_sigmask(SIG_BLOCK, &flags, &c->previous_mask);
    c->wait_mask = c->previous_mask;
    for (int sig : flag_signals) sigdelset(&c->wait_mask, sig);
    sigdelset(&c->wait_mask, SIGWINCH);
    struct sigaction act {};
    act.sa_handler = on_flag_signal;
    sigemptyset(&act.sa_mask);
    for (int sig : flag_signals) {
        sigaction(sig, &act, &c->previous_flag_actions[sig]);
        // A signal ignored from the start (nohup's hang-up) stays ignored.
        if (c->previous_flag_actions[sig].sa_handler == SIG_IGN) sigaction(sig, &c->previous_flag_actions[sig], nullptr);
    }

    const int out_fd = dup(setup_.output);
    const int in_fd = dup(setup_.input);
    c->out = out_fd >= 0 ? fdopen(out_fd, "w") : nullptr;
    c->in = in_fd >= 0 ? fdopen(in_fd, "r") : nullptr;
    struct termios shell_modes {};
    const bool have_modes = tcgetattr(setup_.input, &shell_modes) == 0;
    if (c->out != nullptr && c->in != nullptr) c->screen = newterm(name.c_str(), c->out, c->in);
    if (c->screen == nullptr) {
        if (c->out) std::fclose(c->out);
        else if (out_fd >= 0) ::close(out_fd);
        if (c->in) std::fclose(c->in);
        else if (in_fd >= 0) ::close(in_fd);
        for (int sig : flag_signals) sigaction(sig, &c->previous_flag_actions[sig], nullptr);
        pthread_sigmask(SIG_SETMASK, &c->previous_mask, nullptr);
        std::setlocale(LC_CTYPE, c->previous_ctype.c_str());
        return refuse("the terminal cannot be set up");
    }
    c->input = fileno(c->in);
    // ncurses' resize handler must not run outside the wait either.
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &winch, nullptr);

    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(escape_delay_ms);
    curs_set(0);

    if (c->depth != ColourDepth::none && has_colors() && start_color() == OK && COLOR_PAIRS > 16) {
        use_default_colors();  // what ncurses falls back to between updates is then the shortest reset
        const TerminalColour black = terminal_colour(colour::black, c->depth, COLORS);
        for (std::uint8_t i = 0; i < 16; ++i) {
            const TerminalColour fg = terminal_colour(i, c->depth, COLORS);
            const auto pair = static_cast<short>(i + 1);
            if (init_extended_pair(pair, fg.number, black.number) != OK) continue;
            c->pairs[i] = pair;
            c->attrs[i] = fg.bold ? A_BOLD : A_NORMAL;
        }
    } else {
        c->depth = ColourDepth::none;
    }
    // The whole terminal is the screen's black. Every blank cell is the
    // background, in the colour of the console's text, so that neither a
    // stretch of blanks nor the spaces in a line of text change colours.
    cchar_t blank;
    const wchar_t space[2] = {L' ', L'\0'};
    setcchar(&blank, space, c->attrs[blank_colour], c->pairs[blank_colour], nullptr);
    wbkgrndset(stdscr, &blank);

    // The crash handler's way back: attributes, colours, cursor, keypad,
    // the main screen, then the modes the shell had.
    std::string restore;
    for (const char* cap : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) restore += without_padding(tigetstr(cap));
    restore_ready = 0;
    crash_restore.size = std::min(restore.size(), sizeof crash_restore.bytes);
    std::memcpy(crash_restore.bytes, restore.data(), crash_restore.size);
    crash_restore.output = setup_.output;
    crash_restore.input = setup_.input;
    crash_restore.modes = shell_modes;
    crash_restore.have_modes = have_modes;
    struct sigaction crash {};
    crash.sa_handler = on_crash_signal;
    sigemptyset(&crash.sa_mask);
    for (int sig : crash_signals) sigaction(sig, &crash, &previous_actions[sig]);
    restore_ready = 1;

    terminate_signal = 0;
    stop_requested = 0;
    continued = 0;
    the_one_open = true;
    curses_ = std::move(c);
    keys_ = KeyQueue{};
    ended_ = false;
    end_status_ = 0;
    redraw();
    return true;
}

void TerminalFrontend::close() {
    if (!curses_) return;
    Curses& c = *curses_;
    curs_set(1);
    endwin();
    delscreen(c.screen);
    std::fclose(c.out);
    std::fclose(c.in);
    restore_ready = 0;
    for (int sig : crash_signals) sigaction(sig, &previous_actions[sig], nullptr);
    for (int sig : flag_signals) sigaction(sig, &c.previous_flag_actions[sig], nullptr);
    std::setlocale(LC_CTYPE, c.previous_ctype.c_str());
    // A signal that came meanwhile meets the program's own handling now.
    pthread_sigmask(SIG_SETMASK, &c.previous_mask, nullptr);
    curses_.reset();
    the_one_open = false;
}

// ---- Drawing ----------------------------------------------------------------------

void TerminalFrontend::draw_cells() {
    Curses& c = *curses_;
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            const std::size_t i = static_cast<std::size_t>(row * screen_columns + column);
            const TerminalCell& cell = c.cells[i];
            if (!c.all_dirty && cell == c.drawn[i]) continue;
            c.drawn[i] = cell;
            const std::uint8_t colour = cell.glyph == U' ' ? blank_colour : cell.colour & 0x0F;
            const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
            cchar_t cc;
            setcchar(&cc, text, c.attrs[colour], c.pairs[colour], nullptr);
            mvwadd_wch(stdscr, c.top + row, c.left + column, &cc);
        }
    }
    c.all_dirty = false;
}

void TerminalFrontend::place_cursor() {
    Curses& c = *curses_;
    if (typing_ && !c.too_small && c.have_screen) {
        wmove(stdscr, c.top + c.cursor_row, c.left + c.cursor_column);
        curs_set(1);
    } else {
        curs_set(0);
    }
}

// After a resize, a resumption or at the start: everything anew.
void TerminalFrontend::redraw() {
    Curses& c = *curses_;
    // A resize while the game was stopped came to the shell, not to us.
    struct winsize size {};
    if (ioctl(setup_.output, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        is_term_resized(size.ws_row, size.ws_col))
        resize_term(size.ws_row, size.ws_col);
    int height = 0;
    int width = 0;
    getmaxyx(stdscr, height, width);
    c.too_small = width < screen_columns || height < screen_rows;
    c.left = c.too_small ? 0 : (width - screen_columns) / 2;
    c.top = c.too_small ? 0 : (height - screen_rows) / 2;
    werase(stdscr);
    if (c.too_small) {
        const std::string need = std::to_string(screen_columns) + " x " + std::to_string(screen_rows);
        const std::string have = std::to_string(width) + " x " + std::to_string(height);
        std::string message;
        for (const std::string& m : {"Kavrin needs a terminal of " + need + "; this one is " + have + ".",
                                     "Kavrin needs " + need + ", this is " + have + ".", need + " > " + have}) {
            message = m;
            if (static_cast<int>(m.size()) <= width) break;
        }
        if (static_cast<int>(message.size()) > width) message.resize(static_cast<std::size_t>(std::max(width, 0)));
        mvwaddstr(stdscr, height / 2, (width - static_cast<int>(message.size())) / 2, message.c_str());
    } else if (c.have_screen) {
        c.all_dirty = true;
        draw_cells();
    }
    clearok(curscr, TRUE);
    place_cursor();
    wrefresh(stdscr);
}

bool TerminalFrontend::show(const Screen& screen) {
    if (!curses_) return false;
    Curses& c = *curses_;
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < screen_columns; ++column)
            c.cells[static_cast<std::size_t>(row * screen_columns + column)] =
                terminal_cell(screen, column, row, c.unicode);
    c.cursor_column = screen.text.cursor_column;
    c.cursor_row = screen.text.cursor_row;
    const bool first = !c.have_screen;
    c.have_screen = true;
    if (first) c.all_dirty = true;
    if (!c.too_small) {
        draw_cells();
        place_cursor();
        wrefresh(stdscr);
    }
    return !ended_ && terminate_signal == 0;
}

// ---- Keys ---------------------------------------------------------------------------

bool TerminalFrontend::read_keys() {
    Curses& c = *curses_;
    bool any = false;
    wtimeout(stdscr, 0);
    for (;;) {
        wint_t wc = 0;
        errno = 0;
        const int got = wget_wch(stdscr, &wc);
        if (got == ERR) {
            if (errno == EIO) ended_ = true;  // the terminal has gone
            return any;
        }
        c.quiet_wakeups = 0;
        any = true;
        if (got == KEY_CODE_YES) {
            switch (wc) {
            case KEY_RESIZE: redraw(); continue;
            case KEY_ENTER: keys_.press(KeyPress::Kind::enter); break;
            case KEY_BACKSPACE: keys_.press(KeyPress::Kind::backspace); break;
            default: keys_.press(KeyPress::Kind::other); break;
            }
        } else if (wc == L'\r' || wc == L'\n') {
            keys_.press(KeyPress::Kind::enter);
        } else if (wc == 0x7F || wc == 0x08) {
            keys_.press(KeyPress::Kind::backspace);
        } else if (wc < 0x20) {
            keys_.press(KeyPress::Kind::other);
        } else {
            keys_.press(KeyPress::Kind::other, utf8(static_cast<char32_t>(wc)));
        }
        // Keys typed at a screen that cannot be seen do not count.
        if (c.too_small) keys_ = KeyQueue{};
    }
}

void TerminalFrontend::suspend() {
    curs_set(1);
    endwin();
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
    // The continue that woke us is this resumption; one redraw serves both.
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    const struct timespec now {};
    while (sigtimedwait(&cont, nullptr, &now) == SIGCONT) {
    }
    continued = 0;
    redraw();
}

void TerminalFrontend::handle_signals() {
    if (terminate_signal != 0 && !ended_) {
        ended_ = true;
        end_status_ = 128 + terminate_signal;
    }
    if (stop_requested) {
        stop_requested = 0;
        if (!ended_) suspend();
    }
    if (continued) {
        continued = 0;
        // Stopped without asking (SIGSTOP): whatever ran meanwhile may have
        // changed the terminal's modes and screen.
        reset_prog_mode();
        redraw();
    }
}

TerminalFrontend::Wake TerminalFrontend::pump(int timeout_ms) {
    Curses& c = *curses_;
    handle_signals();
    if (ended_) return Wake::ended;
    // What ncurses holds or can read at once, and a resize it noticed.
    if (read_keys()) return ended_ ? Wake::ended : Wake::woken;

    struct pollfd fd {c.input, POLLIN, 0};
    struct timespec limit {timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    const int n = ppoll(&fd, 1, timeout_ms < 0 ? nullptr : &limit, &c.wait_mask);
    if (n < 0 && errno != EINTR) ended_ = true;
    if (n > 0 && !read_keys()) {
        if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            ended_ = true;  // the terminal hung up
        } else {
            // Readable, yet nothing comes, again and again: input that has
            // ended without saying so. Waiting on would only spin.
            int pending = 0;
            if (ioctl(c.input, FIONREAD, &pending) == 0 && pending == 0 && ++c.quiet_wakeups > 100) ended_ = true;
        }
    }
    if (n < 0) read_keys();  // the signal may have been a resize
    handle_signals();
    if (ended_) return Wake::ended;
    return n == 0 ? Wake::timed_out : Wake::woken;
}

// A signal that ends the game waits, blocked, for the next wait; between
// waits only its being there is looked at, and then it is let in.
bool TerminalFrontend::end_requested() {
    sigset_t pending;
    if (curses_ && !ended_ && sigpending(&pending) == 0 &&
        (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGHUP) == 1))
        pump(0);
    return ended_;
}

bool TerminalFrontend::key() {
    if (!curses_) return false;
    typing_ = false;
    for (;;) {
        handle_signals();
        if (ended_) return false;
        if (!curses_->too_small && keys_.take_key()) return true;
        if (pump(-1) == Wake::ended) return false;
    }
}

std::optional<std::string> TerminalFrontend::line(LineEcho& echo) {
    if (!curses_) return std::nullopt;
    // The terminal's cursor stands where the line is typed, for as long as
    // it is typed, so that screen readers and magnifiers follow it.
    struct Typing {
        TerminalFrontend& fe;
        explicit Typing(TerminalFrontend& f) : fe(f) {
            fe.typing_ = true;
            fe.place_cursor();
            wrefresh(stdscr);
        }
        ~Typing() {
            fe.typing_ = false;
            fe.place_cursor();
            wrefresh(stdscr);
        }
        Typing(const Typing&) = delete;
        Typing& operator=(const Typing&) = delete;
    } typing(*this);
    LineEditor editor;
    for (;;) {
        handle_signals();
        if (ended_) return std::nullopt;
        if (!curses_->too_small) {
            if (std::optional<KeyPress> press = keys_.take_text()) {
                if (editor.feed(*press, echo)) return editor.text();
                continue;
            }
        }
        if (pump(-1) == Wake::ended) return std::nullopt;
    }
}

bool TerminalFrontend::sleep(int milliseconds) {
    if (!curses_) return false;
    typing_ = false;
    using clock = std::chrono::steady_clock;
    const clock::time_point until = clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        handle_signals();
        if (ended_) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock::now()).count();
        if (left <= 0) return true;
        // Keys that come meanwhile stay queued for the waits after the pause.
        // The time is up when the wait says so, whatever the clock says.
        switch (pump(static_cast<int>(left))) {
        case Wake::ended: return false;
        case Wake::timed_out: return true;
        case Wake::woken: break;
        }
    }
}

}  // namespace kavrin

KAVRIN_FRONTEND_MODULE(kavrin::TerminalFrontend)
