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
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/environment.h"
#include "base/utf8.h"
#include "base/words.h"
#include "frontend/module.h"
#include "frontend/parts/can_run.h"
#include "frontend/terminal_signals.h"
#include "screen/cp852.h"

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

// What a terminal too small for the screen shows: the size needed and the
// size there is, in the game's language, as long as the width allows.
std::wstring size_message(int width, int height, bool unicode, std::string_view language) {
    const std::string need = std::to_string(screen_columns) + " x " + std::to_string(screen_rows);
    const std::string have = std::to_string(width) + " x " + std::to_string(height);
    std::string message;  // code page 852
    for (const std::string& m :
         {utf8_to_cp852(words(language, "Kavrin needs a terminal of {1}, this one has {2}.", {need, have})),
          utf8_to_cp852(words(language, "Kavrin needs {1}, this one has {2}.", {need, have})), need + " > " + have}) {
        message = m;
        if (static_cast<int>(m.size()) <= width) break;
    }
    message.resize(std::min(message.size(), static_cast<std::size_t>(std::max(width, 0))));
    std::wstring out;
    for (char byte : message) {
        const auto b = static_cast<unsigned char>(byte);
        out += static_cast<wchar_t>(unicode ? cell_char(b) : static_cast<char32_t>(cell_ascii(b)));
    }
    return out;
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
    struct termios shell_modes {};
    bool have_shell_modes = false;
    TerminalSignals signals;
    std::array<attr_t, 16> attrs{};  // per palette colour: bold or not
    std::array<short, 16> pairs{};

    std::optional<TerminalCells> cells;            // the game's screen as last shown
    std::array<TerminalCell, cell_count> drawn{};  // what stdscr holds of it
    bool have_screen = false;
    bool all_dirty = true;
    int cursor_column = 0;
    int cursor_row = 0;
    int left = 0;  // the screen's place in the terminal
    int top = 0;
    bool too_small = false;
    int quiet_wakeups = 0;  // readable input that brought nothing

    // Sixel graphics: the terminal's answers, read out of its input for as
    // long as some are still to come, and the picture while it is shown.
    GraphicsProbe probe;
    bool probing = false;
    bool sixel_asked = false;
    bool sixel_possible = false;  // the terminal answered that it shows sixel, or the player said so
    std::chrono::steady_clock::time_point asked_at;
    std::optional<SixelScreen> sixel;
    std::optional<Framebuffer> pixels;  // the game's screen as last shown

    void use_locale();
    void restore_locale() { std::setlocale(LC_CTYPE, previous_ctype.c_str()); }
    bool start(const std::string& name, const Setup& setup);
    void set_modes();
    void set_colours();
    void prepare_restore(const Setup& setup);
};

