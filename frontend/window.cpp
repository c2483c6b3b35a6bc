#include "frontend/window.h"

#include "base/environment.h"
#include "base/words.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frontend/module.h"
#include "frontend/parts/can_run.h"
#include "frontend/parts/pixels.h"
#include "frontend/parts/screenshot.h"
#include "frontend/window_x_errors.h"
#include "screen/console_font.h"
#include "screen/palette.h"

namespace kavrin {

KeyRole key_role(std::int32_t keycode) {
    switch (keycode) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:  // AltGr on many layouts
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK: return KeyRole::modifier;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KeyRole::enter;
    case SDLK_BACKSPACE:
    case SDLK_KP_BACKSPACE: return KeyRole::backspace;
    default: return KeyRole::other;
    }
}

// ---- The window ---------------------------------------------------------------

namespace {
constexpr int logical_width = Framebuffer::width;
constexpr int logical_height = Framebuffer::height;

// SDL falls back to drivers that show nothing when it finds no display; the
// player would then face an invisible game. They count only when asked for
// by name, as benchmarks do.
bool shows_nothing_unasked(const char* driver) {
    if (driver == nullptr) return true;
    const std::string_view name(driver);
    if (name != "offscreen" && name != "dummy") return false;
    const std::string asked = environment_value("SDL_VIDEODRIVER", SDL_getenv);
    return asked.empty() || SDL_strcasecmp(asked.c_str(), driver) != 0;
}
}  // namespace

// ---- Comforts: the typing cursor and screenshots ------------------------------

namespace {

// What the window adds around the game's screen: a steady underline where a
// line is being typed, drawn over the frame and never into the screen's
// pixels, and F12, which saves the screen as a PNG and says where in the
// window's title until the next key.
struct Comforts {
    static constexpr SDL_Keycode screenshot_key = SDLK_F12;

    bool typing = false;
    int column = 0;
    int row = 0;
    bool titled = false;

    static bool own_key(SDL_Keycode key) { return key == screenshot_key; }

    void cursor_at(const TextGrid& text) {
        column = text.cursor_column;
        row = text.cursor_row;
    }

    void draw_cursor(SDL_Renderer* renderer) const {
        if (!typing) return;
        const Rgb c = palette[colour::light_grey];
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        const SDL_Rect underline{column * cell_width, row * cell_height + cell_height - 2, cell_width, 2};
        SDL_RenderFillRect(renderer, &underline);
    }

    // True when the key was the window's own and is not for the game.
    bool key_down(const SDL_KeyboardEvent& key, SDL_Window* window, const Framebuffer& shown,
                  std::string_view language) {
        if (!own_key(key.keysym.sym)) {
            if (titled) SDL_SetWindowTitle(window, "Kavrin");
            titled = false;
            return false;
        }
        if (key.repeat) return true;
        std::string error;
        const std::optional<std::filesystem::path> saved =
            save_screenshot(shown, std::time(nullptr), process_environment, error, language);
        // The reason is the system's: for the shell, not the title.
        if (!saved)
            std::fprintf(stderr, "kavrin: %s\n", words(language, "the screenshot was not saved: {1}", {error}).c_str());
        const std::string title = saved ? words(language, "Kavrin - screenshot saved: {1}", {saved->string()})
                                        : std::string(word(language, "Kavrin - the screenshot could not be saved"));
        SDL_SetWindowTitle(window, title.c_str());
        titled = true;
        return true;
    }
};

}  // namespace

struct WindowFrontend::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Framebuffer last;         // what the texture shows, to upload again after a device reset
    bool have_frame = false;  // nothing is presented before the game's first screen
    bool redraw = false;      // exposed or resized since the last present
    bool smooth = false;      // smaller than the screen: scaled smoothly
    Uint64 polled = 0;        // when end_requested() last looked at the events
    Comforts comforts;

    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    bool make_texture() {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, logical_width,
                                    logical_height);
        if (texture) SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return texture != nullptr;
    }

    void upload() {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
        to_argb(last, pixels, pitch);
        SDL_UnlockTexture(texture);
    }

    // Whole-number scales keep every pixel the same size; a window smaller
    // than the screen still shows all of it, scaled down smoothly, so that
    // no pixel row of the text is dropped.
    void fit_scale() {
        int w = 0;
        int h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return;
        smooth = w < logical_width || h < logical_height;
        SDL_RenderSetIntegerScale(renderer, smooth ? SDL_FALSE : SDL_TRUE);
        if (texture) SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
};

