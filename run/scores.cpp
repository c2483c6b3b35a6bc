#include "run/scores.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/words.h"
#include "run/daily.h"

namespace kavrin::scores {

namespace {

constexpr std::size_t largest_file = 16 * 1024 * 1024;

// A game integer as a line holds it.
std::optional<int> number(std::string_view text) {
    int n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || error != std::errc() || stop != end || n < -32768 || n > 32767) return std::nullopt;
    if (text.front() == '+' || (text.size() > 1 && text[text[0] == '-' ? 1 : 0] == '0')) return std::nullopt;
    return n;
}

int digits(std::string_view t, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t k = at; k < at + count; ++k) n = n * 10 + (t[k] - '0');
    return n;
}

// A date and time that can have been: its month has that day, and a
// second may be a leap second.
bool is_when(std::string_view t) {
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (t.size() != shape.size()) return false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (shape[k] == 'd' ? (t[k] < '0' || t[k] > '9') : t[k] != shape[k]) return false;
    }
    const int year = digits(t, 0, 4);
    const int month = digits(t, 5, 2);
    const int day = digits(t, 8, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || month < 1 || month > 12) return false;
    const int last = days_in[month - 1] + (month == 2 && leap ? 1 : 0);
    return day >= 1 && day <= last && digits(t, 11, 2) < 24 && digits(t, 14, 2) < 60 && digits(t, 17, 2) <= 60;
}

// A kept game's file name, as a score line names it: one word of the
// characters such names have.
bool is_game_name(std::string_view t) {
    constexpr std::string_view allowed = "0123456789-.abcdefghijklmnopqrstuvwxyz";
    return !t.empty() && t.size() <= 64 && t.find_first_not_of(allowed) == std::string_view::npos && t.front() != '.';
}

std::filesystem::path pending_folder(const std::filesystem::path& scores) {
    return scores.parent_path() / "pending-scores";
}

// Whether the file's lines hold this kept game's score already. Games that
// are not kept are never the same game twice, however alike their lines.
bool holds(const std::vector<Score>& all, const Score& s) {
    return !s.game.empty() && std::any_of(all.begin(), all.end(), [&](const Score& o) { return o.game == s.game; });
}

// The pending scores: their files and their lines.
std::vector<std::pair<std::filesystem::path, Score>> pending_in(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::path, Score>> found;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.ends_with(".score")) continue;  // the files being written have other names
        const std::filesystem::path path = folder / name;
        const FileHandle f = open_regular(path, O_RDONLY, Links::refuse);
        const std::optional<std::string> bytes = f ? read_all(f.fd(), 1024) : std::nullopt;
        if (!bytes) continue;
        const std::vector<Score> lines = parse(*bytes);
        if (lines.size() == 1) found.emplace_back(path, lines.front());
    }
    closedir(dir);
    return found;
}

// Keeps the score for the next game: a file of its own in the pending
// folder, named by its kept game, so that it is pending once only.
Added keep_pending(const std::filesystem::path& scores, const Score& s, std::string& error, std::string_view language) {
    const std::filesystem::path folder = pending_folder(scores);
    if (!make_folders(folder, error, language)) return Added::failed;
    const std::string base = s.game.empty() ? s.when.substr(0, 10) + "-" + std::to_string(getpid()) : s.game;
    for (int n = 1; n < 1000; ++n) {
        // "-" appended rather than put before a temporary: GCC 12 at -O3 takes
        // that for an overlapping copy (-Wrestrict), which it is not.
        std::string name = base;
        if (n > 1) name.append("-").append(std::to_string(n));
        const std::filesystem::path path = folder / (name + ".score");
        if (write_new_file(path, format(s))) return Added::pending;
        if (errno != EEXIST) {
            error = path.string() + ": " + error_words(language, errno);
            return Added::failed;
        }
        if (!s.game.empty()) return Added::already;
    }
    error = folder.string() + ": " + std::string(word(language, "too many pending scores"));
    return Added::failed;
}

// How wide a text shows: its code points.
std::size_t width(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string right(std::string_view text, std::size_t columns) {
    const std::size_t w = width(text);
    return std::string(w < columns ? columns - w : 0, ' ') + std::string(text);
}

}  // namespace

// "1. 1. 2026 0:46" in Czech, "1 Jan 2026 0:46" in English.
std::string when_for_reading(std::string_view iso, std::string_view language) {
    // TRANSLATORS: a date and time: {1} the day, {2} the month's number, {3} the month's short name, {4} the
    // year, {5} the hour, {6} the minutes.
    constexpr const char* months[] = {W_("Jan"), W_("Feb"), W_("Mar"), W_("Apr"), W_("May"), W_("Jun"),
                                      W_("Jul"), W_("Aug"), W_("Sep"), W_("Oct"), W_("Nov"), W_("Dec")};
    const int month = digits(iso, 5, 2);
    return words(
        language, "{1} {3} {4} {5}:{6}",
        {std::to_string(digits(iso, 8, 2)), std::to_string(month), word(language, months[std::clamp(month, 1, 12) - 1]),
         iso.substr(0, 4), std::to_string(digits(iso, 11, 2)), iso.substr(14, 2)});
}

std::string format(const Score& s) {
    return s.when + '\t' + std::to_string(s.days) + '\t' + std::to_string(s.ore) + '\t' + std::to_string(s.score) +
           (s.game.empty() && s.daily.empty() ? "" : '\t' + s.game) + (s.daily.empty() ? "" : '\t' + s.daily) + '\n';
}

