#include "frontend/frontends.h"

#include <cstdlib>

#include "frontend/plain.h"
#ifdef KAVRIN_HAVE_WINDOW
#include "frontend/window.h"
#endif

namespace kavrin {

namespace {

bool variable_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool display_available() { return variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY"); }

// The desktop window, with plain text behind it for when the window cannot
// open. Asked for by name, a window that cannot open is a failed graphics
// start-up, reported in plain text; chosen because a display seemed to be
// there, it quietly leaves the whole game to plain text.
class WindowOrPlain final : public Frontend {
public:
    explicit WindowOrPlain(bool fall_back) : fall_back_(fall_back) {
#ifdef KAVRIN_HAVE_WINDOW
        auto window = std::make_unique<WindowFrontend>();
        window->exit_after_first_frame = variable_set("KAVRIN_EXIT_AFTER_FIRST_FRAME");
        active_ = std::move(window);
#endif
    }

    bool open() override {
        if (active_ && !plain_ && active_->open()) return true;
        active_ = std::make_unique<PlainFrontend>();
        plain_ = true;
        return fall_back_ && active_->open();
    }
    void close() override { active().close(); }
    void transcript(std::string_view cp852) override { active().transcript(cp852); }
    void show(const Screen& screen) override { active().show(screen); }
    std::optional<unsigned char> key() override { return active().key(); }
    std::optional<std::string> line(LineEcho& echo) override { return active().line(echo); }
    void sleep(int milliseconds) override { active().sleep(milliseconds); }
    std::int64_t seconds() override { return active().seconds(); }

private:
    Frontend& active() {
        if (!active_) {
            active_ = std::make_unique<PlainFrontend>();
            plain_ = true;
        }
        return *active_;
    }

    bool fall_back_;
    bool plain_ = false;
    std::unique_ptr<Frontend> active_;
};

#ifdef KAVRIN_HAVE_WINDOW
constexpr bool window_built = true;
#else
constexpr bool window_built = false;
#endif

}  // namespace

std::unique_ptr<Frontend> make_frontend(std::string_view name, std::string& error) {
    if (name == "plain") return std::make_unique<PlainFrontend>();
    if (name == "window") return std::make_unique<WindowOrPlain>(false);
    if (name.empty()) {
        if (window_built && display_available()) return std::make_unique<WindowOrPlain>(true);
        return std::make_unique<PlainFrontend>();
    }
    error = "unknown front end \"" + std::string(name) + "\" in KAVRIN_FRONTEND; known: plain, window";
    return nullptr;
}

}  // namespace kavrin
