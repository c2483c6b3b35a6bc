#include "frontend/web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/parts/announcer.h"
#include "frontend/parts/input.h"
#include "screen/cp852.h"
#include "screen/palette.h"

// The page's script (web/page.js, as Module.kavrinPage) keeps what the player
// types and taps, draws the frames and wakes the game when it waits. The game
// waits through Asyncify: its stack is put aside and the browser runs on, so
// nothing of the game runs until a key, a tap or the end of a pause.

// The bodies of EM_JS are JavaScript, which clang-format would take apart.
// clang-format off

// False when the page around the game is missing.
EM_JS(int, kavrin_page_open, (), { return Module.kavrinPage && Module.kavrinPage.open() ? 1 : 0; });
EM_JS(void, kavrin_page_close, (), { Module.kavrinPage.close(); });
// 640 x 480 pixels, 4 bytes each in the canvas's own order (R, G, B, A), and
// the console cursor (0-based column and row), where the page puts its typing
// cursor while a line is typed.
EM_JS(void, kavrin_page_draw, (const std::uint8_t* rgba, int column, int row), {
    Module.kavrinPage.draw(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), column, row);
});
// What settled on the screen since the game last waited for the player (UTF-8,
// one line per row or drawn text, top to bottom); `cleared` when the screen was
// cleared in between.
EM_JS(void, kavrin_page_announce, (int cleared, const char* utf8, int size), {
    Module.kavrinPage.announce(cleared !== 0, HEAPU8.subarray(utf8, utf8 + size));
});
// The oldest key press the page holds, or -1: its kind, and its text (UTF-8,
// at most `size` - 1 bytes and a terminating zero) in `text`.
// The page names the kinds ('other', 'enter', 'backspace'); here they are
// numbered as PageKind below numbers them.
EM_JS(int, kavrin_page_next_key, (char* text, int size), {
    const press = Module.kavrinPage.nextKey();
    if (!press) return -1;
    stringToUTF8(press.text, text, size);
    return ['other', 'enter', 'backspace'].indexOf(press.kind);
});
// What is waited for goes to the page by name ('key', 'line', 'pause'), in
// the order of Wait below.
// Returns when the wait is over: for a key or a line, once the page holds a
// key press; for a pause, after `milliseconds`.
EM_JS(void, kavrin_page_wait, (int what, int milliseconds), {
    return Asyncify.handleSleep(function(wakeUp) { Module.kavrinPage.wait(['key', 'line', 'pause'][what], milliseconds, wakeUp); });
});
// The calendar clock, whole seconds since 1970.
EM_JS(double, kavrin_page_seconds, (), { return Math.floor(Date.now() / 1000); });
// What the page around the game keeps of it (web/games.js), when it is
// there: the day the game has come to, and whether the player asked to stop
// watching a recording (Esc) since it was last asked.
EM_JS(void, kavrin_page_day, (int day), {
    if (Module.kavrinGames) Module.kavrinGames.day(day);
});
EM_JS(int, kavrin_page_stop_watching, (), {
    return Module.kavrinGames && Module.kavrinGames.stopWatching() ? 1 : 0;
});

// clang-format on

namespace kavrin {

namespace {

// What the game waits for; the page treats taps and its number field by it.
enum Wait : int { for_key = 0, for_line = 1, for_pause = 2 };
// The kinds of key press, as the page numbers them.
enum PageKind : int { page_other = 0, page_enter = 1, page_backspace = 2 };

constexpr std::size_t pixel_count = static_cast<std::size_t>(Framebuffer::width) * Framebuffer::height;

// The palette as the canvas's pixels: R, G, B, A in memory, which is a
// little-endian word 0xAABBGGRR.
constexpr std::array<std::uint32_t, 16> canvas_colours = [] {
    std::array<std::uint32_t, 16> t{};
    for (std::size_t c = 0; c < t.size(); ++c)
        t[c] = 0xFF000000u | static_cast<std::uint32_t>(palette[c].b) << 16 |
               static_cast<std::uint32_t>(palette[c].g) << 8 | palette[c].r;
    return t;
}();

class WebFrontend final : public Frontend {
public:
    bool open() override {
        announcer_ = Announcer{};
        cleared_ = false;
        return kavrin_page_open() != 0;
    }
    void close() override {
        announce(Announcer::Next::key);
        kavrin_page_close();
    }