namespace {

// Why the game cannot be shown on this setup's terminal, or nothing; `term`
// is the name of the terminal it would be.
const char* unusable(const TerminalFrontend::Setup& setup, std::string& term) {
    if (the_one_open) return W_("another game holds it");
    term = setup.term.empty() ? environment_value("TERM") : setup.term;
    return no_terminal_because(setup.input, setup.output, term);
}

// The colours asked for: by the setup, or else by KAVRIN_COLORS, or else
// none at all where NO_COLOR is set (no-color.org), which only a choice of
// this game's own overrides.
std::optional<ColourDepth> asked_depth(std::optional<ColourDepth> setup, std::string_view language) {
    if (setup) return setup;
    const std::string asked = environment_value("KAVRIN_COLORS");
    if (asked.empty() && !environment_value("NO_COLOR").empty()) return ColourDepth::none;
    if (asked.empty()) return std::nullopt;
    const std::optional<ColourDepth> depth = parse_colour_depth(asked);
    if (!depth)
        std::fprintf(stderr, "kavrin: %s\n",
                     words(language, "KAVRIN_COLORS={1} is not 16, 256 or 24bit; using what the terminal says", {asked})
                         .c_str());
    return depth;
}

// The graphics asked for: by the setup, or else by KAVRIN_GRAPHICS.
std::optional<TerminalGraphics> asked_graphics(std::optional<TerminalGraphics> setup, std::string_view language) {
    if (setup) return setup;
    const std::string asked = environment_value("KAVRIN_GRAPHICS");
    if (asked.empty()) return std::nullopt;
    const std::optional<TerminalGraphics> graphics = parse_terminal_graphics(asked);
    if (!graphics)
        std::fprintf(stderr, "kavrin: %s\n",
                     words(language, "KAVRIN_GRAPHICS={1} is not sixel or cells; using what the terminal says", {asked})
                         .c_str());
    return graphics;
}

// Which colours: asked for, or as the terminal says; then the first
// description of this terminal that shows them, fewer if none does.
struct Choice {
    std::string name;
    ColourDepth depth = ColourDepth::none;
};
Choice choose_description(const std::string& term, const Description& own, int fd, std::optional<ColourDepth> asked) {
    const ColourDepth wanted =
        asked ? *asked : guess_colour_depth(environment_value("COLORTERM"), own.rgb, own.colours);
    for (ColourDepth d = wanted;; d = shallower(d)) {
        for (const std::string& candidate : terminal_names(term, d))
            if (shows(candidate == term ? own : describe(candidate, fd), d)) return Choice{candidate, d};
        if (d == ColourDepth::none) return Choice{term, ColourDepth::none};
    }
}

}  // namespace

