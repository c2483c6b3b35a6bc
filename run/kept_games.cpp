#include "run/kept_games.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string_view>

#include "base/words.h"

namespace kavrin::kept_games {

namespace {

constexpr std::string_view unfinished_end = ".rec";
constexpr std::string_view finished_end = ".finished.rec";
constexpr int most_in_one_second = 999;
// A game dated this far after now was dated by a clock that ran ahead.
constexpr std::int64_t clock_slack = 60;
// What is read at a time of a file whose first lines are all that is wanted.
constexpr std::size_t header_read = 256;

bool all_digits(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int number_of(std::string_view stem) {
    const std::size_t dash = stem.find('-');
    const std::size_t second = stem.find('-', dash + 1);
    if (second == std::string_view::npos) return 1;
    int n = 0;
    for (char c : stem.substr(second + 1)) n = n * 10 + (c - '0');
    return n;
}

// The time a name of the old kind (local time, before recordings said when
// they began) stands for.
std::int64_t local_time_of(std::string_view stem) {
    const std::size_t dash = stem.find('-');
    const std::string_view date = stem.substr(0, dash);
    const std::string_view time = stem.substr(dash + 1, 6);
    auto digits = [](std::string_view t, std::size_t at, std::size_t count) {
        int n = 0;
        for (std::size_t k = at; k < at + count; ++k) n = n * 10 + (t[k] - '0');
        return n;
    };
    if (date.size() != 8) return 0;
    std::tm local{};
    local.tm_year = digits(date, 0, 4) - 1900;
    local.tm_mon = digits(date, 4, 2) - 1;
    local.tm_mday = digits(date, 6, 2);
    local.tm_hour = digits(time, 0, 2);
    local.tm_min = digits(time, 2, 2);
    local.tm_sec = digits(time, 4, 2);
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    return t == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(t);
}

// When a game of this name began, as far as the name says: its date and time
// read as UTC, which new names are in.
std::int64_t name_time(std::string_view stem) {
    const std::size_t dash = stem.find('-');
    auto digits = [&](std::size_t at, std::size_t count) {
        std::int64_t n = 0;
        for (std::size_t k = at; k < at + count; ++k) n = n * 10 + (stem[k] - '0');
        return n;
    };
    const std::size_t y_digits = dash - 4;
    if (y_digits > 12) return 0;
    std::int64_t y = digits(0, y_digits);
    const std::int64_t m = digits(y_digits, 2);
    const std::int64_t d = digits(y_digits + 2, 2);
    // Days since 1970 of a date of the proleptic Gregorian calendar.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = y / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + digits(dash + 1, 2) * 3600 + digits(dash + 3, 2) * 60 + digits(dash + 5, 2);
}

// Reads the recording's first lines from `fd`, a few bytes at a time, so
// that looking at a long game costs no more than at a short one; once they
// are read, `*at_a_time` may grow for the game the reader goes on with.
recording::Reader header_reader(int fd, std::string_view language = "en",
                                std::shared_ptr<std::size_t> at_a_time = std::make_shared<std::size_t>(header_read)) {
    return recording::Reader(
        [fd, at_a_time](char* into, std::size_t most) -> std::ptrdiff_t {
            for (;;) {
                const ssize_t n = ::read(fd, into, std::min(most, *at_a_time));
                if (n >= 0 || errno != EINTR) return n;
            }
        },
        language);
}

// The order of games: when they began, a game dated in the future first of
// all, then by their names' numbers.
std::int64_t order_of(const Game& g, std::int64_t now) {
    return g.began > now + clock_slack ? std::numeric_limits<std::int64_t>::min() : g.began;
}

void sort_games(std::vector<Game>& games, std::int64_t now) {
    std::sort(games.begin(), games.end(), [now](const Game& a, const Game& b) {
        const std::int64_t ta = order_of(a, now);
        const std::int64_t tb = order_of(b, now);
        if (ta != tb) return ta < tb;
        const int na = number_of(a.stem);
        const int nb = number_of(b.stem);
        if (na != nb) return na < nb;
        return a.stem < b.stem;
    });
}

// What a file's name says: how much of it is the stem, and whether the game
// is finished; nothing when it is no name of ours.
struct NameOf {
    std::size_t stem_size = 0;
    bool finished = false;
};
std::optional<NameOf> name_of(std::string_view name) {
    NameOf n;
    if (name.ends_with(finished_end)) {
        n.finished = true;
        name.remove_suffix(finished_end.size());
    } else if (name.ends_with(unfinished_end)) {
        name.remove_suffix(unfinished_end.size());
    } else {
        return std::nullopt;
    }
    // YYYYMMDD-HHMMSS, the year of four digits or more, then perhaps -N.
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash < 8 || !all_digits(name.substr(0, dash)) || name.size() < dash + 7 ||
        !all_digits(name.substr(dash + 1, 6)))
        return std::nullopt;
    const std::string_view rest = name.substr(dash + 7);
    if (!rest.empty()) {
        const std::string_view number = rest.substr(1);
        if (rest[0] != '-' || !all_digits(number) || number.size() > 3 || number[0] == '0' || number == "1")
            return std::nullopt;
    }
    n.stem_size = name.size();
    return n;
}

// The names in the folder that are games' names, read once: the names one
// after another in one string, and for each what it says. A folder of
// thousands of games costs a start its listing and little more: no string
// or path for each name, a path only for the files opened.
struct Names {
    struct Entry {
        std::int64_t time = 0;  // when the game began, as the name says
        std::uint32_t at = 0;   // the file's name in `text`
        std::uint16_t size = 0;
        std::uint16_t stem_size = 0;
        std::int32_t number = 1;  // the name's number within its second
        bool finished = false;
        bool regular = false;  // a regular file, or of a kind the folder does not say
    };
    std::string text;
    std::vector<Entry> entries;
    std::string_view file(const Entry& e) const { return std::string_view(text).substr(e.at, e.size); }
    std::string stem(const Entry& e) const { return std::string(file(e).substr(0, e.stem_size)); }
};

// Regular files (or of a kind the folder does not say), or anything at all,
// to be told why it is passed over; the finished ones only when asked.
Names names_in(const std::filesystem::path& folder, bool finished_only, bool any_kind) {
    Names names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const bool regular = entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN;
        if (!any_kind && !regular) continue;
        const std::string_view file = entry->d_name;
        const std::optional<NameOf> n = name_of(file);
        if (!n || (finished_only && !n->finished) || file.size() > std::numeric_limits<std::uint16_t>::max() ||
            names.text.size() > std::numeric_limits<std::uint32_t>::max() - file.size())
            continue;
        const std::string_view stem = file.substr(0, n->stem_size);
        names.entries.push_back({name_time(stem), static_cast<std::uint32_t>(names.text.size()),
                                 static_cast<std::uint16_t>(file.size()), static_cast<std::uint16_t>(n->stem_size),
                                 number_of(stem), n->finished, regular});
        names.text += file;
    }
    closedir(dir);
    return names;
}

std::vector<Game> games_in(const std::filesystem::path& folder, bool finished_only) {
    const Names names = names_in(folder, finished_only, false);
    std::vector<Game> games;
    games.reserve(names.entries.size());
    for (const Names::Entry& e : names.entries)
        games.push_back(Game{folder / names.file(e), names.stem(e), e.finished, 0, {}});
    return games;
}

// When the game began: what its recording says, else what its name says in
// local time (a recording from before recordings said it).
std::int64_t began_of(const recording::Reader& reader, std::string_view stem) {
    const std::optional<std::int64_t> began = reader.began();
    return began ? *began : local_time_of(stem);
}

// Whether the open file reads as a recording of this version; when it does,
// `game.began` is what it says.
std::optional<recording::Reader> read_header(int fd, Game& game) {
    recording::Reader reader = header_reader(fd);
    if (reader.start() != recording::Reader::Start::recording || reader.problem()) return std::nullopt;
    game.began = began_of(reader, game.stem);
    game.frontend = reader.frontend();
    return reader;
}

}  // namespace

