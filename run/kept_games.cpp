#include "run/kept_games.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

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
std::int64_t order_of_began(std::int64_t began, std::int64_t now) {
    return began > now + clock_slack ? std::numeric_limits<std::int64_t>::min() : began;
}

std::int64_t order_of(const Game& g, std::int64_t now) { return order_of_began(g.began, now); }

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

constexpr std::int64_t hours = 15 * 60 * 60;  // the most a local-time name is off UTC, and more

// What a file held when it was looked at: a recording of this version,
// not empty, that says when its game began.
struct Known {
    std::int64_t began = 0;
    std::string language;
    std::string frontend;
};

// A name claim_newest_unfinished looks at, in the order it looks: the
// newest name first.
struct Candidate {
    std::string_view file;
    std::size_t stem_size = 0;
    std::int64_t time = 0;
    std::int32_t number = 1;
    bool regular = false;
    const Known* known = nullptr;  // from the index: what the file held then
};

// The order names are looked at, leaving aside names dated ahead: true when
// `a` comes before `b`.
bool name_before(std::int64_t time_a, std::int32_t number_a, std::string_view stem_a, std::int64_t time_b,
                 std::int32_t number_b, std::string_view stem_b) {
    if (time_a != time_b) return time_a > time_b;
    if (number_a != number_b) return number_a > number_b;
    return stem_a > stem_b;
}

#ifndef __EMSCRIPTEN__
// The index's order, read back (the browser keeps no index).
bool looked_at_before(const Candidate& a, const Candidate& b) {
    return name_before(a.time, a.number, a.file.substr(0, a.stem_size), b.time, b.number,
                       b.file.substr(0, b.stem_size));
}
#endif

Candidate candidate_of(const Names& names, const Names::Entry& e) {
    return Candidate{names.file(e), e.stem_size, e.time, e.number, e.regular, nullptr};
}

// The unfinished names of a listing, newest first as they are asked for,
// off a heap: no sort of all of them. Those given can be given again.
class Newest {
public:
    Newest(const Names& names, std::int64_t now) : names_(names), now_(now) {
        for (const Names::Entry& e : names.entries) {
            if (e.finished) continue;
            heap_.push_back(&e);
            regular_ += e.regular ? 1 : 0;
            any_ahead_ = any_ahead_ || ahead(e);
        }
        count_ = heap_.size();
        std::make_heap(heap_.begin(), heap_.end(),
                       [this](const Names::Entry* a, const Names::Entry* b) { return later(a, b); });
    }
    std::optional<Candidate> next() {
        if (replay_ < given_.size()) return candidate_of(names_, *given_[replay_++]);
        if (heap_.empty()) return std::nullopt;
        std::pop_heap(heap_.begin(), heap_.end(),
                      [this](const Names::Entry* a, const Names::Entry* b) { return later(a, b); });
        given_.push_back(heap_.back());
        heap_.pop_back();
        replay_ = given_.size();
        return candidate_of(names_, *given_.back());
    }
    void again() { replay_ = 0; }
    std::size_t count() const { return count_; }
    std::size_t regular() const { return regular_; }
    bool any_dated_ahead() const { return any_ahead_; }

private:
    bool ahead(const Names::Entry& e) const { return e.time > now_ + clock_slack; }
    // True when `a` comes after `b`: a name dated by a clock that ran ahead
    // last of all, else as looked_at_before says.
    bool later(const Names::Entry* a, const Names::Entry* b) const {
        if (ahead(*a) != ahead(*b)) return ahead(*a);
        return name_before(b->time, b->number, names_.file(*b).substr(0, b->stem_size), a->time, a->number,
                           names_.file(*a).substr(0, a->stem_size));
    }
    const Names& names_;
    std::int64_t now_;
    std::vector<const Names::Entry*> heap_;
    std::vector<const Names::Entry*> given_;
    std::size_t replay_ = 0;
    std::size_t count_ = 0;
    std::size_t regular_ = 0;
    bool any_ahead_ = false;
};

enum class Chose { done, ran_out, index_wrong };