// Wide characters need the locale's character set; braille and accents
// need it to be UTF-8.
void TerminalFrontend::Curses::use_locale() {
    if (const char* ctype = std::setlocale(LC_CTYPE, nullptr)) previous_ctype = ctype;
    std::setlocale(LC_CTYPE, "");
    unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// ncurses on copies of the terminal's descriptors, so that closing it leaves
// the setup's own open; the shell's modes noted first for the way back.
bool TerminalFrontend::Curses::start(const std::string& name, const Setup& setup) {
    have_shell_modes = tcgetattr(setup.input, &shell_modes) == 0;
    const int out_fd = dup(setup.output);
    const int in_fd = dup(setup.input);
    out = out_fd >= 0 ? fdopen(out_fd, "w") : nullptr;
    in = in_fd >= 0 ? fdopen(in_fd, "r") : nullptr;
    if (out != nullptr && in != nullptr) screen = newterm(name.c_str(), out, in);
    if (screen != nullptr) {
        input = fileno(in);
        return true;
    }
    if (out)
        std::fclose(out);
    else if (out_fd >= 0)
        ::close(out_fd);
    if (in)
        std::fclose(in);
    else if (in_fd >= 0)
        ::close(in_fd);
    out = in = nullptr;
    return false;
}

// Keys one at a time, unechoed, with the terminal's own key codes decoded,
// and no flow control.
void TerminalFrontend::Curses::set_modes() {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(escape_delay_ms);
    curs_set(0);
    // Ctrl-S and Ctrl-Q are keys like any other, not a freeze of the screen
    // until the next Ctrl-Q; endwin() gives the shell its flow control back.
    struct termios modes {};
    if (tcgetattr(input, &modes) == 0) {
        modes.c_iflag &= static_cast<tcflag_t>(~IXON);
        tcsetattr(input, TCSANOW, &modes);
    }
    def_prog_mode();  // the modes that a resumption brings back
}

void TerminalFrontend::Curses::set_colours() {
    if (depth != ColourDepth::none && has_colors() && start_color() == OK && COLOR_PAIRS > 16) {
        use_default_colors();  // what ncurses falls back to between updates is then the shortest reset
        const TerminalColour black = terminal_colour(colour::black, depth, COLORS);
        for (std::uint8_t i = 0; i < 16; ++i) {
            const TerminalColour fg = terminal_colour(i, depth, COLORS);
            const auto pair = static_cast<short>(i + 1);
            if (init_extended_pair(pair, fg.number, black.number) != OK) continue;
            pairs[i] = pair;
            attrs[i] = fg.bold ? A_BOLD : A_NORMAL;
        }
    } else {
        depth = ColourDepth::none;
    }
    // The whole terminal is the screen's black. Every blank cell is the
    // background, in the colour of the console's text, so that neither a
    // stretch of blanks nor the spaces in a line of text change colours.
    cchar_t blank;
    const wchar_t space[2] = {L' ', L'\0'};
    setcchar(&blank, space, attrs[blank_colour], pairs[blank_colour], nullptr);
    wbkgrndset(stdscr, &blank);
}

// The crash handler's way back: attributes, colours, cursor, keypad, the
// main screen, then the modes the shell had.
void TerminalFrontend::Curses::prepare_restore(const Setup& setup) {
    std::string bytes;
    // Pictures are cleared with the screen they stand on, so that none is
    // left behind in a terminal that keeps them.
    if (sixel_possible) bytes += without_padding(tigetstr("clear"));
    for (const char* cap : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) bytes += without_padding(tigetstr(cap));
    signals.prepare_restore(setup.input, setup.output, bytes, have_shell_modes ? &shell_modes : nullptr);
}

TerminalFrontend::TerminalFrontend() = default;
TerminalFrontend::TerminalFrontend(Setup setup) : setup_(std::move(setup)) {}
TerminalFrontend::~TerminalFrontend() { close(); }

ColourDepth TerminalFrontend::colour_depth() const { return curses_ ? curses_->depth : ColourDepth::none; }
bool TerminalFrontend::unicode() const { return curses_ && curses_->unicode; }
TerminalGraphics TerminalFrontend::graphics() const {
    return curses_ && curses_->sixel ? TerminalGraphics::sixel : TerminalGraphics::cells;
}

bool TerminalFrontend::open() {
    if (curses_) return true;
    auto refuse = [this](std::string_view why) {
        std::fprintf(stderr, "kavrin: %s\n",
                     words(language_, "no terminal to play in: {1}", {word(language_, why)}).c_str());
        return false;
    };
    std::string term;
    if (const char* why = unusable(setup_, term)) return refuse(why);
    const Description own = describe(term, setup_.output);
    if (!own.found)
        return refuse(words(language_, "TERM is \"{1}\", which this system's terminfo does not know", {term}));
    const Choice choice = choose_description(term, own, setup_.output, asked_depth(setup_.colours, language_));

    auto c = std::make_unique<Curses>();
    c->depth = choice.depth;
    const std::optional<TerminalGraphics> graphics = asked_graphics(setup_.graphics, language_);
    c->sixel_asked = graphics == TerminalGraphics::sixel;
    c->probing = graphics != TerminalGraphics::cells;
    c->probe = GraphicsProbe(c->sixel_asked);
    c->use_locale();
    // The Linux console's fonts have no braille: its chart is drawn in ASCII.
    c->cells.emplace(c->unicode, c->unicode && !term.starts_with("linux"));
    c->signals.take();
    if (!c->start(choice.name, setup_)) {
        c->signals.release();
        c->restore_locale();
        return refuse(W_("the terminal cannot be set up"));
    }
    c->set_modes();
    c->set_colours();
    c->prepare_restore(setup_);

    the_one_open = true;
    curses_ = std::move(c);
    keys_ = KeyQueue{};
    ended_ = false;
    hung_up_ = false;
    end_status_ = 0;
    if (curses_->probing) probe_terminal();
    redraw();
    return true;
}

void TerminalFrontend::close() {
    if (!curses_) return;
    Curses& c = *curses_;
    clear_pictures();
    curs_set(1);
    endwin();
    delscreen(c.screen);
    std::fclose(c.out);
    std::fclose(c.in);
    c.signals.release(hung_up_);
    c.restore_locale();
    curses_.reset();
    the_one_open = false;
}

// ---- Drawing ----------------------------------------------------------------------

void TerminalFrontend::draw_cells() {
    Curses& c = *curses_;
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            const std::size_t i = static_cast<std::size_t>(row * screen_columns + column);
            const TerminalCell& cell = c.cells->at(column, row);
            if (!c.all_dirty && cell == c.drawn[i]) continue;
            c.drawn[i] = cell;
            const bool blank = cell.glyph == U' ';
            const std::uint8_t colour = blank ? blank_colour : cell.colour & 0x0F;
            const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), L'\0'};
            cchar_t cc;
            setcchar(&cc, text, c.attrs[colour] | (cell.bold && !blank ? A_BOLD : A_NORMAL), c.pairs[colour], nullptr);
            mvwadd_wch(stdscr, c.top + row, c.left + column, &cc);
        }
    }
    c.all_dirty = false;
}

