// What the page around the browser's game asks of the run, between games:
// where the run keeps games and scores in the module's file system, which
// game --continue would take, whether a file can be watched, whether a
// speed is one --speed takes, the best scores, and the limits the page must
// keep to, what a check of a recording found (the program's --verify, run by
// the page), and the line a finished day's mine is shared with. The page
// keeps only what the run decides: it shows it, and it copies the run's
// files to and from the browser's storage.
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

#include "run/daily.h"
#include "run/kept_games.h"
#include "run/options.h"
#include "run/recording.h"
#include "run/scores.h"
#include "run/share_link.h"
#include "run/verify.h"

namespace kavrin {

namespace {

// The longest recording the page watches, from a link (which is refused
// as soon as it unpacks to more) or a file. A game played by hand for
// years stays far below it, and the module watches one of this size within
// its memory.
constexpr std::size_t page_link_most = 4 * 1024 * 1024;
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

// One score as the page lists it, with the date of its mine if it is a day's mine.
std::string score_json(const scores::Score& s) {
    return "{\"when\":" + json_string(s.when) + ",\"days\":" + std::to_string(s.days) +
           ",\"ore\":" + std::to_string(s.ore) + ",\"score\":" + std::to_string(s.score) +
           ",\"mine\":" + json_string(s.daily) + "}";
}

std::optional<std::vector<scores::Score>> all_scores() {
    const std::optional<std::filesystem::path> file = scores::file(process_environment);
    std::string error;
    return file ? scores::read(*file, error) : std::nullopt;
}

// The player's scores as `order` lists them from all in the file, as JSON
// (none where there is no file, or it cannot be read).
template <typename Order>
std::string scores_json(Order order) {
    const std::optional<std::vector<scores::Score>> all = all_scores();
    const std::vector<scores::Score> listed = all ? order(*all) : std::vector<scores::Score>{};
    std::string text = "[";
    for (std::size_t k = 0; k < listed.size() && k < scores::shown; ++k)
        text += (k > 0 ? "," : "") + score_json(listed[k]);
    return text + "]";
}

// What the page is told of a file it would watch.
enum Watchable : int { watchable = 0, empty = 1, other_version = 2, not_a_recording = 3, damaged = 4 };

}  // namespace

}  // namespace kavrin

extern "C" {

// The places and limits, as JSON: {"games": folder, "scores": file,
// "link": "#hra", "linkVersion": 1, "linkMost": bytes}. The page asks for
// them before every game, the first one too: they are written without
// printf, whose code the module would otherwise compile before the title.
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_contract() {
    using namespace kavrin;
    static std::string text;
    text = "{\"games\":" + json_string(path_or_empty(kept_games::folder(process_environment))) +
           ",\"scores\":" + json_string(path_or_empty(scores::file(process_environment))) +
           ",\"link\":" + json_string(share_link::prefix) + ",\"linkVersion\":" + std::to_string(share_link::version) +
           ",\"linkMost\":" + std::to_string(page_link_most) + "}";
    return text.c_str();
}

// The speeds --speed takes, as JSON: {"slowest": 0.01, "fastest": 1000}.
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_speeds() {
    using namespace kavrin;
    static char text[96];
    std::snprintf(text, sizeof text, "{\"slowest\":%.17g,\"fastest\":%.17g}", slowest_speed, fastest_speed);
    return text;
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

// Whether the file `name` in the folder of games is a game finished there
// (1), one still to play (2), or no game at all (0): a copy kept of a
// damaged recording, say, which is the player's but never played.
EMSCRIPTEN_KEEPALIVE int kavrin_page_game_name(const char* name) {
    const std::optional<kavrin::kept_games::Game> game = kavrin::kept_games::game_of(name);
    return !game ? 0 : game->finished ? 1 : 2;
}

// Whether --speed takes `text` as it stands.
EMSCRIPTEN_KEEPALIVE int kavrin_page_speed_ok(const char* text) {
    const kavrin::ReadCommandLine read =
        kavrin::read_command_line({"kavrin", "--watch=x", std::string("--speed=") + text});
    return read.error ? 0 : 1;
}

// The best scores the run reads in its file, best first, as JSON:
// [{"when": "YYYY-MM-DD HH:MM:SS", "days": n, "ore": n, "score": n,
// "mine": "YYYY-MM-DD" for a day's mine, else ""}, ...].
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_best_scores() {
    using namespace kavrin;
    static std::string text;
    text = scores_json([](const std::vector<scores::Score>& all) { return scores::ranked(all); });
    return text.c_str();
}

// The day's mines among them, listed apart as --scores lists them, in the
// same form.
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_daily_scores() {
    using namespace kavrin;
    static std::string text;
    text = scores_json(daily::best);
    return text.c_str();
}

// What the last check found, once the page has had the program check a
// recording (--verify=FILE), as JSON: {"status": the exit status of
// --verify, "ended": whether the game reaches its end, "days": n, "ore": n,
// "score": n, "mine": the date of the day's mine it says it is, or "",
// "rule": whether every clock reading is that mine's, "summary": the line
// to show beside the score, in the player's language}. {"status": -1}
// before any check.
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_checked() {
    using namespace kavrin;
    static std::string text;
    const std::optional<verify::Checked>& c = verify::last_checked();
    if (!c) return "{\"status\":-1}";
    const verify::Outcome o = c->outcome.value_or(verify::Outcome{});
    text = "{\"status\":" + std::to_string(c->status) + ",\"ended\":" + (o.ended ? "true" : "false") +
           ",\"days\":" + std::to_string(o.days) + ",\"ore\":" + std::to_string(o.ore) +
           ",\"score\":" + std::to_string(o.score) +
           ",\"mine\":" + json_string(o.daily ? daily::date_text(*o.daily) : std::string()) +
           ",\"rule\":" + (o.daily && !o.wrong ? "true" : "false") + ",\"summary\":" + json_string(c->summary) + "}";
    return text.c_str();
}

// The date of the day's mine the recording at `path` says it is
// (YYYY-MM-DD), or "" when it is none, read from its first lines only.
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_mine_of(const char* path) {
    using namespace kavrin;
    static std::string text;
    const std::optional<std::int64_t> date = daily::recorded_date(path);
    text = date ? daily::date_text(*date) : std::string();
    return text.c_str();
}

// The line to paste anywhere after the day's mine of `mine` (YYYY-MM-DD),
// with its days, score and link, in `language`, as the programs end with
// it; "" for a date that is no mine's.
EMSCRIPTEN_KEEPALIVE const char* kavrin_page_share_line(const char* language, const char* mine, int days, int score,
                                                        const char* link) {
    using namespace kavrin;
    static std::string text;
    text.clear();
    if (const std::optional<std::int64_t> date = daily::parse_date(mine)) {
        text = daily::share_line(language, *date, days, score, link);
        if (!text.empty() && text.back() == '\n') text.pop_back();
    }
    return text.c_str();
}

}  // extern "C"
