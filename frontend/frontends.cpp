#include "frontend/frontends.h"

#include <cstdio>
#include <string_view>

#include <unistd.h>

#include "base/environment.h"
#include "frontend/module.h"
#include "frontend/parts/can_run.h"
#include "frontend/plain.h"
#ifndef __EMSCRIPTEN__
#include "frontend/reader.h"
#endif
#include "frontend/wrappers.h"
#ifdef __EMSCRIPTEN__
#include "frontend/web.h"
#endif

namespace kavrin {

namespace {

bool anywhere() { return true; }
bool only_when_named() { return false; }

// The window's own check: a display is named that SDL can be asked for.
bool window_can_show() { return !video_drivers(process_environment).empty(); }

// A player at a terminal: both ends are one, and TERM names a real one.
bool real_terminal() { return no_terminal_because(STDIN_FILENO, STDOUT_FILENO, environment_value("TERM")) == nullptr; }

std::unique_ptr<Frontend> plain(std::string&) { return std::make_unique<PlainFrontend>(); }
#ifdef __EMSCRIPTEN__  // the page tells the screen itself, in its live region
constexpr bool reader_built = false;
std::unique_ptr<Frontend> reader(std::string&) { return nullptr; }
#else
constexpr bool reader_built = true;
std::unique_ptr<Frontend> reader(std::string&) { return std::make_unique<ReaderFrontend>(); }
#endif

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

#ifdef __EMSCRIPTEN__
constexpr bool web_built = true;
std::unique_ptr<Frontend> web(std::string&) { return make_web_frontend(); }
#else
constexpr bool web_built = false;
std::unique_ptr<Frontend> web(std::string&) { return nullptr; }
#endif

// One row per front end, in the order the automatic choice tries them. A
// front end that is not part of this build is not known at all.
struct Row {
    std::string_view name;
    bool built;                                       // part of this build
    bool (*can_run)();                                // worth trying here when none is named
    std::unique_ptr<Frontend> (*make)(std::string&);  // nothing when it cannot be made; the string says why
};

// A front end that is not built is never asked whether it can run, and its
// check is left out of the program (the browser's has neither).
constexpr bool (*if_built(bool built, bool (*can_run)()))() { return built ? can_run : nullptr; }

constexpr Row rows[] = {
    {"web", web_built, anywhere, web},
    {window_name, window_built, if_built(window_built, window_can_show), module<window_name>},
    {terminal_name, terminal_built, if_built(terminal_built, real_terminal), module<terminal_name>},
    // For screen readers: the player asks for it, the automatic choice never takes it.
    {"reader", reader_built, if_built(reader_built, only_when_named), reader},
    {"plain", true, anywhere, plain},
};

constexpr const Row& plain_row = rows[std::size(rows) - 1];

// Chosen automatically: the first row from `first` on that can run here,
// with the rest of the table behind it. When it cannot be made or cannot
// open (a display that is named but does not answer, say), the next row
// that can run takes the whole game over, quietly, down to plain text,
// which always can.
std::unique_ptr<Frontend> first_that_runs(const Row* first) {
    for (const Row* row = first; row != &plain_row; ++row) {
        if (!row->built || !row->can_run()) continue;
        std::string why;
        return std::make_unique<FallbackFrontend>(
            row->make(why), [next = row + 1] { return first_that_runs(next); }, true);
    }
    return std::make_unique<PlainFrontend>();
}

// Asked for by name: a front end that cannot open is a failed graphics
// start-up, reported in plain text.
std::unique_ptr<Frontend> named(const Row& row) {
    if (&row == &plain_row) return std::make_unique<PlainFrontend>();
    std::string why;
    std::unique_ptr<Frontend> made = row.make(why);
    if (!made)
        std::fprintf(stderr, "kavrin: the %.*s front end cannot start: %s\n", static_cast<int>(row.name.size()),
                     row.name.data(), why.c_str());
    return std::make_unique<FallbackFrontend>(
        std::move(made), [] { return std::make_unique<PlainFrontend>(); }, false);
}

const Row& automatic_row() {
    for (const Row& row : rows)
        if (row.built && row.can_run()) return row;
    return plain_row;
}

std::unique_ptr<Frontend> chosen(std::string_view name, std::string& error) {
    if (name.empty()) return first_that_runs(rows);
    for (const Row& row : rows)
        if (row.built && row.name == name) return named(row);
    error = "unknown front end \"" + std::string(name) + "\" in KAVRIN_FRONTEND; known:";
    const char* separator = " ";
    for (const Row& row : rows) {
        if (!row.built) continue;
        error += separator;
        error += row.name;
        separator = ", ";
    }
    return nullptr;
}

}  // namespace

std::vector<std::string_view> frontend_names() {
    std::vector<std::string_view> names;
    for (const Row& row : rows)
        if (row.built) names.push_back(row.name);
    return names;
}

std::string_view automatic_frontend() { return automatic_row().name; }

std::unique_ptr<Frontend> make_frontend(std::string_view name, std::string& error) {
    std::unique_ptr<Frontend> frontend = chosen(name, error);
    if (frontend && !environment_value("KAVRIN_EXIT_AFTER_FIRST_FRAME").empty())
        frontend = std::make_unique<FirstFrameFrontend>(std::move(frontend));
    return frontend;
}

}  // namespace kavrin