// The unfinished game begun last that no other run holds, from names that
// `next` gives newest first. A file the index knew is opened only when it
// could be the answer, and found other than the index says, it makes the
// answer the listing's. `looked`, when given, takes what the files opened
// held.
template <class Next>
Chose choose(Next&& next, const std::filesystem::path& folder, std::int64_t now, std::vector<std::string>& notes,
             std::string_view language, std::optional<Claimed>& best, bool& best_counted,
             std::unordered_map<std::string_view, Known>* looked) {
    const auto dated_ahead = [now](std::int64_t time) { return time > now + clock_slack; };
    for (;;) {
        const std::optional<Candidate> c = next();
        if (!c) return Chose::ran_out;
        if (best && !dated_ahead(c->time) && c->time < best->game.began - hours) return Chose::done;
        if (c->known != nullptr && best) {
            const std::int64_t mine = order_of_began(c->known->began, now);
            const std::int64_t theirs = order_of(best->game, now);
            if (mine < theirs || (mine == theirs && c->number < number_of(best->game.stem))) continue;
        }
        Game g{folder / c->file, std::string(c->file.substr(0, c->stem_size)), false, c->time, {}};
        const auto passed_over = [&](const std::string& why) {
            notes.push_back(words(language, "{1} is not a game this version can continue ({2}); it is left as it is",
                                  {g.path.string(), why}));
        };
        struct stat st {};
        FileHandle f = open_regular(g.path, O_RDWR | O_APPEND, Links::refuse, &st);
        if (!f) {
            const int error = errno;
            if (c->known != nullptr) return Chose::index_wrong;
            passed_over(error == EACCES || error == EROFS || error == EPERM
                            ? std::string(word(language, "it cannot be written"))
                            : why_not_opened(g.path, error, language));
            continue;
        }
        // Locked before it is looked at: a game that another run holds is
        // being played, and one this run holds can be played by no other.
        if (flock(f.fd(), LOCK_EX | LOCK_NB) != 0) continue;
        if (st.st_size == 0) {  // made, and left before its game began
            if (c->known != nullptr) return Chose::index_wrong;
            continue;
        }
        auto at_a_time = std::make_shared<std::size_t>(header_read);
        recording::Reader reader = header_reader(f.fd(), language, at_a_time);
        const recording::Reader::Start start = reader.start();
        if (start != recording::Reader::Start::recording || reader.problem()) {
            if (c->known != nullptr) return Chose::index_wrong;
            passed_over(start == recording::Reader::Start::recording ? reader.problem()->what : reader.foreign());
            continue;
        }
        g.began = began_of(reader, g.stem);
        g.frontend = reader.frontend();
        if (c->known != nullptr && (!reader.began() || *reader.began() != c->known->began ||
                                    reader.language() != c->known->language || g.frontend != c->known->frontend))
            return Chose::index_wrong;
        if (looked != nullptr && reader.began())
            looked->emplace(c->file, Known{*reader.began(), reader.language(), g.frontend});
        if (best && order_of(g, now) < order_of(best->game, now)) continue;
        if (best && order_of(g, now) == order_of(best->game, now) && number_of(g.stem) < number_of(best->game.stem))
            continue;
        *at_a_time = recording::Reader::chunk;  // the game this reader may go on with is read at full speed
        best = Claimed{g, std::move(f), std::move(reader), "cs", 0};
        best_counted = c->regular;
    }
}

#ifndef __EMSCRIPTEN__

// ---- The index of the folder (see kept_games.h) ----------------------

constexpr std::string_view index_magic = "kavrin-games-index 1\n";
// A folder of fewer unfinished names costs a start less to list than an
// index would to keep.
constexpr std::size_t index_from = 128;
// The index knows the newest games until this many valid ones, and the
// names as far back as a start could look with all but the last held.
constexpr std::size_t index_games = 8;
constexpr std::size_t index_most_bytes = 64u << 20;

std::filesystem::path index_path(const std::filesystem::path& folder) {
    std::filesystem::path f = folder;
    if (f.filename().empty()) f = f.parent_path();
    return f.parent_path() / (f.filename().string() + ".index");
}

