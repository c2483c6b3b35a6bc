#pragma once

// A player's home of their own, and runs of the program's session around a
// headless game in it: what the tests of the run share.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "run/session.h"
#include "tests/game_run.h"
#include "tests/temp_dir.h"

namespace kavrin::test {

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A player's home of their own: the variables a run sees, and runs of the
// program's session around a headless game.
struct Player {
    TempDir home;
    // A new game offers no kept one first, but where a test asks for it.
    std::map<std::string, std::string> variables{{"XDG_STATE_HOME", (home.path() / "state").string()},
                                                 {"XDG_DATA_HOME", (home.path() / "data").string()},
                                                 {"KAVRIN_OFFER", "off"}};

    std::filesystem::path games() const { return home.path() / "state/kavrin/games"; }
    std::filesystem::path scores() const { return home.path() / "data/kavrin/scores"; }
    std::vector<std::string> score_lines() const {
        std::vector<std::string> lines;
        std::istringstream in(read_file(scores()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    Environment lookup() const {
        return [this](const char* name) -> const char* {
            const auto it = variables.find(name);
            return it == variables.end() ? nullptr : it->second.c_str();
        };
    }

    struct Result {
        std::optional<int> ended_early;  // the run ended before any game
        std::string frontend;            // the front end it chose
        int status = -1;
        std::string out;  // the game's transcript, UTF-8
        std::vector<int> watch_pauses;
        int watching_ended = 0;  // times the front end was told the watched recording had no more
        std::size_t unread_input = 0;
        std::string clipboard;  // what the run put on the clipboard
    };

    // The calendar clock the run reads (naming games, dating scores); the
    // game's own clock is the headless one, a quiet second.
    std::int64_t now = 1767225646;  // 2026-01-01 00:00:46 UTC
    // The game's clock, when it is not that quiet second.
    std::optional<std::int64_t> game_clock;
    // Whether the front end has a clipboard to copy to.
    bool clipboard = false;

    // `kavrin ARGS...` up to the point where a front end would open: what a
    // second run started meanwhile meets.
    std::optional<int> start(std::vector<std::string> args, std::unique_ptr<Session>& session) const {
        args.insert(args.begin(), "kavrin");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        Outside outside;
        outside.environment = lookup();
        outside.now = [this] { return now; };
        outside.languages = {"cs", "en"};
        outside.game_folder = KAVRIN_GAME_DIR;
        outside.play = play;
        return Session::start(static_cast<int>(args.size()), argv.data(), session, std::move(outside));
    }

    // `kavrin ARGS...` with `input` typed into the game. `opened` is the
    // front end that opens; by default the one asked for, plain text when
    // none is.
    Result run(std::vector<std::string> args, std::string input = {},
               std::optional<std::size_t> stop_watching_at = std::nullopt,
               std::optional<std::string> opened = std::nullopt) const {
        Result r;
        std::unique_ptr<Session> session;
        r.ended_early = start(std::move(args), session);
        if (r.ended_early) return r;
        return play_on(std::move(session), std::move(input), stop_watching_at, std::move(opened));
    }

    // The game of a started run.
    Result play_on(std::unique_ptr<Session> session, std::string input = {},
                   std::optional<std::size_t> stop_watching_at = std::nullopt,
                   std::optional<std::string> opened = std::nullopt) const {
        Result r;
        r.frontend = session->frontend_name();
        const std::string row = opened.value_or(r.frontend.empty() ? "plain" : r.frontend);
        auto headless = std::make_unique<HeadlessFrontend>(std::move(input));
        HeadlessFrontend& fe = *headless;
        fe.clock = [second = game_clock.value_or(GameRun::quiet_second())] { return second; };
        fe.stop_watching_at = stop_watching_at;
        fe.clipboard_available = clipboard;
        // A run that brings its own front end (one that shows nothing) plays on that.
        std::unique_ptr<Frontend> own = session->own_frontend();
        std::unique_ptr<Frontend> frontend = session->around_game(own ? std::move(own) : std::move(headless),
                                                                  [row]() -> std::string_view { return row; });
        Platform io(*frontend, KAVRIN_GAME_DIR, session->language());
        r.status = play(io);
        frontend->game_ended(r.status);
        r.out = fe.transcript_utf8();
        r.watch_pauses = fe.watch_pauses();
        r.watching_ended = fe.watching_ended_count();
        r.unread_input = fe.unread_input();
        r.clipboard = fe.clipboard;
        r.status = session->finish(r.status, std::move(frontend));
        return r;
    }
};

inline constexpr std::string_view menu_prompt = "10-Konec hry bez skore.\n";
inline constexpr std::string_view day_3 = "Je 3 den.";

}  // namespace kavrin::test
