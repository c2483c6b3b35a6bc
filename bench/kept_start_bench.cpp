// A start with many kept games beside a start with none, in one run: the
// same program started in turn with a state folder whose games folder is
// empty, holds one unfinished game, or holds GAMES of them (one begun each
// hour, the newest an hour ago, as a player's folder fills over a year; and
// the same number a minute apart, as a script that starts and quits games
// would leave them). Medians of RUNS runs each:
//
//   - plain text, a new game: time to the first byte, and to its end
//     (standard input at its end, so it stops at its first key wait);
//   - plain text, --continue: time to the first byte (the newest game is the
//     same one-day game in each folder), with the folder's index as a start
//     leaves it; with the index stale, as the first start after the folder
//     changed finds it (the folder touched before each run; that start lists
//     the folder and writes the index anew); and with no index, as the first
//     start of this version finds a large folder (it lists the folder twice:
//     once to see that it is large, once after it has begun the index);
//   - the terminal on an 80 x 30 pseudo-terminal: time to the first screen
//     (the title where no game is kept, the offer to go on where one is);
//   - the floor: the same folders listed by a bare readdir loop, the least a
//     start that looks at the folder must do.
//
// The folders are made, then left till the file system's clock has passed
// their last change, as a player's folder is at a start.
//
//   build/bench/kept_start_bench GAME_FOLDER [RUNS] [GAMES]
#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "run/kept_games.h"
#include "run/recording_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "kept_start_bench: %s\n", why.c_str());
    std::exit(1);
}

// Until a file made now in `work` is dated after the last change of `games`.
void settle(const fs::path& work, const fs::path& games) {
    struct stat folder {};
    struct stat probe {};
    for (;;) {
        std::ofstream(work / "probe") << "";
        if (stat(games.c_str(), &folder) != 0 || stat((work / "probe").c_str(), &probe) != 0) fail("cannot stat");
        if (probe.st_mtim.tv_sec > folder.st_ctim.tv_sec ||
            (probe.st_mtim.tv_sec == folder.st_ctim.tv_sec && probe.st_mtim.tv_nsec > folder.st_ctim.tv_nsec))
            return;
        const timespec step{0, 1000 * 1000};
        nanosleep(&step, nullptr);
    }
}

// A state folder whose games folder holds `count` unfinished games, begun
// `apart` seconds one after another, the newest `apart` seconds before now.
fs::path state_with(const fs::path& work, const std::string& name, int count, std::int64_t apart) {
    const fs::path state = work / name;
    const fs::path games = state / "kavrin" / "games";
    fs::create_directories(games);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    for (int k = 1; k <= count; ++k) {
        const std::int64_t began = now - apart * k;
        std::ofstream out(games / (kavrin::kept_games::name_for(began) + ".rec"), std::ios::binary);
        out << kavrin::recording::header() << kavrin::recording::began_line(began)
            << kavrin::recording::frontend_line("terminal") << kavrin::recording::language_line("cs")
            << "key\nkey\nline\nline 5\n";
        if (!out) fail("cannot write the games in " + games.string());
    }
    settle(work, games);
    return state;
}

struct Run {
    double first_ms = 0;
    double end_ms = 0;
};