bool later_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// What the index records of the folder: which folder it is and when it last
// changed, and when the index began to list it.
struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    struct timespec modified {};
    struct timespec changed {};
    struct timespec listed {};
    bool matches(const struct stat& st) const {
        return device == static_cast<std::uint64_t>(st.st_dev) && inode == static_cast<std::uint64_t>(st.st_ino) &&
               same_time(modified, st.st_mtim) && same_time(changed, st.st_ctim);
    }
    // Listed after the folder's last change, in the file system's own time:
    // every later change dates the folder later than the index says.
    bool settled() const { return later_time(listed, modified) && later_time(listed, changed); }
};

struct IndexEntry {
    Candidate candidate;
    Known known;
    // The latest any game from this entry on began, where all after it are
    // games the index knows; none where a file of another kind follows.
    std::optional<std::int64_t> ahead;
};

struct Index {
    enum class At { nothing, ours, other };  // what is at the index's name
    At at = At::nothing;
    bool current = false;  // of the index's form, and the folder is as it says
    std::size_t regular = 0;
    bool complete = false;  // every unfinished name is in it
    // Where not complete: when the last of the newest games it knows began.
    // A start that has found one begun as late looks at no name beyond it.
    std::int64_t last_newest = 0;
    std::string text;
    std::size_t body = 0;  // where the names begin in `text`, one a line
};

bool whitespace_free(std::string_view t) {
    return !t.empty() && std::none_of(t.begin(), t.end(), [](char c) {
        return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    });
}

// Reads words separated by single spaces off one line.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}
    std::string_view next() {
        const std::size_t space = rest_.find(' ');
        const std::string_view w = rest_.substr(0, space);
        rest_ = space == std::string_view::npos ? std::string_view() : rest_.substr(space + 1);
        return w;
    }
    template <class Int>
    bool number(Int& n) {
        const std::string_view w = next();
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), n);
        return !w.empty() && error == std::errc() && end == w.data() + w.size();
    }
    bool time(struct timespec& t) {
        std::int64_t s = 0, ns = 0;
        if (!number(s) || !number(ns) || ns < 0 || ns >= 1000000000) return false;
        t.tv_sec = static_cast<time_t>(s);
        t.tv_nsec = static_cast<long>(ns);
        return static_cast<std::int64_t>(t.tv_sec) == s;
    }
    bool done() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// The index's first lines: what it records of the folder.
bool parse_head(Index& index, Stamp& stamp) {
    std::string_view text = index.text;
    if (!text.starts_with(index_magic) || !text.ends_with("\nend\n")) return false;  // else cut short
    std::size_t at = index_magic.size();
    const auto line = [&] {
        const std::size_t end = text.find('\n', at);
        const std::string_view l = text.substr(at, end - at);
        at = end + 1;
        return l;
    };
    Words folder(line()), listed(line()), names(line());
    int complete = 0;
    if (folder.next() != "folder" || !folder.number(stamp.device) || !folder.number(stamp.inode) ||
        !folder.time(stamp.modified) || !folder.time(stamp.changed) || !folder.done() || listed.next() != "listed" ||
        !listed.time(stamp.listed) || !listed.done() || names.next() != "unfinished" || !names.number(index.regular) ||
        !names.number(complete) || !names.number(index.last_newest) || !names.done() ||
        (complete != 0 && complete != 1) || at > text.size())
        return false;
    index.complete = complete == 1;
    index.body = at;
    return true;
}

// One line of names: "g NAME BEGAN LANGUAGE FRONTEND AHEAD", a game the
// index knows ("-" for no front end, or for no AHEAD), or "o NAME REGULAR",
// a file to be looked at as the listing would.
bool parse_entry(std::string_view line, IndexEntry& e) {
    Words w(line);
    const std::string_view kind = w.next();
    const std::string_view file = w.next();
    const std::optional<NameOf> n = name_of(file);
    if (!n || n->finished) return false;
    const std::string_view stem = file.substr(0, n->stem_size);
    e.candidate = Candidate{file, n->stem_size, name_time(stem), number_of(stem), true, nullptr};
    e.ahead.reset();
    if (kind == "g") {
        if (!w.number(e.known.began)) return false;
        e.known.language = w.next();
        e.known.frontend = w.next();
        if (e.known.language.empty() || e.known.frontend.empty()) return false;
        if (e.known.frontend == "-") e.known.frontend.clear();
        Words rest = w;
        if (rest.next() != "-") {
            std::int64_t ahead = 0;
            if (!w.number(ahead) || ahead < e.known.began) return false;
            e.ahead = ahead;
        } else {
            w = rest;
        }
        e.candidate.known = &e.known;
    } else if (kind == "o") {
        int regular = 0;
        if (!w.number(regular) || (regular != 0 && regular != 1)) return false;
        e.candidate.regular = regular == 1;
    } else {
        return false;
    }
    return w.done();
}

