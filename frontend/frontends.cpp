#include "frontend/frontends.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

#include "frontend/module.h"
#include "frontend/plain.h"
#include "frontend/wrappers.h"
#ifdef __EMSCRIPTEN__
#include "frontend/web.h"
#endif

namespace kavrin {

namespace {

bool variable_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool display_available() { return variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY"); }
bool anywhere() { return true; }

std::unique_ptr<Frontend> plain(std::string&) { return std::make_unique<PlainFrontend>(); }

#ifdef __EMSCRIPTEN__  // a page opens no modules: the browser build has its front end inside
template <const char* Name>
std::unique_ptr<Frontend> module(std::string&) {
    return nullptr;
}
#else
template <const char* Name>
std::unique_ptr<Frontend> module(std::string& error) {
    return load_frontend_module(Name, error);
}
#endif

constexpr char window_name[] = "window";
constexpr char terminal_name[] = "terminal";

#ifdef KAVRIN_HAVE_WINDOW
constexpr bool window_built = true;
#else
constexpr bool window_built = false;
#endif
#ifdef KAVRIN_HAVE_TERMINAL
constexpr bool terminal_built = true;
#else
constexpr bool terminal_built = false;
#endif

// A player at a terminal: both ends are one, and it is a real one. On a
// desktop the window goes first.
bool terminal_available() {
    const char* term = std::getenv("TERM");
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' &&
           std::string_view(term) != "dumb" && !(window_built && display_available());
}

#ifdef __EMSCRIPTEN__
constexpr bool web_built = true;
std::unique_ptr<Frontend> web(std::string&) { return make_web_frontend(); }
#else
constexpr bool web_built = false;
std::unique_ptr<Frontend> web(std::string&) { return nullptr; }
#endif

// One row per front end, in the order the automatic choice tries them.
struct Row {
    std::string_view name;
    bool built;                                      // part of this build
    bool (*can_run)();                               // worth trying here when none is named
    std::unique_ptr<Frontend> (*make)(std::string&);  // nothing when it cannot be made; the string says why
};

constexpr Row rows[] = {
    {"web", web_built, anywhere, web},
    {window_name, window_built, display_available, module<window_name>},
    {terminal_name, terminal_built, terminal_available, module<terminal_name>},
    {"plain", true, anywhere, plain},
};

constexpr const Row& plain_row = rows[std::size(rows) - 1];

// Plain text stands behind every other front end. Asked for by name, a front
// end that cannot open is a failed graphics start-up, reported in plain
// text; chosen because it seemed able to run, it quietly leaves the whole
// game to plain text.
std::unique_ptr<Frontend> with_plain_behind(const Row& row, bool named) {
    if (&row == &plain_row) return std::make_unique<PlainFrontend>();
    std::unique_ptr<Frontend> first;
    if (row.built) {
        std::string why;
        first = row.make(why);
        if (!first && named) std::fprintf(stderr, "kavrin: the %.*s front end cannot start: %s\n",
                                          static_cast<int>(row.name.size()), row.name.data(), why.c_str());
    }
    return std::make_unique<FallbackFrontend>(
        std::move(first), [] { return std::make_unique<PlainFrontend>(); }, !named);
}

const Row& automatic_row() {
    for (const Row& row : rows)
        if (row.built && row.can_run()) return row;
    return plain_row;
}

std::unique_ptr<Frontend> chosen(std::string_view name, std::string& error) {
    if (name.empty()) return with_plain_behind(automatic_row(), false);
    for (const Row& row : rows)
        if (row.name == name) return with_plain_behind(row, true);
    error = "unknown front end \"" + std::string(name) + "\" in KAVRIN_FRONTEND; known:";
    for (const Row& row : rows) {
        error += ' ';
        error += row.name;
        if (&row != &plain_row) error += ',';
    }
    return nullptr;
}

}  // namespace

std::vector<std::string_view> frontend_names() {
    std::vector<std::string_view> names;
    for (const Row& row : rows) names.push_back(row.name);
    return names;
}

std::string_view automatic_frontend() { return automatic_row().name; }

std::unique_ptr<Frontend> make_frontend(std::string_view name, std::string& error) {
    std::unique_ptr<Frontend> frontend = chosen(name, error);
    if (frontend && variable_set("KAVRIN_EXIT_AFTER_FIRST_FRAME"))
        frontend = std::make_unique<FirstFrameFrontend>(std::move(frontend));
    return frontend;
}

}  // namespace kavrin