// Bytes of our own (the questions, the pictures) after what ncurses has
// sent, on the same line.
void TerminalFrontend::send(std::string_view bytes) {
    Curses& c = *curses_;
    std::fflush(c.out);
    const int fd = fileno(c.out);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd out {
                fd, POLLOUT, 0
            };
            poll(&out, 1, 1000);
        } else if (n < 0 && errno != EINTR) {
            return;  // the terminal has gone; the next wait notices
        }
    }
}

// A clear of the whole terminal, which takes the pictures with it.
void TerminalFrontend::clear_pictures() {
    Curses& c = *curses_;
    if (!c.sixel) return;
    werase(stdscr);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
}

void TerminalFrontend::place_cursor() {
    Curses& c = *curses_;
    if (c.sixel) {
        // The cursor is the window's, drawn into the picture.
        curs_set(0);
        if (c.have_screen && c.pixels) {
            std::optional<SixelScreen::Cursor> cursor;
            if (typing_) cursor = SixelScreen::Cursor{c.cursor_column, c.cursor_row};
            send(c.sixel->update(*c.pixels, cursor, false));
        }
        return;
    }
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
    if (c.sixel_possible) {
        const std::optional<SixelLayout> layout =
            sixel_layout(width, height, c.probe.answers(), size.ws_xpixel, size.ws_ypixel);
        if (!layout)
            c.sixel.reset();
        else if (!c.sixel || c.sixel->layout() != *layout)
            c.sixel.emplace(*layout);
    }
    if (c.sixel) {
        // Everything anew: the clear takes the old pictures away.
        werase(stdscr);
        clearok(curscr, TRUE);
        c.too_small = false;
        curs_set(0);
        wrefresh(stdscr);
        if (c.have_screen && c.pixels) {
            std::optional<SixelScreen::Cursor> cursor;
            if (typing_) cursor = SixelScreen::Cursor{c.cursor_column, c.cursor_row};
            send(c.sixel->update(*c.pixels, cursor, true));
        }
        return;
    }
    c.too_small = width < screen_columns || height < screen_rows;
    c.left = c.too_small ? 0 : (width - screen_columns) / 2;
    c.top = c.too_small ? 0 : (height - screen_rows) / 2;
    werase(stdscr);
    if (c.too_small) {
        const std::wstring message = size_message(width, height, c.unicode, language_);
        mvwaddwstr(stdscr, height / 2, (width - static_cast<int>(message.size())) / 2, message.c_str());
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
    c.cells->update(screen);
    c.cursor_column = screen.text.cursor_column;
    c.cursor_row = screen.text.cursor_row;
    const bool first = !c.have_screen;
    c.have_screen = true;
    if (first) c.all_dirty = true;
    if (!screen.pixels.empty()) c.pixels = screen.pixels;
    if (c.sixel) {
        place_cursor();
    } else if (!c.too_small) {
        draw_cells();
        place_cursor();
        wrefresh(stdscr);
    }
    return !ended_ && TerminalSignals::end_signal() == 0;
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
            if (errno == EIO) ended_ = hung_up_ = true;  // the terminal has gone
            // An Escape key alone is no beginning of an answer: ncurses
            // has waited for what follows it.
            if (c.probing && c.probe.holding_escape())
                for (char32_t held : c.probe.give_up()) key_char(held);
            return any;
        }
        c.quiet_wakeups = 0;
        any = true;
        if (got == KEY_CODE_YES) {
            if (c.probing)
                for (char32_t held : c.probe.give_up()) key_char(held);
            switch (wc) {
            case KEY_RESIZE: redraw(); continue;
            case KEY_ENTER: keys_.press(KeyPress::Kind::enter); break;
            case KEY_BACKSPACE: keys_.press(KeyPress::Kind::backspace); break;
            default: keys_.press(KeyPress::Kind::other); break;
            }
            if (c.too_small) keys_ = KeyQueue{};
        } else if (c.probing) {
            // The terminal's answers come in among the keys.
            for (char32_t key : c.probe.feed(static_cast<char32_t>(wc))) key_char(key);
            probe_step();
        } else {
            key_char(static_cast<char32_t>(wc));
        }
    }
}