Index read_index(const std::filesystem::path& folder) {
    Index index;
    const std::filesystem::path path = index_path(folder);
    const FileHandle f = open_regular(path, O_RDONLY, Links::refuse);
    if (!f) {
        struct stat st {};
        index.at = errno == ENOENT && lstat(path.c_str(), &st) != 0 ? Index::At::nothing : Index::At::other;
        return index;
    }
    std::optional<std::string> text = read_all(f.fd(), index_most_bytes);
    if (!text) {
        index.at = Index::At::other;
        return index;
    }
    index.text = std::move(*text);
    // Ours to replace: of the index's own kind, or empty (cut off by a crash).
    index.at = index.text.empty() || index.text.starts_with(index_magic.substr(0, index_magic.find(' ') + 1))
                   ? Index::At::ours
                   : Index::At::other;
    Stamp stamp;
    struct stat st {};
    index.current = parse_head(index, stamp) && stat(folder.c_str(), &st) == 0 && stamp.matches(st) && stamp.settled();
    return index;
}

// The index, written anew for the folder as it is, under the folder's lock,
// as a new file renamed over the old one. prepare() comes before the folder
// is listed: what the folder says of its last change is read before the
// names are, so that a change while they are read dates the folder later.
class IndexWriter {
public:
    explicit IndexWriter(std::filesystem::path folder) : folder_(std::move(folder)), path_(index_path(folder_)) {
        temporary_ = path_;
        temporary_ += ".new";
    }
    ~IndexWriter() {
        if (made_) unlink(temporary_.c_str());
    }
    IndexWriter(const IndexWriter&) = delete;
    IndexWriter& operator=(const IndexWriter&) = delete;

    bool prepared() const { return ready_; }

