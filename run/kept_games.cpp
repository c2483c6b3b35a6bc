#include "run/kept_games.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace kavrin::kept_games {

namespace {

constexpr std::string_view unfinished_end = ".rec";
constexpr std::string_view finished_end = ".finished.rec";
constexpr int most_in_one_second = 999;

bool all_digits(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string stem(const std::string& began, int number) {
    return number == 1 ? began : began + "-" + std::to_string(number);
}

bool taken(const std::filesystem::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames without replacing a file that is already at the new name.
bool rename_new(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;  // else a file system that cannot: as below
#endif
    if (taken(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool before(const Game& a, const Game& b) { return a.began != b.began ? a.began < b.began : a.number < b.number; }

}  // namespace

std::optional<std::filesystem::path> folder(const Variables& variables) {
    std::optional<std::filesystem::path> state = state_folder(variables);
    if (!state) return std::nullopt;
    return *state / "games";
}

std::optional<Game> game_of(const std::filesystem::path& path) {
    const std::string filename = path.filename();
    std::string_view name = filename;
    Game g;
    g.path = path;
    if (name.ends_with(finished_end)) {
        g.finished = true;
        name.remove_suffix(finished_end.size());
    } else if (name.ends_with(unfinished_end)) {
        name.remove_suffix(unfinished_end.size());
    } else {
        return std::nullopt;
    }
    if (name.size() < 15 || name[8] != '-' || !all_digits(name.substr(0, 8)) || !all_digits(name.substr(9, 6)))
        return std::nullopt;
    g.began = std::string(name.substr(0, 15));
    const std::string_view rest = name.substr(15);
    if (!rest.empty()) {
        const std::string_view n = rest.substr(1);
        if (rest[0] != '-' || !all_digits(n) || n.size() > 3 || n[0] == '0') return std::nullopt;
        g.number = std::stoi(std::string(n));
        if (g.number < 2) return std::nullopt;
    }
    return g;
}

std::vector<Game> list(const std::filesystem::path& folder) {
    std::vector<Game> games;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return games;
    while (const dirent* entry = readdir(dir)) {
        std::optional<Game> g = game_of(folder / entry->d_name);
        if (!g) continue;
        // Only regular files are games; a link or anything else of that name is not ours.
        struct stat st {};
        if (lstat(g->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        games.push_back(std::move(*g));
    }
    closedir(dir);
    std::sort(games.begin(), games.end(), before);
    return games;
}

std::optional<Game> newest_unfinished(const std::filesystem::path& folder) {
    const std::vector<Game> games = list(folder);
    for (auto g = games.rbegin(); g != games.rend(); ++g) {
        if (g->finished) continue;
        const FileHandle f = open_regular_for_reading(g->path);
        struct stat st {};
        if (!f || fstat(f.fd(), &st) != 0 || st.st_size == 0) continue;  // one that is only now beginning
        if (locked_by_another(f.fd())) continue;                         // being played right now
        return *g;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> create(const std::filesystem::path& folder, std::time_t began,
                                            std::string& error) {
    if (!make_folders(folder, error)) return std::nullopt;
    std::tm local{};
    localtime_r(&began, &local);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n <= most_in_one_second; ++n) {
        const std::string s = stem(name, n);
        if (taken(folder / (s + std::string(finished_end)))) continue;
        const std::filesystem::path path = folder / (s + std::string(unfinished_end));
        if (create_exclusive(path)) return path;
        if (errno != EEXIST) {
            error = path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "too many games begun at " + std::string(name) + " in " + folder.string();
    return std::nullopt;
}

std::optional<std::filesystem::path> mark_finished(const Game& game, std::string& error) {
    if (game.finished) return game.path;
    const std::filesystem::path to =
        game.path.parent_path() / (stem(game.began, game.number) + std::string(finished_end));
    if (!rename_new(game.path, to)) {
        error = game.path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return to;
}

void prune(const std::filesystem::path& folder, std::size_t keep) {
    std::vector<Game> finished = list(folder);
    std::erase_if(finished, [](const Game& g) { return !g.finished; });
    if (finished.size() <= keep) return;
    for (std::size_t k = 0; k + keep < finished.size(); ++k) unlink(finished[k].path.c_str());
}

}  // namespace kavrin::kept_games