void TerminalFrontend::key_char(char32_t wc) {
    if (wc == U'\r' || wc == U'\n') {
        keys_.press(KeyPress::Kind::enter);
    } else if (wc == 0x7F || wc == 0x08) {
        keys_.press(KeyPress::Kind::backspace);
    } else if (wc == 0x1B) {
        keys_.press(KeyPress::Kind::escape);
    } else if (wc < 0x20) {
        keys_.press(KeyPress::Kind::other);
    } else {
        keys_.press(KeyPress::Kind::other, utf8(wc));
    }
    // Keys typed at a screen that cannot be seen do not count.
    if (curses_->too_small) keys_ = KeyQueue{};
}

// Asks the terminal's next round of questions, if one is due, and once all
// are answered takes the answers: a terminal that shows sixel from now on
// shows the pixels.
void TerminalFrontend::probe_step() {
    Curses& c = *curses_;
    const std::string questions = c.probe.questions();
    if (!questions.empty()) {
        send(questions);
        c.asked_at = std::chrono::steady_clock::now();
    }
    if (!c.probe.done()) return;
    c.probing = false;
    const bool possible = c.sixel_asked || c.probe.answers().sixel;
    if (possible == c.sixel_possible) return;
    c.sixel_possible = possible;
    c.prepare_restore(setup_);
    if (c.have_screen) redraw();  // an answer that came late
}

// The questions, and a short wait for their answers: a terminal that answers
// nothing costs that wait once, and an answer that comes later is taken then.
void TerminalFrontend::probe_terminal() {
    Curses& c = *curses_;
    probe_step();
    for (;;) {
        const auto waited = std::chrono::steady_clock::now() - c.asked_at;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(std::chrono::milliseconds(setup_.answer_wait_ms) - waited)
                .count();
        if (!c.probing || left <= 0) break;
        struct pollfd fd {
            c.input, POLLIN, 0
        };
        if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
        read_keys();
        if (ended_) break;
    }
}

void TerminalFrontend::suspend() {
    clear_pictures();
    curs_set(1);
    endwin();
    curses_->signals.stop();
    redraw();
}