WindowFrontend::WindowFrontend() = default;

WindowFrontend::~WindowFrontend() { close(); }

bool WindowFrontend::open() {
    if (sdl_) return true;
    // Sharp pixels at every scale; a turn-based game may let the screen saver in.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    bool started = false;
    for (const std::string& driver : video_drivers(SDL_getenv)) {
        if (driver == "x11") let_vanished_windows_pass();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            started = true;
            break;
        }
    }
    if (!started) {
        SDL_Quit();
        return false;  // no display here: the game says so in its own words
    }
    auto sdl = std::make_unique<Sdl>();
    if (shows_nothing_unasked(SDL_GetCurrentVideoDriver())) return false;
    // A display is there, so a failure from here on is worth SDL's own word.
    const auto failed = [this] {
        std::fprintf(stderr, "kavrin: %s\n", words(language_, "the window cannot open: {1}", {SDL_GetError()}).c_str());
        return false;
    };

    SDL_Rect desktop{0, 0, logical_width, logical_height};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) desktop = SDL_Rect{0, 0, mode.w, mode.h};
    }
    const int scale = whole_scale(desktop.w, desktop.h);
    // Hidden and without a name until it is ready: making the renderer may
    // replace the window, and nothing (a window manager rule, a screen
    // reader, a test) must find a "Kavrin" window that is about to go.
    sdl->window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, logical_width * scale,
                                   logical_height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!sdl->window) return failed();
    SDL_SetWindowMinimumSize(sdl->window, logical_width / 4, logical_height / 4);
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (!sdl->renderer) return failed();
    if (SDL_RenderSetLogicalSize(sdl->renderer, logical_width, logical_height) != 0) return failed();
    sdl->fit_scale();
    if (!sdl->make_texture()) return failed();
    SDL_SetWindowTitle(sdl->window, "Kavrin");
    SDL_ShowWindow(sdl->window);
    SDL_StartTextInput();

    sdl_ = std::move(sdl);
    keys_ = KeyQueue{};
    quit_ = false;
    return true;
}

void WindowFrontend::close() {
    if (!sdl_) return;
    SDL_StopTextInput();
    sdl_.reset();
}

void WindowFrontend::present() {
    SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);  // the bars beside the screen
    SDL_RenderClear(sdl_->renderer);
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    sdl_->comforts.draw_cursor(sdl_->renderer);
    SDL_RenderPresent(sdl_->renderer);
    sdl_->redraw = false;
}

bool WindowFrontend::show(const Screen& screen) {
    if (!sdl_) return false;
    sdl_->last = screen.pixels;
    sdl_->have_frame = true;
    sdl_->comforts.cursor_at(screen.text);
    sdl_->upload();
    present();
    return !quit_;
}