std::filesystem::path Game::finished_path() const { return path.parent_path() / (stem + std::string(finished_end)); }

std::optional<std::filesystem::path> folder(const Environment& environment) {
    std::optional<std::filesystem::path> state = state_folder(environment);
    if (!state) return std::nullopt;
    return *state / "games";
}

std::optional<Game> game_of(const std::filesystem::path& path) {
    const std::string file = path.filename().string();
    const std::optional<NameOf> n = name_of(file);
    if (!n) return std::nullopt;
    return Game{path, file.substr(0, n->stem_size), n->finished, 0, {}};
}

std::string name_for(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (static_cast<std::int64_t>(t) != seconds || gmtime_r(&t, &utc) == nullptr || utc.tm_year < -1900)
        return "00000101-000000";
    char name[64];
    std::snprintf(name, sizeof name, "%04lld%02d%02d-%02d%02d%02d", static_cast<long long>(utc.tm_year) + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return name;
}

std::vector<Game> list(const std::filesystem::path& folder, std::int64_t now) {
    std::vector<Game> games = games_in(folder, false);
    std::erase_if(games, [](Game& g) {
        const FileHandle f = open_regular(g.path, O_RDONLY, Links::refuse);
        return !f || !read_header(f.fd(), g);
    });
    sort_games(games, now);
    return games;
}

std::optional<Claimed> claim_newest_unfinished(const std::filesystem::path& folder, std::int64_t now,
                                               std::vector<std::string>& notes, std::string_view language) {
    // A name says when its game began, near enough (an older name in local
    // time): looked at newest first, the files need opening only until the
    // names are some hours older than the newest game found, so that
    // thousands of kept games cost a start their listing and a few files.
    // The names come off a heap, newest first, as they are needed: no sort
    // of all of them.
    const Names names = names_in(folder, false, true);
    std::vector<const Names::Entry*> candidates;
    std::size_t regular_names = 0;
    for (const Names::Entry& e : names.entries) {
        if (e.finished) continue;
        candidates.push_back(&e);
        regular_names += e.regular ? 1 : 0;
    }
    const auto dated_ahead = [now](const Names::Entry& e) { return e.time > now + clock_slack; };
    // The heap's order: true when `a` comes after `b`.
    const auto later = [&](const Names::Entry* a, const Names::Entry* b) {
        if (dated_ahead(*a) != dated_ahead(*b)) return dated_ahead(*a);  // a clock that ran ahead: last
        if (a->time != b->time) return a->time < b->time;
        if (a->number != b->number) return a->number < b->number;
        return names.file(*a).substr(0, a->stem_size) < names.file(*b).substr(0, b->stem_size);
    };
    std::make_heap(candidates.begin(), candidates.end(), later);
    constexpr std::int64_t hours = 15 * 60 * 60;  // the most a local-time name is off UTC, and more
    std::optional<Claimed> best;
    bool best_counted = false;  // among regular_names
    while (!candidates.empty()) {
        std::pop_heap(candidates.begin(), candidates.end(), later);
        const Names::Entry& c = *candidates.back();
        candidates.pop_back();
        if (best && !dated_ahead(c) && c.time < best->game.began - hours) break;
        Game g{folder / names.file(c), names.stem(c), false, c.time, {}};
        const auto passed_over = [&](const std::string& why) {
            notes.push_back(words(language, "{1} is not a game this version can continue ({2}); it is left as it is",
                                  {g.path.string(), why}));
        };
        struct stat st {};
        FileHandle f = open_regular(g.path, O_RDWR | O_APPEND, Links::refuse, &st);
        if (!f) {
            const int error = errno;
            passed_over(error == EACCES || error == EROFS || error == EPERM
                            ? std::string(word(language, "it cannot be written"))
                            : why_not_opened(g.path, error, language));
            continue;
        }
        // Locked before it is looked at: a game that another run holds is
        // being played, and one this run holds can be played by no other.
        if (flock(f.fd(), LOCK_EX | LOCK_NB) != 0) continue;
        if (st.st_size == 0) continue;  // made, and left before its game began
        auto at_a_time = std::make_shared<std::size_t>(header_read);
        recording::Reader reader = header_reader(f.fd(), language, at_a_time);
        const recording::Reader::Start start = reader.start();
        if (start != recording::Reader::Start::recording || reader.problem()) {
            passed_over(start == recording::Reader::Start::recording ? reader.problem()->what : reader.foreign());
            continue;
        }
        g.began = began_of(reader, g.stem);
        g.frontend = reader.frontend();
        if (best && order_of(g, now) < order_of(best->game, now)) continue;
        if (best && order_of(g, now) == order_of(best->game, now) && number_of(g.stem) < number_of(best->game.stem))
            continue;
        *at_a_time = recording::Reader::chunk;  // the game this reader may go on with is read at full speed
        best = Claimed{g, std::move(f), std::move(reader), "cs", 0};
        best_counted = c.regular;
    }
    if (best) {
        best->language = best->reader->language();
        best->others = regular_names - (best_counted ? 1 : 0);
    }
    return best;
}

std::vector<Game> unfinished(const std::filesystem::path& folder, std::int64_t now) {
    std::vector<Game> games = list(folder, now);
    std::erase_if(games, [](const Game& g) { return g.finished; });
    std::reverse(games.begin(), games.end());
    return games;
}

std::optional<Claimed> claim(const std::filesystem::path& folder, std::string_view which, std::int64_t now,
                             std::string& why, std::string_view language) {
    const std::vector<Game> games = unfinished(folder, now);
    const Game* found = nullptr;
    std::size_t number = 0;
    const bool numbered = all_digits(which) && which.size() < 9;
    for (char c : numbered ? which : std::string_view()) number = number * 10 + static_cast<std::size_t>(c - '0');
    for (std::size_t k = 0; k < games.size() && found == nullptr; ++k)
        if (numbered ? k + 1 == number : games[k].stem == which || games[k].path.filename() == which) found = &games[k];
    if (found == nullptr) {
        why = words(language, "there is no unfinished game \"{1}\" (kavrin --games lists them)", {which});
        return std::nullopt;
    }
    FileHandle f = open_regular(found->path, O_RDWR | O_APPEND, Links::refuse);
    if (!f || flock(f.fd(), LOCK_EX | LOCK_NB) != 0) {
        why = words(language, "the game {1} is being played", {found->stem});
        return std::nullopt;
    }
    Game g = *found;
    auto at_a_time = std::make_shared<std::size_t>(header_read);
    recording::Reader reader = header_reader(f.fd(), language, at_a_time);
    if (reader.start() != recording::Reader::Start::recording || reader.problem()) {
        why = words(language, "the game {1} can no longer be read", {found->stem});
        return std::nullopt;
    }
    *at_a_time = recording::Reader::chunk;
    Claimed c{g, std::move(f), std::move(reader), "cs", 0};
    c.language = c.reader->language();
    return c;
}

std::optional<Claimed> create(const std::filesystem::path& folder, std::int64_t began, std::string& error,
                              std::string_view language) {
    if (!make_folders(folder, error, language)) return std::nullopt;
    const std::string name = name_for(began);
    for (int n = 1; n <= most_in_one_second; ++n) {
        const std::string stem = n == 1 ? name : name + "-" + std::to_string(n);
        struct stat st {};
        if (lstat((folder / (stem + std::string(finished_end))).c_str(), &st) == 0) continue;
        const std::filesystem::path path = folder / (stem + std::string(unfinished_end));
        FileHandle f = create_exclusive(path);
        if (!f && errno == EEXIST) continue;
        if (!f || !lock_within(f.fd(), lock_wait_ms)) {
            error = path.string() + ": " + error_words(language, errno);
            return std::nullopt;
        }
        return Claimed{Game{path, stem, false, began, {}}, std::move(f), std::nullopt, "cs", 0};
    }
    error = words(language, "too many games begun at {1} in {2}", {name, folder.string()});
    return std::nullopt;
}

bool mark_finished(Game& game, std::string& error, std::string_view language) {
    if (game.finished) return true;
    const std::filesystem::path to = game.finished_path();
    if (!rename_new(game.path, to)) {
        error = game.path.string() + ": " + error_words(language, errno);
        return false;
    }
    game.path = to;
    game.finished = true;
    return true;
}

void prune(const std::filesystem::path& folder, std::int64_t now, std::size_t keep,
           const std::filesystem::path& spare) {
    std::vector<Game> finished = games_in(folder, true);
    if (finished.size() <= keep) return;
    std::erase_if(finished, [](Game& g) {
        const FileHandle f = open_regular(g.path, O_RDONLY, Links::refuse);
        return !f || !read_header(f.fd(), g);
    });
    sort_games(finished, now);
    if (finished.size() <= keep) return;
    for (std::size_t k = 0; k + keep < finished.size(); ++k)
        if (finished[k].path != spare) unlink(finished[k].path.c_str());
}

}  // namespace kavrin::kept_games
