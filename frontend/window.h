#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "screen/frontend.h"

union SDL_Event;

namespace kavrin {

// ---- What the window does that needs no display -----------------------------

// The largest whole-number scale at which the 640 x 480 screen fits a desktop
// area of the given size; at least 1, so that a tiny desktop still gets a window.
int window_scale(int desktop_width, int desktop_height);

// Text typed into the window arrives in UTF-8; the console works in code page
// 852. Printable characters that code page 852 has become its bytes; control
// characters and everything else are dropped.
std::string utf8_to_cp852(std::string_view utf8);

// The palette indices of the screen as 0xAARRGGBB pixels; `pitch` is the
// distance between rows in bytes. Rows start on 32-bit boundaries, as they do
// in every texture SDL locks.
void to_argb(const Framebuffer& fb, void* pixels, int pitch);

// One key press as the game sees it: the key, and the text it typed (code page
// 852), if any.
struct KeyPress {
    enum class Kind { other, enter, backspace };
    Kind kind = Kind::other;
    std::string text;
    bool operator==(const KeyPress&) const = default;
};

// The keys pressed but not yet read. A key and the text it types arrive as
// two events, the text right after its key; they are kept together as one
// press so that a single-key wait takes both and a typed line sees the text
// once. Text that no key announced (an input method's) is a press of its own.
class KeyQueue {
public:
    void key_down(KeyPress::Kind kind);  // a key that is not a modifier
    void key_up();
    void text(std::string_view utf8);

    bool empty() const { return presses_.empty(); }
    // The oldest press. For a single-key wait the key counts, so text that
    // comes for it after it was taken is dropped; for a line the text counts,
    // so it still comes, as a press of its own.
    std::optional<KeyPress> take_key() { return take(true); }
    std::optional<KeyPress> take_text() { return take(false); }

private:
    enum class TextGoes { own_press, to_last, nowhere };
    std::optional<KeyPress> take(bool whole_key);

    std::deque<KeyPress> presses_;
    TextGoes text_ = TextGoes::own_press;
};

// What a key does apart from the text it types; `keycode` is SDL's.
enum class KeyRole { modifier, enter, backspace, other };
KeyRole key_role(std::int32_t keycode);

// A line being typed: feeds key presses into it, echoing them; true once Enter
// has ended it. Lines are held in 512 bytes, so at most 511 are typed.
class LineEditor {
public:
    static constexpr std::size_t max_bytes = 511;

    bool feed(const KeyPress& press, LineEcho& echo);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// ---- The window ---------------------------------------------------------------

// The 640 x 480 screen in a desktop window (SDL2), scaled by whole numbers
// with sharp pixels, keys from the keyboard. Closing the window ends the game
// at once with status 0.
class WindowFrontend final : public Frontend {
public:
    WindowFrontend();
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    bool open() override;
    void close() override;
    void transcript(std::string_view) override {}  // everything is on the screen
    void show(const Screen& screen) override;
    std::optional<unsigned char> key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    void sleep(int milliseconds) override;
    std::int64_t seconds() override;

    // For measuring start-up: when set, the program ends right after the
    // first frame is presented and says when on standard error
    // (KAVRIN_EXIT_AFTER_FIRST_FRAME=1 does this in the game).
    bool exit_after_first_frame = false;

private:
    struct Sdl;
    // Takes one event, waiting at most `timeout_ms` (-1: no limit), then all
    // that are already pending. False when the time ran out first.
    bool pump(int timeout_ms);
    void handle(const SDL_Event& event);
    void present();

    std::unique_ptr<Sdl> sdl_;
    KeyQueue keys_;
    bool quit_ = false;
};

}  // namespace kavrin
