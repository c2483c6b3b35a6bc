// Start-up of a plain game beside its floor, in one run: time from starting
// the program to the first byte of its output, and its peak memory, for the
// game (standard input at its end, so it stops at its first key wait) and for
// an iostream hello world, alternately, median of N runs each.
//
//   build/bench/start_bench GAME_FOLDER HELLO [N]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
    double first_byte_ms = 0;
    long peak_kib = 0;
};

Sample run(const std::string& folder, const std::string& program, bool plain) {
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (plain) setenv("KAVRIN_FRONTEND", "plain", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char byte = 0;
    Sample s;
    if (read(out[0], &byte, 1) != 1) {
        std::fprintf(stderr, "start_bench: %s wrote nothing\n", program.c_str());
        std::exit(1);
    }
    s.first_byte_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char sink[4096];
    while (read(out[0], sink, sizeof sink) > 0) {
    }
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    s.peak_kib = usage.ru_maxrss;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: start_bench GAME_FOLDER HELLO [N]\n");
        return 2;
    }
    char* folder_path = realpath(argv[1], nullptr);
    char* hello_path = realpath(argv[2], nullptr);
    if (!folder_path || !hello_path) {
        std::fprintf(stderr, "start_bench: no such folder or program\n");
        return 2;
    }
    const std::string folder = folder_path;
    const std::string hello = hello_path;
    std::free(folder_path);
    std::free(hello_path);
    const int n = argc > 3 ? std::atoi(argv[3]) : 31;
    std::vector<double> game_ms, hello_ms, game_kib, hello_kib;
    for (int k = 0; k < n; ++k) {
        const Sample g = run(folder, folder + "/kavrin", true);
        const Sample h = run(folder, hello, false);
        game_ms.push_back(g.first_byte_ms);
        hello_ms.push_back(h.first_byte_ms);
        game_kib.push_back(static_cast<double>(g.peak_kib));
        hello_kib.push_back(static_cast<double>(h.peak_kib));
    }
    const double gm = median(game_ms), hm = median(hello_ms);
    const double gk = median(game_kib), hk = median(hello_kib);
    std::printf("first byte:  game %.2f ms, hello world %.2f ms (%.2f x)\n", gm, hm, gm / hm);
    std::printf("peak memory: game %.0f KiB, hello world %.0f KiB (%.2f x)\n", gk, hk, gk / hk);
    return 0;
}