    bool prepare(Index::At at) {
        if (at == Index::At::other) return false;  // not ours to replace
        lock_ = FileHandle(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
        // Another run writing the index now writes what this one would.
        if (!lock_ || flock(lock_.fd(), LOCK_EX | LOCK_NB) != 0) return false;
        struct stat st {};
        if (lstat(temporary_.c_str(), &st) == 0) {  // left by a run that ended while it wrote
            if (!S_ISREG(st.st_mode) || unlink(temporary_.c_str()) != 0) return false;
        }
        file_ = create_exclusive(temporary_);
        if (!file_) return false;
        made_ = true;
        struct stat made {};
        struct stat listed {};
        if (fstat(file_.fd(), &made) != 0 || fstat(lock_.fd(), &listed) != 0 || made.st_dev != listed.st_dev)
            return false;
        stamp_ = Stamp{static_cast<std::uint64_t>(listed.st_dev), static_cast<std::uint64_t>(listed.st_ino),
                       listed.st_mtim, listed.st_ctim, made.st_mtim};
        // Listed in the moment the folder last changed, a change after the
        // names are read could leave the folder dated as the index says.
        ready_ = stamp_.settled();
        return ready_;
    }

    // Writes what the index says of `names`, opening the files `looked`
    // does not know, newest first, only as far as a start could look.
    void write(Newest& names, const std::unordered_map<std::string_view, Known>& looked) {
        if (!ready_) return;
        if (names.count() < index_from) {
            if (made_) unlink(path_.c_str());  // a folder grown small
            return;
        }
        if (names.any_dated_ahead()) return;  // a start looks at the folder till the clock has passed them
        names.again();
        struct Line {
            Candidate candidate;
            const Known* known = nullptr;
        };
        std::vector<Line> lines;
        std::deque<Known> opened;          // what the files opened here held
        std::vector<std::int64_t> newest;  // the began of the newest `index_games` games, a heap of the least first
        bool complete = true;
        for (std::optional<Candidate> next = names.next(); next; next = names.next()) {
            const Candidate& c = *next;
            if (newest.size() == index_games && c.time < newest.front() - hours) {
                complete = false;
                break;
            }
            const Known* known = nullptr;
            if (const auto found = looked.find(c.file); found != looked.end()) {
                known = &found->second;
            } else if (std::optional<Known> read = known_of(c)) {
                opened.push_back(std::move(*read));
                known = &opened.back();
            }
            if (known != nullptr && (!whitespace_free(known->language) || known->frontend == "-" ||
                                     (!known->frontend.empty() && !whitespace_free(known->frontend))))
                known = nullptr;  // not to be written on one line: looked at as the listing would
            if (known != nullptr) {
                newest.push_back(known->began);
                std::push_heap(newest.begin(), newest.end(), std::greater<>());
                if (newest.size() > index_games) {
                    std::pop_heap(newest.begin(), newest.end(), std::greater<>());
                    newest.pop_back();
                }
            }
            lines.push_back({c, known});
        }
        // How late any game from each line on began, where only known games follow.
        std::vector<std::optional<std::int64_t>> ahead(lines.size());
        std::int64_t latest = std::numeric_limits<std::int64_t>::min();
        for (std::size_t k = lines.size(); k-- > 0 && lines[k].known != nullptr;) {
            latest = std::max(latest, lines[k].known->began);
            ahead[k] = latest;
        }
        char head[256];
        std::snprintf(
            head, sizeof head, "folder %llu %llu %lld %ld %lld %ld\nlisted %lld %ld\nunfinished %zu %d %lld\n",
            static_cast<unsigned long long>(stamp_.device), static_cast<unsigned long long>(stamp_.inode),
            static_cast<long long>(stamp_.modified.tv_sec), static_cast<long>(stamp_.modified.tv_nsec),
            static_cast<long long>(stamp_.changed.tv_sec), static_cast<long>(stamp_.changed.tv_nsec),
            static_cast<long long>(stamp_.listed.tv_sec), static_cast<long>(stamp_.listed.tv_nsec), names.regular(),
            complete ? 1 : 0, static_cast<long long>(complete || newest.empty() ? 0 : newest.front()));
        std::string text;
        text.reserve(index_magic.size() + std::strlen(head) + lines.size() * 64 + 4);
        text += index_magic;
        text += head;
        const auto number = [&text](std::int64_t n) {
            char digits[24];
            const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
            text.append(digits, error == std::errc() ? end : digits);
        };
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Line& l = lines[k];
            text += l.known != nullptr ? "g " : "o ";
            text += l.candidate.file;
            if (l.known == nullptr) {
                text += l.candidate.regular ? " 1\n" : " 0\n";
                continue;
            }
            text += ' ';
            number(l.known->began);
            text += ' ';
            text += l.known->language;
            text += ' ';
            text += l.known->frontend.empty() ? std::string_view("-") : std::string_view(l.known->frontend);
            text += ' ';
            if (ahead[k])
                number(*ahead[k]);
            else
                text += '-';
            text += '\n';
        }
        text += "end\n";
        // A cache: no fsync; an index cut short by a crash is no index.
        if (!write_all(file_.fd(), text)) return;
        file_ = FileHandle();
        if (std::rename(temporary_.c_str(), path_.c_str()) == 0) made_ = false;
    }

private:
    // What a file the start did not open holds, read without locking it.
    std::optional<Known> known_of(const Candidate& c) const {
        struct stat st {};
        const FileHandle f = open_regular(folder_ / c.file, O_RDONLY, Links::refuse, &st);
        if (!f || st.st_size == 0) return std::nullopt;
        recording::Reader reader = header_reader(f.fd());
        if (reader.start() != recording::Reader::Start::recording || reader.problem() || !reader.began())
            return std::nullopt;
        return Known{*reader.began(), reader.language(), reader.frontend()};
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    FileHandle lock_;
    FileHandle file_;
    bool made_ = false;
    bool ready_ = false;
    Stamp stamp_;
};

#endif  // __EMSCRIPTEN__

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
    std::optional<Claimed> best;
    bool best_counted = false;  // among the regular names
    const auto claimed = [&](std::size_t regular_names, bool from_index) {
        if (best) {
            best->language = best->reader->language();
            best->others = regular_names - (best_counted ? 1 : 0);
            best->from_index = from_index;
        }
        return std::move(best);
    };
#ifndef __EMSCRIPTEN__
    // The index, where it is current, stands for the listing: the same
    // names in the order the listing looks at them.
    const Index index = read_index(folder);
    if (index.current) {
        const std::size_t said = notes.size();
        std::size_t at = index.body;
        IndexEntry entry;
        std::optional<Candidate> previous;
        bool damaged = false;
        bool settled = false;  // no name left could be the answer
        // The names are read as they are looked at: of thousands, a start
        // reads those of the last hours.
        const auto next = [&]() -> std::optional<Candidate> {
            const std::size_t end = index.text.find('\n', at);
            const std::string_view line = std::string_view(index.text).substr(at, end - at);
            if (line == "end") return std::nullopt;
            at = end + 1;
            // Dated ahead of the clock, the newest name is looked at last: the order is another.
            if (!parse_entry(line, entry) || (previous && !looked_at_before(*previous, entry.candidate)) ||
                (!previous && entry.candidate.time > now + clock_slack)) {
                damaged = true;
                return std::nullopt;
            }
            previous = entry.candidate;
            if (best && entry.ahead && *entry.ahead < order_of(best->game, now) &&
                (index.complete || best->game.began >= index.last_newest)) {
                settled = true;
                return std::nullopt;
            }
            return entry.candidate;
        };
        const Chose chose = choose(next, folder, now, notes, language, best, best_counted, nullptr);
        // Past the names the index holds, the listing would look no further
        // once a game begun as late as the last of its newest is found.
        if (chose == Chose::done || (chose == Chose::ran_out && !damaged &&
                                     (settled || index.complete || (best && best->game.began >= index.last_newest))))
            return claimed(index.regular, true);
        best.reset();  // let go, for the listing to find again
        notes.resize(said);
    }
    IndexWriter writer(folder);
    // An index there and not current: the folder was large, and the names
    // about to be read are the ones the index will say.
    if (index.at == Index::At::ours) writer.prepare(index.at);
    std::unordered_map<std::string_view, Known> looked;
#endif
    // A name says when its game began, near enough (an older name in local
    // time): looked at newest first, the files need opening only until the
    // names are some hours older than the newest game found, so that
    // thousands of kept games cost a start their listing and a few files.
    const Names names = names_in(folder, false, true);
    Newest newest(names, now);
    const auto next = [&] { return newest.next(); };
#ifndef __EMSCRIPTEN__
    choose(next, folder, now, notes, language, best, best_counted, &looked);
    if (writer.prepared()) {
        writer.write(newest, looked);
    } else if (newest.count() >= index_from && writer.prepare(index.at)) {
        // Listed before the index could be begun: listed again after.
        const Names again = names_in(folder, false, true);
        Newest names_again(again, now);
        writer.write(names_again, looked);
    }
#else
    choose(next, folder, now, notes, language, best, best_counted, nullptr);
#endif
    return claimed(newest.regular(), false);
}

void refresh_index([[maybe_unused]] const std::filesystem::path& folder, [[maybe_unused]] std::int64_t now) {
#ifndef __EMSCRIPTEN__
    const Index index = read_index(folder);
    if (index.current || index.at == Index::At::other) return;
    // A folder without one is listed first, to see whether it is large.
    if (index.at == Index::At::nothing) {
        const Names names = names_in(folder, false, true);
        if (static_cast<std::size_t>(std::count_if(names.entries.begin(), names.entries.end(),
                                                   [](const auto& e) { return !e.finished; })) < index_from)
            return;
    }
    IndexWriter writer(folder);
    if (!writer.prepare(index.at)) return;
    const Names names = names_in(folder, false, true);
    Newest newest(names, now);
    writer.write(newest, {});
#endif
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