void WindowFrontend::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sdl_->fit_scale();
            sdl_->redraw = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: sdl_->redraw = true; break;
        default: break;
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        if (sdl_->make_texture()) sdl_->upload();
        sdl_->redraw = true;
        break;
    case SDL_RENDER_TARGETS_RESET: sdl_->redraw = true; break;
    case SDL_KEYDOWN: {
        const KeyRole role = key_role(e.key.keysym.sym);
        if (role == KeyRole::modifier) break;
        if (sdl_->comforts.key_down(e.key, sdl_->window, sdl_->last, language_)) break;
        if (role == KeyRole::enter && (e.key.keysym.mod & KMOD_ALT)) {
            if (!e.key.repeat) {
                const bool full = (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(sdl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            break;  // switching the view is no key for the game
        }
        keys_.key_down(role == KeyRole::enter            ? KeyPress::Kind::enter
                       : role == KeyRole::backspace      ? KeyPress::Kind::backspace
                       : e.key.keysym.sym == SDLK_ESCAPE ? KeyPress::Kind::escape
                                                         : KeyPress::Kind::other);
        break;
    }
    case SDL_KEYUP:
        if (Comforts::own_key(e.key.keysym.sym)) break;
        if (key_role(e.key.keysym.sym) != KeyRole::modifier) keys_.key_up();
        break;
    case SDL_TEXTINPUT: keys_.text(e.text.text); break;
    default: break;
    }
}

bool WindowFrontend::pump(int timeout_ms) {
    SDL_Event e;
    bool got = false;
    if (timeout_ms < 0) {
        got = SDL_WaitEvent(&e) != 0;
        if (!got) quit_ = true;  // the event queue itself failed: no more input can come
    } else if (timeout_ms == 0) {
        got = SDL_PollEvent(&e) != 0;
    } else {
        got = SDL_WaitEventTimeout(&e, timeout_ms) != 0;
    }
    if (!got) return false;
    // A key and the text it typed are queued together: take everything that
    // is pending before a wait reads from the queue.
    handle(e);
    while (SDL_PollEvent(&e)) handle(e);
    if (sdl_->redraw && sdl_->have_frame) present();
    return true;
}

// X keeps the text with the window that offers it: it can be pasted while
// the window is open.
bool WindowFrontend::copy_to_clipboard(std::string_view utf8) {
    return sdl_ && SDL_SetClipboardText(std::string(utf8).c_str()) == 0;
}

// The close button and SIGTERM arrive as events; looking for them at most
// every 20 ms keeps whatever asks in between at its own speed.
bool WindowFrontend::end_requested() {
    if (sdl_ && SDL_GetTicks64() >= sdl_->polled + 20) {
        sdl_->polled = SDL_GetTicks64();
        pump(0);
    }
    return quit_;
}

bool WindowFrontend::key() {
    if (!sdl_) return false;
    pump(0);
    bool cued = false;
    for (;;) {
        if (quit_) return false;
        if (keys_.take_key()) {
            if (cued && !sdl_->comforts.titled) SDL_SetWindowTitle(sdl_->window, "Kavrin");
            return true;
        }
        // What the game waits for, in the title (the screen stays as the
        // game draws it), unless the player wants the screen alone.
        if (!cued && !sdl_->comforts.titled && environment_value("KAVRIN_CUE") != "off")
            SDL_SetWindowTitle(sdl_->window, std::string(word(language_, "Kavrin - press a key")).c_str());
        cued = true;
        pump(-1);
    }
}

std::optional<std::string> WindowFrontend::line(LineEcho& echo) {
    if (!sdl_) return std::nullopt;
    sdl_->comforts.typing = true;
    present();
    pump(0);
    LineEditor editor;
    std::optional<std::string> typed;
    while (!quit_) {
        if (std::optional<KeyPress> press = keys_.take_text()) {
            if (editor.feed(*press, echo)) {
                typed = editor.text();
                break;
            }
            continue;
        }
        pump(-1);
    }
    if (sdl_) {
        sdl_->comforts.typing = false;
        present();
    }
    return typed;
}

bool WindowFrontend::sleep(int milliseconds) {
    if (!sdl_) return false;
    const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        if (quit_) return false;
        const Uint64 now = SDL_GetTicks64();
        if (now >= until) return true;
        pump(static_cast<int>(until - now));
    }
}

Frontend::Watching WindowFrontend::watch_pause(int milliseconds) {
    if (!sdl_) return Watching::ended;
    if (!watch_titled_ && environment_value("KAVRIN_CUE") != "off") {
        SDL_SetWindowTitle(sdl_->window,
                           std::string(word(language_, "Kavrin - watching a recorded game, Esc or q stops")).c_str());
        watch_titled_ = true;
    }
    const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(milliseconds > 0 ? milliseconds : 0);
    for (;;) {
        if (quit_) return Watching::ended;
        if (keys_.take_watcher_keys()) return Watching::stop;
        const Uint64 now = SDL_GetTicks64();
        if (now >= until) return Watching::went_on;
        pump(static_cast<int>(until - now));
    }
}

// The recording has no more: the title says that the watching is over (the
// screen stays as the recording left it) until a key closes the window.
void WindowFrontend::watching_ended() {
    if (!sdl_) return;
    while (keys_.take_key()) {
    }  // keys pressed while watching were the watcher's
    if (environment_value("KAVRIN_CUE") != "off")
        SDL_SetWindowTitle(sdl_->window, std::string(word(language_, "Kavrin - watching ended, a key closes")).c_str());
    sdl_->comforts.titled = false;
    while (!quit_ && !keys_.take_key()) pump(-1);
}

}  // namespace kavrin

KAVRIN_FRONTEND_MODULE(kavrin::WindowFrontend)