    // The page tells the screen's text from the screen itself at each wait;
    // the console's stream says where the screen was cleared and what was
    // drawn in between.
    bool transcript(std::string_view cp852) override {
        if (cp852.find('\f') != std::string_view::npos) {
            cleared_ = true;
            announcer_.cleared();
        }
        announcer_.written();
        return true;
    }

    bool show(const Screen& screen) override {
        const std::uint8_t* in = screen.pixels.data();
        std::uint32_t* out = rgba_.get();
        // Most of the screen is black, eight pixels at a time.
        constexpr std::size_t run = 8;
        for (std::size_t i = 0; i < pixel_count; i += run) {
            std::uint64_t eight;
            std::memcpy(&eight, in + i, run);
            if (eight == 0) {
                std::fill_n(out + i, run, canvas_colours[0]);
            } else {
                for (std::size_t j = i; j < i + run; ++j) out[j] = canvas_colours[in[j] & 0x0Fu];
            }
        }
        announcer_.shown(screen);
        kavrin_page_draw(reinterpret_cast<const std::uint8_t*>(rgba_.get()), screen.text.cursor_column,
                         screen.text.cursor_row);
        return true;
    }

    bool key() override {
        announce(Announcer::Next::key);
        for (;;) {
            take_from_page();
            if (const std::optional<KeyPress> press = keys_.take_key()) {
                // At the chart's wait, H asks for the history, and the wait goes on.
                if (!announcer_.chart_waiting() || (press->text != "h" && press->text != "H")) return true;
                if (const std::optional<std::string> table = announcer_.history())
                    kavrin_page_announce(0, table->data(), static_cast<int>(table->size()));
                continue;
            }
            kavrin_page_wait(for_key, 0);
        }
    }

    std::optional<std::string> line(LineEcho& echo) override {
        announce(Announcer::Next::line);
        LineEditor editor;
        for (;;) {
            take_from_page();
            while (std::optional<KeyPress> press = keys_.take_text())
                if (editor.feed(*press, echo)) return editor.text();
            kavrin_page_wait(for_line, 0);
        }
    }

    bool sleep(int milliseconds) override {
        announcer_.paused();
        kavrin_page_wait(for_pause, milliseconds > 0 ? milliseconds : 0);
        return true;
    }

    std::int64_t seconds() override { return static_cast<std::int64_t>(kavrin_page_seconds()); }

    void day_began(int day) override { kavrin_page_day(day); }
    void chart_drawn(const ChartHistory& chart) override { announcer_.chart_drawn(chart); }
    // A watched game is told as a played one is.
    void watched_wait(bool line) override { announce(line ? Announcer::Next::replayed_line : Announcer::Next::key); }

    // The pause goes by in short steps, so that Esc or q stops the watching
    // at once; every other key is dropped.
    Watching watch_pause(int milliseconds) override {
        announcer_.paused();
        constexpr int step_ms = 100;
        for (int left = milliseconds > 0 ? milliseconds : 0;; left -= step_ms) {
            take_from_page();
            if (keys_.take_watcher_keys() || kavrin_page_stop_watching()) return Watching::stop;
            if (left <= 0) return Watching::went_on;
            kavrin_page_wait(for_pause, left < step_ms ? left : step_ms);
        }
    }

private:
    void take_from_page() {
        std::array<char, 1024> text{};
        for (int kind; (kind = kavrin_page_next_key(text.data(), static_cast<int>(text.size()))) >= 0;) {
            keys_.press(kind == page_enter       ? KeyPress::Kind::enter
                        : kind == page_backspace ? KeyPress::Kind::backspace
                                                 : KeyPress::Kind::other,
                        text.data());
        }
    }

    void announce(Announcer::Next next) {
        const std::string news = announcer_.news(next);
        if (news.empty() && !cleared_) return;
        kavrin_page_announce(cleared_ ? 1 : 0, news.data(), static_cast<int>(news.size()));
        cleared_ = false;
    }

    KeyQueue keys_;
    // Written whole at every frame, so never cleared first.
    std::unique_ptr<std::uint32_t[]> rgba_{new std::uint32_t[pixel_count]};
    Announcer announcer_;
    bool cleared_ = false;  // since the last wait
};

}  // namespace

std::unique_ptr<Frontend> make_web_frontend() { return std::make_unique<WebFrontend>(); }

}  // namespace kavrin
