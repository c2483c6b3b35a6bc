#include "run/scores.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace kavrin::scores {

namespace {

constexpr std::size_t shown = 10;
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

bool is_when(std::string_view t) {
    constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
    if (t.size() != shape.size()) return false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (shape[k] == 'd' ? (t[k] < '0' || t[k] > '9') : t[k] != shape[k]) return false;
    }
    return true;
}

int digits(std::string_view t, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t k = at; k < at + count; ++k) n = n * 10 + (t[k] - '0');
    return n;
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

// "1. 1. 2026 0:46", as a Czech reader writes a date and time.
std::string czech_when(std::string_view iso) {
    return std::to_string(digits(iso, 8, 2)) + ". " + std::to_string(digits(iso, 5, 2)) + ". " +
           std::string(iso.substr(0, 4)) + " " + std::to_string(digits(iso, 11, 2)) + ":" +
           std::string(iso.substr(14, 2));
}

}  // namespace

std::string format(const Score& s) {
    return s.when + '\t' + std::to_string(s.days) + '\t' + std::to_string(s.ore) + '\t' + std::to_string(s.score) +
           '\n';
}

std::optional<Score> parse_line(std::string_view line) {
    std::string_view fields[4];
    std::size_t count = 0;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        if (count == 4) return std::nullopt;
        fields[count++] = line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    if (count != 4 || !is_when(fields[0])) return std::nullopt;
    const auto days = number(fields[1]);
    const auto ore = number(fields[2]);
    const auto score = number(fields[3]);
    if (!days || !ore || !score) return std::nullopt;
    return Score{std::string(fields[0]), *days, *ore, *score};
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

std::optional<std::filesystem::path> file(const Variables& variables) {
    std::optional<std::filesystem::path> folder = data_folder(variables);
    if (!folder) return std::nullopt;
    return *folder / "scores";
}

bool add(const std::filesystem::path& path, const Score& s, std::string& error) {
    return make_folders(path.parent_path(), error) && append_line_locked(path, format(s), error);
}

std::optional<std::vector<Score>> read(const std::filesystem::path& path, std::string& error) {
    const FileHandle f = open_regular_for_reading(path);
    if (!f) {
        if (errno == ENOENT) return std::vector<Score>{};
        error = path.string() + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return std::nullopt;
    }
    const std::optional<std::string> bytes = read_all(f.fd(), largest_file);
    if (!bytes) {
        error = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return parse(*bytes);
}

std::string table(const std::vector<Score>& all) {
    if (all.empty()) return "Zatím žádná skóre: žádná hra ještě nedošla do konce.\n";
    const std::vector<Score> best = ranked(all);
    std::string out = "Nejlepší skóre\n\n";
    out += right("Pořadí", 7) + right("Skóre", 8) + right("Dnů", 6) + right("Ruda (t)", 10) + "  Konec hry\n";
    for (std::size_t k = 0; k < best.size() && k < shown; ++k) {
        const Score& s = best[k];
        out += right(std::to_string(k + 1) + ".", 7) + right(std::to_string(s.score), 8) +
               right(std::to_string(s.days), 6) + right(std::to_string(s.ore), 10) + "  " + czech_when(s.when) + "\n";
    }
    return out;
}

std::string place_line(const std::vector<Score>& all, const Score& s) {
    return "Skóre " + std::to_string(s.score) + ": " + std::to_string(place(all, s)) +
           ". místo (skončených her: " + std::to_string(all.size()) + ").\n";
}

}  // namespace kavrin::scores
