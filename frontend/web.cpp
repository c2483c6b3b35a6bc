#include "frontend/web.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <vector>

#include "frontend/shared/input.h"
#include "frontend/shared/pixels.h"
#include "screen/cp852.h"

// The page's script (web/page.js, as Module.kavrinPage) keeps what the player
// types and taps, draws the frames and wakes the game when it waits. The game
// waits through Asyncify: its stack is put aside and the browser runs on, so
// nothing of the game runs until a key, a tap or the end of a pause.

// False when the page around the game is missing.
EM_JS(int, kavrin_page_open, (), { return Module.kavrinPage && Module.kavrinPage.open() ? 1 : 0; });
EM_JS(void, kavrin_page_close, (), { Module.kavrinPage.close(); });
// 640 x 480 pixels, 0xAARRGGBB each.
EM_JS(void, kavrin_page_draw, (const std::uint32_t* argb), { Module.kavrinPage.draw(HEAPU8, argb); });
EM_JS(void, kavrin_page_transcript, (const char* utf8, int size), {
    Module.kavrinPage.transcript(HEAPU8.subarray(utf8, utf8 + size));
});
// The oldest key press the page holds, or -1: its kind, and its text (UTF-8,
// at most `size` - 1 bytes and a terminating zero) in `text`.
EM_JS(int, kavrin_page_next_key, (char* text, int size), {
    const press = Module.kavrinPage.nextKey();
    if (!press) return -1;
    stringToUTF8(press.text, text, size);
    return press.kind;
});
// Returns when the wait is over: for a key or a line, once the page holds a
// key press; for a pause, after `milliseconds`.
EM_JS(void, kavrin_page_wait, (int what, int milliseconds), {
    return Asyncify.handleSleep(function(wakeUp) { Module.kavrinPage.wait(what, milliseconds, wakeUp); });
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

namespace kavrin {

namespace {

// What the game waits for; the page treats taps and its number field by it.
enum Wait : int { for_key = 0, for_line = 1, for_pause = 2 };
// The kinds of key press, as the page numbers them.
enum PageKind : int { page_other = 0, page_enter = 1, page_backspace = 2 };

class WebFrontend final : public Frontend {
public:
    bool open() override { return kavrin_page_open() != 0; }
    void close() override { kavrin_page_close(); }

    bool transcript(std::string_view cp852) override {
        const std::string utf8 = cp852_to_utf8(cp852);
        kavrin_page_transcript(utf8.data(), static_cast<int>(utf8.size()));
        return true;
    }

    bool show(const Screen& screen) override {
        to_argb(screen.pixels, argb_.data(), Framebuffer::width * 4);
        kavrin_page_draw(argb_.data());
        return true;
    }

    bool key() override {
        for (;;) {
            take_from_page();
            if (keys_.take_key()) return true;
            kavrin_page_wait(for_key, 0);
        }
    }

    std::optional<std::string> line(LineEcho& echo) override {
        LineEditor editor;
        for (;;) {
            take_from_page();
            while (std::optional<KeyPress> press = keys_.take_text())
                if (editor.feed(*press, echo)) return editor.text();
            kavrin_page_wait(for_line, 0);
        }
    }

    bool sleep(int milliseconds) override {
        kavrin_page_wait(for_pause, milliseconds > 0 ? milliseconds : 0);
        return true;
    }

    std::int64_t seconds() override { return static_cast<std::int64_t>(kavrin_page_seconds()); }

    void day_began(int day) override { kavrin_page_day(day); }

    // The pause goes by in short steps, so that Esc or q stops the watching
    // at once; every other key is dropped.
    Watching watch_pause(int milliseconds) override {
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

    KeyQueue keys_;
    std::vector<std::uint32_t> argb_ = std::vector<std::uint32_t>(Framebuffer::width * Framebuffer::height);
};

}  // namespace

std::unique_ptr<Frontend> make_web_frontend() { return std::make_unique<WebFrontend>(); }

}  // namespace kavrin