std::optional<Score> parse_line(std::string_view line) {
    std::string_view fields[6];
    std::size_t count = 0;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        if (count == 6) return std::nullopt;
        fields[count++] = line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    if (count < 4 || !is_when(fields[0])) return std::nullopt;
    // A game's name, or, before a day's mine's date, none.
    if (count >= 5 && !is_game_name(fields[4]) && !(count == 6 && fields[4].empty())) return std::nullopt;
    if (count == 6 && !daily::parse_date(fields[5])) return std::nullopt;
    const auto days = number(fields[1]);
    const auto ore = number(fields[2]);
    const auto score = number(fields[3]);
    if (!days || !ore || !score) return std::nullopt;
    return Score{std::string(fields[0]),
                 *days,
                 *ore,
                 *score,
                 std::string(count >= 5 ? fields[4] : ""),
                 std::string(count == 6 ? fields[5] : "")};
}

std::vector<Score> parse(std::string_view file) {
    std::vector<Score> all;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find('\n', at);
        if (end == std::string_view::npos) break;  // the last line is torn
        if (std::optional<Score> s = parse_line(file.substr(at, end - at))) all.push_back(std::move(*s));
        at = end + 1;
    }
    return all;
}

std::string when(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::vector<Score> ranked(std::vector<Score> all) {
    std::stable_sort(all.begin(), all.end(), [](const Score& a, const Score& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.when < b.when;
    });
    return all;
}

std::size_t place(const std::vector<Score>& all, const Score& s) {
    std::size_t better = 0;
    for (const Score& other : all)
        if (other.score > s.score || (other.score == s.score && other.when < s.when)) ++better;
    return better + 1;
}

std::optional<std::filesystem::path> file(const Environment& environment) {
    std::optional<std::filesystem::path> folder = data_folder(environment);
    if (!folder) return std::nullopt;
    return *folder / "scores";
}

Added add(const std::filesystem::path& path, const Score& s, std::string& error, std::string_view language,
          int wait_ms) {
    auto failed = [&](const std::string& why) {
        error = path.string() + ": " + why;
        return Added::failed;
    };
    if (!make_folders(path.parent_path(), error, language)) return Added::failed;
    FileHandle file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file)
        return failed(errno == ELOOP ? std::string(word(language, "a symbolic link, not a file of the game's"))
                                     : error_words(language, errno));
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) return failed(error_words(language, errno));
    if (!S_ISREG(st.st_mode)) return failed(std::string(word(language, "not a regular file")));
    // Games that end at the same moment take turns here; a program that
    // holds the lock longer than a game waits does not hold the game.
    if (!lock_within(file.fd(), wait_ms)) {
        if (errno != EWOULDBLOCK) return failed(error_words(language, errno));
        return keep_pending(path, s, error, language);
    }
    const std::optional<std::string> bytes = read_all(file.fd(), largest_file);
    if (!bytes) return failed(error_words(language, errno));
    std::vector<Score> all = parse(*bytes);
    const std::vector<std::pair<std::filesystem::path, Score>> pending = pending_in(pending_folder(path));
    std::string lines;
    if (!bytes->empty() && bytes->back() != '\n') lines += '\n';  // a torn last line never swallows the next
    Added result = Added::already;
    for (const auto& [_, p] : pending) {
        if (holds(all, p)) continue;
        lines += format(p);
        all.push_back(p);
    }
    if (!holds(all, s)) {
        lines += format(s);
        result = Added::added;
    }
    if (!write_all(file.fd(), lines)) return failed(error_words(language, errno));
    for (const auto& [pending_file, _] : pending) ::unlink(pending_file.c_str());
    return result;
}

std::optional<std::vector<Score>> read(const std::filesystem::path& path, std::string& error,
                                       std::string_view language) {
    const FileHandle f = open_regular(path, O_RDONLY, Links::refuse);
    if (!f) {
        if (errno == ENOENT) return std::vector<Score>{};
        error = path.string() + ": " +
                (errno == EINVAL ? std::string(word(language, "not a regular file")) : error_words(language, errno));
        return std::nullopt;
    }
    const std::optional<std::string> bytes = read_all(f.fd(), largest_file);
    if (!bytes) {
        error = path.string() + ": " + error_words(language, errno);
        return std::nullopt;
    }
    return parse(*bytes);
}

std::string table(const std::vector<Score>& all, std::string_view language) {
    if (all.empty()) return std::string(word(language, "No scores yet: no game has reached its end.\n"));
    const std::vector<Score> best = ranked(all);
    std::string out(word(language, "Best scores\n\n"));
    // TRANSLATORS: the headings of the columns of the best scores, each at most as wide as its column.
    out += right(word(language, "Place"), 7) + right(word(language, "Score"), 8) + right(word(language, "Days"), 6) +
           right(word(language, "Ore (t)"), 10) + "  " + std::string(word(language, "Game over")) + "\n";
    for (std::size_t k = 0; k < best.size() && k < shown; ++k) {
        const Score& s = best[k];
        out += right(std::to_string(k + 1) + ".", 7) + right(std::to_string(s.score), 8) +
               right(std::to_string(s.days), 6) + right(std::to_string(s.ore), 10) + "  " +
               when_for_reading(s.when, language) + "\n";
    }
    return out;
}

std::string place_line(const std::vector<Score>& all, const Score& s, std::string_view language) {
    return words(language, "Score {1}: place {2} (games finished: {3}).\n",
                 {std::to_string(s.score), std::to_string(place(all, s)), std::to_string(all.size())});
}

}  // namespace kavrin::scores
