// What the page around the browser's game asks of the run, between games:
// where the run keeps games and scores in the module's file system, which
// game --continue would take, whether a file can be watched, whether a
// speed is one --speed takes, the best scores, and the limits the page must
// keep to. The page keeps only what the run decides: it shows it, and it
// copies the run's files to and from the browser's storage.
//
// Each function returns at once and never waits, so that the page may call
// it while a game waits for the player. Texts are returned in a buffer that
// the next call of the same function overwrites.
#include <emscripten.h>
#include <fcntl.h>

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "run/kept_games.h"
#include "run/options.h"
#include "run/recording.h"
#include "run/scores.h"
#include "run/share_link.h"

namespace kavrin {

namespace {

// The longest recording the page watches, from a link (which is refused
// as soon as it unpacks to more) or a file. A game played by hand for
// years stays far below it, and the module watches one of this size within
// its memory.
constexpr std::size_t page_link_most = 4 * 1024 * 1024;
// How many best scores the end page shows.
constexpr std::size_t best_shown = 10;

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string path_or_empty(const std::optional<std::filesystem::path>& path) {
    return path ? path->string() : std::string();
}

// What the page is told of a file it would watch.
enum Watchable : int { watchable = 0, empty = 1, other_version = 2, not_a_recording = 3, damaged = 4 };

}  // namespace

}  // namespace kavrin

extern "C" {

// The places and limits, as JSON: {"games": folder, "scores": file,
// "link": "#hra", "linkVersion": 1, "linkMost": bytes, "slowest": 0.01,
// "fastest": 1000}.
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_contract() {
    using namespace kavrin;
    static std::string text;
    char limits[160];
    std::snprintf(limits, sizeof limits, "\"linkVersion\":%d,\"linkMost\":%zu,\"slowest\":%.17g,\"fastest\":%.17g",
                  share_link::version, page_link_most, slowest_speed, fastest_speed);
    text = "{\"games\":" + json_string(path_or_empty(kept_games::folder(process_environment))) +
           ",\"scores\":" + json_string(path_or_empty(scores::file(process_environment))) +
           ",\"link\":" + json_string(share_link::prefix) + "," + limits + "}";
    return text.c_str();
}

// The file name of the game that --continue would take now, or "".
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_to_continue() {
    using namespace kavrin;
    static std::string name;
    name.clear();
    const std::optional<std::filesystem::path> games = kept_games::folder(process_environment);
    std::vector<std::string> notes;
    if (games)
        if (const std::optional<kept_games::Claimed> claimed =
                kept_games::claim_newest_unfinished(*games, now(), notes))
            name = claimed->game.path.filename().string();
    return name.c_str();
}

// Whether the file at `path` can be watched: 0 when it can, else why not
// (1 empty, 2 a recording of another version, 3 no recording, 4 damaged).
EMSCRIPTEN_KEEPALIVE int kavrin_page_watchable(const char* path) {
    using namespace kavrin;
    const FileHandle f = open_regular(path, O_RDONLY, Links::follow);
    if (!f) return not_a_recording;
    recording::Reader reader(recording::Reader::from_file(f.fd()));
    switch (reader.start()) {
    case recording::Reader::Start::recording: return reader.problem() ? damaged : watchable;
    case recording::Reader::Start::empty: return empty;
    case recording::Reader::Start::foreign: break;
    }
    return reader.foreign().starts_with("it is a recording of version") ? other_version : not_a_recording;
}

// Whether --speed takes `text` as it stands.
EMSCRIPTEN_KEEPALIVE int kavrin_page_speed_ok(const char* text) {
    const kavrin::ReadCommandLine read =
        kavrin::read_command_line({"kavrin", "--watch=x", std::string("--speed=") + text});
    return read.error ? 0 : 1;
}

// The best scores the run reads in its file, best first, as JSON:
// [{"when": "YYYY-MM-DD HH:MM:SS", "days": n, "ore": n, "score": n}, ...].
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_best_scores() {
    using namespace kavrin;
    static std::string text;
    text = "[";
    const std::optional<std::filesystem::path> file = scores::file(process_environment);
    std::string error;
    const std::optional<std::vector<scores::Score>> all = file ? scores::read(*file, error) : std::nullopt;
    if (all) {
        const std::vector<scores::Score> best = scores::ranked(*all);
        for (std::size_t k = 0; k < best.size() && k < best_shown; ++k) {
            const scores::Score& s = best[k];
            if (k > 0) text += ',';
            text += "{\"when\":" + json_string(s.when) + ",\"days\":" + std::to_string(s.days) +
                    ",\"ore\":" + std::to_string(s.ore) + ",\"score\":" + std::to_string(s.score) + "}";
        }
    }
    text += "]";
    return text.c_str();
}

}  // extern "C"