// The game in plain text, standard input at its end.
Run plain(const fs::path& folder, const fs::path& state, bool continuing) {
    int out[2];
    if (pipe(out) != 0) fail("no pipe");
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        setenv("XDG_DATA_HOME", (state / "data").c_str(), 1);
        execl("./kavrin", "kavrin", "--frontend=plain", continuing ? "--continue" : nullptr,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    Run r;
    char sink[4096];
    if (read(out[0], sink, 1) != 1) fail("the game wrote nothing with " + state.string());
    r.first_ms = ms_since(start);
    while (read(out[0], sink, sizeof sink) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.end_ms = ms_since(start);
    return r;
}

// The game in the terminal, ended by KAVRIN_EXIT_AFTER_FIRST_FRAME at its
// first screen, whose moment it writes on standard error.
Run terminal(const fs::path& folder, const fs::path& state, const fs::path& stamp) {
    struct winsize size {};
    size.ws_row = 30;
    size.ws_col = 80;
    int master = -1;
    const auto wall_start = std::chrono::system_clock::now();
    const auto start = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) fail("no pseudo-terminal");
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int err = open(stamp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        setenv("XDG_DATA_HOME", (state / "data").c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("KAVRIN_FRONTEND", "terminal", 1);
        setenv("KAVRIN_EXIT_AFTER_FIRST_FRAME", "1", 1);
        execl("./kavrin", "kavrin", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Answered as a terminal without sixel graphics answers the device
    // attributes, so that the game does not wait for an answer.
    constexpr std::string_view question = "\x1b[c";
    constexpr std::string_view answer = "\x1b[?62;22c";
    std::string seen;
    char sink[4096];
    for (;;) {
        const ssize_t n = read(master, sink, sizeof sink);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO once the game has ended
        seen.append(sink, static_cast<std::size_t>(n));
        for (std::size_t at; (at = seen.find(question)) != std::string::npos; seen.erase(0, at + question.size()))
            if (write(master, answer.data(), answer.size()) < 0) fail("cannot answer the terminal");
        if (seen.size() > question.size()) seen.erase(0, seen.size() - question.size());
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    Run r;
    r.end_ms = ms_since(start);
    std::ifstream in(stamp);
    std::string line;
    long long shown = 0;
    while (std::getline(in, line) && std::sscanf(line.c_str(), "first frame presented at %lld ns", &shown) != 1) {
    }
    if (shown == 0) fail("the terminal showed no first screen with " + state.string() + ": " + line);
    const long long began = std::chrono::duration_cast<std::chrono::nanoseconds>(wall_start.time_since_epoch()).count();
    r.first_ms = static_cast<double>(shown - began) / 1e6;
    return r;
}

// The floor: the games folder listed, every name read.
Run listing(const fs::path& state) {
    const auto start = Clock::now();
    DIR* dir = opendir((state / "kavrin" / "games").c_str());
    if (dir == nullptr) fail("cannot list " + state.string());
    while (readdir(dir) != nullptr) {
    }
    closedir(dir);
    Run r;
    r.first_ms = r.end_ms = ms_since(start);
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kept_start_bench GAME_FOLDER [RUNS] [GAMES]\n");
        return 2;
    }
    const fs::path folder = fs::canonical(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    const int games = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10000;
    char work_name[] = "/tmp/kept_start_bench.XXXXXX";
    if (mkdtemp(work_name) == nullptr) fail("no temporary folder");
    const fs::path work = work_name;
    const fs::path stamp = work / "stamp";

    struct Folder {
        std::string name;
        fs::path state;
    };
    const std::vector<Folder> folders = {
        {"none", state_with(work, "none", 0, 3600)},
        {"one", state_with(work, "one", 1, 3600)},
        {std::to_string(games) + " an hour apart", state_with(work, "hourly", games, 3600)},
        {std::to_string(games) + " a minute apart", state_with(work, "minutely", games, 60)},
    };

    struct Case {
        std::string name;
        bool needs_a_game;
        std::function<Run(const fs::path&)> run;
    };
    const std::vector<Case> cases = {
        {"plain, a new game: first byte / end", false, [&](const fs::path& s) { return plain(folder, s, false); }},
        {"plain, --continue: first byte / end", true, [&](const fs::path& s) { return plain(folder, s, true); }},
        {"plain, --continue, the index stale: first byte / end", true,
         [&](const fs::path& s) {
             const fs::path kept = s / "kavrin" / "games";
             if (utimensat(AT_FDCWD, kept.c_str(), nullptr, 0) != 0) fail("cannot touch " + kept.string());
             settle(work, kept);
             return plain(folder, s, true);
         }},
        {"plain, --continue, no index: first byte / end", true,
         [&](const fs::path& s) {
             fs::remove(s / "kavrin" / "games.index");
             return plain(folder, s, true);
         }},
        {"terminal: first screen / end", false, [&](const fs::path& s) { return terminal(folder, s, stamp); }},
        {"floor, the folder listed", true, [&](const fs::path& s) { return listing(s); }},
    };

    std::printf("%d runs each, medians, in ms; the folders take turns\n", runs);
    for (const Case& c : cases) {
        std::map<std::string, std::vector<double>> first, end;
        for (int k = -1; k < runs; ++k)  // one warm-up round first
            for (const Folder& f : folders) {
                if (c.needs_a_game && f.name == "none") continue;
                const Run r = c.run(f.state);
                if (k < 0) continue;
                first[f.name].push_back(r.first_ms);
                end[f.name].push_back(r.end_ms);
            }
        std::printf("%s\n", c.name.c_str());
        const std::string base = c.needs_a_game ? "one" : "none";
        const double base_first = median(first[base]);
        const double base_end = median(end[base]);
        for (const Folder& f : folders) {
            if (first[f.name].empty()) continue;
            const double fm = median(first[f.name]), em = median(end[f.name]);
            std::printf("  %-22s %8.2f / %8.2f   %5.2f x / %5.2f x\n", f.name.c_str(), fm, em, fm / base_first,
                        em / base_end);
        }
    }
    fs::remove_all(work);
    return 0;
}