void TerminalFrontend::handle_signals() {
    if (TerminalSignals::end_signal() != 0 && !ended_) {
        ended_ = true;
        end_status_ = 128 + TerminalSignals::end_signal();
    }
    if (TerminalSignals::take_stop() && !ended_) suspend();
    if (TerminalSignals::take_continued()) {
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

    struct pollfd fd {
        c.input, POLLIN, 0
    };
    struct timespec limit {
        timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L
    };
    const int n = ppoll(&fd, 1, timeout_ms < 0 ? nullptr : &limit, c.signals.wait_mask());
    if (n < 0 && errno != EINTR) ended_ = true;
    if (n > 0 && !read_keys()) {
        if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            ended_ = hung_up_ = true;  // the terminal hung up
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
    // A replay asks at each of its steps, thousands of times a second: past
    // the first few asks of every few milliseconds, the answer stands until
    // they are over, without a system call each time.
    const auto now = std::chrono::steady_clock::now();
    if (now >= end_asks_until_) {
        end_asks_until_ = now + std::chrono::milliseconds(5);
        end_asks_ = 0;
    }
    if (++end_asks_ > 16) return ended_;
    sigset_t pending;
    if (curses_ && !ended_ && sigpending(&pending) == 0 &&
        (sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
         sigismember(&pending, SIGHUP) == 1))
        pump(0);
    return ended_;
}

bool TerminalFrontend::key() {
    if (!curses_) return false;
    typing_ = false;
    bool cued = false;
    for (;;) {
        handle_signals();
        if (ended_) return false;
        if (!curses_->too_small && keys_.take_key()) {
            if (cued) cue({});
            return true;
        }
        if (!cued) cue(word(language_, "Press a key"));
        cued = true;
        if (pump(-1) == Wake::ended) return false;
    }
}

// What the game waits for, on the terminal's row below the screen when it has
// one (the screen stays as the game draws it), unless the player wants the
// screen alone (KAVRIN_CUE=off, or "cue = off" in the settings).
void TerminalFrontend::cue(std::string_view text) {
    Curses& c = *curses_;
    if (c.sixel || c.too_small || environment_value("KAVRIN_CUE") == "off") return;
    int height = 0;
    int width = 0;
    getmaxyx(stdscr, height, width);
    const int row = c.top + screen_rows;
    if (row >= height) return;
    std::wstring line;
    if (c.unicode) {
        for (std::size_t k = 0; k < text.size();) {
            const Utf8Char ch = next_utf8(text.substr(k));
            if (!ch.valid) break;
            line += static_cast<wchar_t>(ch.code_point);
            k += ch.length;
        }
    } else {
        for (const char byte : utf8_to_cp852(text))
            line += static_cast<wchar_t>(cell_ascii(static_cast<unsigned char>(byte)));
    }
    if (static_cast<int>(line.size()) > width) line.resize(static_cast<std::size_t>(width));
    wmove(stdscr, row, 0);
    wclrtoeol(stdscr);
    if (!line.empty()) mvwaddwstr(stdscr, row, (width - static_cast<int>(line.size())) / 2, line.c_str());
    place_cursor();
    wrefresh(stdscr);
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

Frontend::Watching TerminalFrontend::watch_pause(int milliseconds) {
    if (curses_ && !watch_cued_) {
        cue(word(language_, "Watching a recorded game: Esc or q stops"));
        watch_cued_ = true;
    }
    if (!curses_) return Watching::ended;
    typing_ = false;
    using clock = std::chrono::steady_clock;
    const clock::time_point until = clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        handle_signals();
        if (ended_) return Watching::ended;
        if (keys_.take_watcher_keys()) return Watching::stop;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock::now()).count();
        if (left <= 0) return Watching::went_on;
        if (pump(static_cast<int>(left)) == Wake::ended) return Watching::ended;
    }
}

// The recording has no more: the row below the screen says that the watching
// is over (the screen stays as the recording left it) until a key.
void TerminalFrontend::watching_ended() {
    if (!curses_) return;
    typing_ = false;
    while (keys_.take_key()) {
    }  // keys pressed while watching were the watcher's
    cue(word(language_, "Watching ended: a key closes"));
    for (;;) {
        handle_signals();
        if (ended_) return;
        if (!curses_->too_small && keys_.take_key()) break;
        if (pump(-1) == Wake::ended) return;
    }
    cue({});
}

}  // namespace kavrin

KAVRIN_FRONTEND_MODULE(kavrin::TerminalFrontend)
