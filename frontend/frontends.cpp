#include "frontend/frontends.h"

#include <cstdio>
#include <string_view>

#include <unistd.h>

#include "base/environment.h"
#include "base/words.h"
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

std::unique_ptr<Frontend> plain(std::string&, std::string_view) { return std::make_unique<PlainFrontend>(); }
#ifdef __EMSCRIPTEN__  // the page tells the screen itself, in its live region
constexpr bool reader_built = false;
std::unique_ptr<Frontend> reader(std::string&, std::string_view) { return nullptr; }
#else
constexpr bool reader_built = true;
std::unique_ptr<Frontend> reader(std::string&, std::string_view) { return std::make_unique<ReaderFrontend>(); }
#endif

#ifdef __EMSCRIPTEN__  // a page opens no modules: the browser build has its front end inside
template <const char* Name>
std::unique_ptr<Frontend> module(std::string&, std::string_view) {
    return nullptr;
}
#else
template <const char* Name>
std::unique_ptr<Frontend> module(std::string& error, std::string_view language) {
    return load_frontend_module(Name, error, language);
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
std::unique_ptr<Frontend> web(std::string&, std::string_view) { return make_web_frontend(); }
#else
constexpr bool web_built = false;
std::unique_ptr<Frontend> web(std::string&, std::string_view) { return nullptr; }
#endif

// One row per front end, in the order the automatic choice tries them. A
// front end that is not part of this build is not known at all.
struct Row {
    std::string_view name;
    bool built;                                       // part of this build
    bool (*can_run)();                                // worth trying here when none is named
    // Nothing when it cannot be made; the string says why, in the language given.
    std::unique_ptr<Frontend> (*make)(std::string&, std::string_view);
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
std::unique_ptr<FallbackFrontend> first_that_runs(const Row* first) {
    for (const Row* row = first; row != &plain_row; ++row) {
        if (!row->built || !row->can_run()) continue;
        std::string why;
        return std::make_unique<FallbackFrontend>(
            row->make(why, ""), row->name, [next = row + 1] { return first_that_runs(next); }, plain_row.name, true);
    }
    return std::make_unique<FallbackFrontend>(std::make_unique<PlainFrontend>(), plain_row.name, nullptr, "", true);
}

// Asked for by name: a front end that cannot open is a failed graphics
// start-up, reported in plain text.
std::unique_ptr<FallbackFrontend> named(const Row& row, std::string_view language) {
    if (&row == &plain_row)
        return std::make_unique<FallbackFrontend>(std::make_unique<PlainFrontend>(), row.name, nullptr, "", true);
    std::string why;
    std::unique_ptr<Frontend> made = row.make(why, language);
    if (!made)
        std::fprintf(stderr, "kavrin: %s\n",
                     words(language, "the {1} front end cannot start: {2}", {row.name, why}).c_str());
    return std::make_unique<FallbackFrontend>(
        std::move(made), row.name, [] { return std::make_unique<PlainFrontend>(); }, plain_row.name, false);
}

std::unique_ptr<FallbackFrontend> chosen(std::string_view name, std::string& error, std::string_view language) {
    if (name.empty()) return first_that_runs(rows);
    for (const Row& row : rows)
        if (row.built && row.name == name) return named(row, language);
    std::string known;
    for (const Row& row : rows) {
        if (!row.built) continue;
        known += (known.empty() ? "" : ", ") + std::string(row.name);
    }
    error = words(language, "unknown front end \"{1}\" in KAVRIN_FRONTEND; known: {2}", {name, known});
    return nullptr;
}

}  // namespace

std::vector<std::string_view> frontend_names() {
    std::vector<std::string_view> names;
    for (const Row& row : rows)
        if (row.built) names.push_back(row.name);
    return names;
}

Chosen make_frontend(std::string_view name, std::string& error, std::string_view language) {
    std::unique_ptr<FallbackFrontend> table = chosen(name, error, language);
    if (!table) return {};
    Chosen c;
    c.opened = [row = table.get()] { return row->opened(); };
    c.frontend = std::move(table);
    if (!environment_value("KAVRIN_EXIT_AFTER_FIRST_FRAME").empty())
        c.frontend = std::make_unique<FirstFrameFrontend>(std::move(c.frontend));
    return c;
}

}  // namespace kavrin
