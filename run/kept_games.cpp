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

// The names in the folder that are games' names: regular files (or of a
// kind the folder does not say), or anything at all, to be told why it is
// passed over; the finished ones only when asked.
// What a file's name says: its stem and whether the game is finished; nothing
// when it is no name of ours.
struct NameOf {
    std::string stem;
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
    n.stem = std::string(name);
    return n;
}

// The names in the folder that are games' names, each with a path only once
// it is needed (a path costs more than the rest of a name): regular files (or
// of a kind the folder does not say), or anything at all, to be told why it is
// passed over; the finished ones only when asked.
struct Listed {
    std::string file;
    NameOf name;
};
std::vector<Listed> listed_in(const std::filesystem::path& folder, bool finished_only, bool any_kind) {
    std::vector<Listed> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        if (!any_kind && entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        std::optional<NameOf> n = name_of(entry->d_name);
        if (!n || (finished_only && !n->finished)) continue;
        names.push_back({entry->d_name, std::move(*n)});
    }
    closedir(dir);
    return names;
}

std::vector<Game> names_in(const std::filesystem::path& folder, bool finished_only, bool any_kind = false) {
    std::vector<Game> games;
    for (Listed& l : listed_in(folder, finished_only, any_kind))
        games.push_back(Game{folder / l.file, std::move(l.name.stem), l.name.finished, 0, {}});
    return games;
}

// Whether the open file reads as a recording of this version; when it does,
// `game.began` is what it says.
std::optional<recording::Reader> read_header(int fd, Game& game) {
    recording::Reader reader = header_reader(fd);
    if (reader.start() != recording::Reader::Start::recording || reader.problem()) return std::nullopt;
    game.began = reader.began().value_or(local_time_of(game.stem));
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
    std::optional<NameOf> n = name_of(path.filename().string());
    if (!n) return std::nullopt;
    return Game{path, std::move(n->stem), n->finished, 0, {}};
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
    std::vector<Game> games = names_in(folder, false);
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
    // thousands of kept games cost a start no more than a few.
    struct Candidate {
        std::int64_t began;
        int number;
        Listed listed;
    };
    std::vector<Candidate> candidates;
    for (Listed& l : listed_in(folder, false, true))
        if (!l.name.finished) candidates.push_back({name_time(l.name.stem), number_of(l.name.stem), std::move(l)});
    const auto dated_ahead = [now](const Candidate& c) { return c.began > now + clock_slack; };
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (dated_ahead(a) != dated_ahead(b)) return dated_ahead(b);  // a clock that ran ahead: last
        if (a.began != b.began) return a.began > b.began;
        if (a.number != b.number) return a.number > b.number;
        return a.listed.name.stem > b.listed.name.stem;
    });
    constexpr std::int64_t hours = 15 * 60 * 60;  // the most a local-time name is off UTC, and more
    std::optional<Claimed> best;
    for (Candidate& c : candidates) {
        if (best && !dated_ahead(c) && c.began < best->game.began - hours) break;
        Game g{folder / c.listed.file, std::move(c.listed.name.stem), false, c.began, {}};
        const auto passed_over = [&](const std::string& why) {
            notes.push_back(words(language, "{1} is not a game this version can continue ({2}); it is left as it is",
                                  {g.path.string(), why}));
        };
        FileHandle f = open_regular(g.path, O_RDWR | O_APPEND, Links::refuse);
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
        struct stat st {};
        if (fstat(f.fd(), &st) != 0 || st.st_size == 0) continue;  // made, and left before its game began
        auto at_a_time = std::make_shared<std::size_t>(header_read);
        recording::Reader reader = header_reader(f.fd(), language, at_a_time);
        const recording::Reader::Start start = reader.start();
        if (start != recording::Reader::Start::recording || reader.problem()) {
            passed_over(start == recording::Reader::Start::recording ? reader.problem()->what : reader.foreign());
            continue;
        }
        g.began = reader.began().value_or(local_time_of(g.stem));
        g.frontend = reader.frontend();
        if (best && order_of(g, now) < order_of(best->game, now)) continue;
        if (best && order_of(g, now) == order_of(best->game, now) && number_of(g.stem) < number_of(best->game.stem))
            continue;
        *at_a_time = recording::Reader::chunk;  // the game this reader may go on with is read at full speed
        best = Claimed{g, std::move(f), std::move(reader), "cs"};
    }
    if (best) best->language = best->reader->language();
    return best;
}

std::vector<Game> unfinished(const std::filesystem::path& folder, std::int64_t now) {
    std::vector<Game> games = list(folder, now);
    std::erase_if(games, [](const Game& g) { return g.finished; });
    std::reverse(games.begin(), games.end());
    return games;
}

std::size_t count_unfinished(const std::filesystem::path& folder) {
    const std::vector<Listed> names = listed_in(folder, false, false);
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [](const Listed& l) { return !l.name.finished; }));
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
    Claimed c{g, std::move(f), std::move(reader), "cs"};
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
        return Claimed{Game{path, stem, false, began, {}}, std::move(f), std::nullopt, "cs"};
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
    std::vector<Game> finished = names_in(folder, true);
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
