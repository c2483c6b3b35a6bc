#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/parts/input.h"
#include "screen/frontend.h"

union SDL_Event;

namespace kavrin {

// What a key does apart from the text it types; `keycode` is SDL's.
enum class KeyRole { modifier, enter, backspace, other };
KeyRole key_role(std::int32_t keycode);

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

    void set_language(std::string_view code) override { language_ = code; }
    bool open() override;
    void close() override;
    bool show(const Screen& screen) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override;
    Watching watch_pause(int milliseconds) override;
    void watching_ended() override;
    bool end_requested() override;
    bool copy_to_clipboard(std::string_view utf8) override;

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
    std::string language_ = "cs";
    bool watch_titled_ = false;
};

}  // namespace kavrin
