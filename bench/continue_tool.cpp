// What bench/continue_budgets.sh needs beside the real program:
//
//   continue_tool record FILE DAYS     a recording of DAYS calm days, left
//                                      as a killed game leaves it, at the
//                                      next day's sale; about 43 bytes a day
//   continue_tool headless FILE RUNS   continuing a copy of FILE in the
//                                      headless front end, with pixels as
//                                      the window and the terminal have
//                                      them, up to where the player takes
//                                      over: the median of RUNS, in
//                                      microseconds
//   continue_tool plain FILE RUNS      the same without pixels, as plain
//                                      text continues
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/calm_game.h"
#include "game/hra.h"
#include "run/recording.h"
#include "screen/platform.h"
#include "tests/headless.h"

namespace {

// A calm game that lasts for ever: on day 1 a bribe of -14 $ brings the
// ore price down to the food's 86 $ (and pays 5600 $), so that ten tons sold
// buy the ten pieces of food the ten miners eat, and nothing piles up to
// wrap round; the benchmarks' calm script goes on only until the ore in
// stock wraps, on day 23400.
std::string endless_script(int days) {
    std::string in = "kk10\n10\n3\n-14\nk";
    for (int d = 1; d < days; ++d) in += "10\n10\n0\nk";
    return in;
}

int record(const std::filesystem::path& file, int days) {
    std::filesystem::remove(file);
    const std::int64_t second = calm_second();
    auto fe = std::make_unique<kavrin::HeadlessFrontend>(endless_script(days));
    fe->clock = [second] { return second; };
    kavrin::RecordReplayFrontend recorder(std::move(fe), {file, std::nullopt, {}});
    kavrin::Platform io(recorder, KAVRIN_GAME_DIR);
    recorder.game_ended(kavrin::play(io));
    return 0;
}

int headless(const std::filesystem::path& file, int runs, bool pixels) {
    const std::filesystem::path copy = file.string() + ".headless";
    std::vector<double> us;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        std::string failure;
        const auto start = std::chrono::steady_clock::now();
        {
            auto fe = std::make_unique<kavrin::HeadlessFrontend>();
            fe->pixels = pixels;
            kavrin::RecordReplayFrontend recorder(std::move(fe),
                                                  {copy, copy, [&failure](const std::string& m) { failure = m; }});
            kavrin::Platform io(recorder, KAVRIN_GAME_DIR);
            recorder.game_ended(kavrin::play(io));
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
    }
    std::filesystem::remove(copy);
    std::sort(us.begin(), us.end());
    std::printf("%.0f\n", us[us.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "record") return record(args[1], std::atoi(args[2].c_str()));
    if (args.size() == 3 && args[0] == "headless")
        return headless(args[1], std::max(1, std::atoi(args[2].c_str())), true);
    if (args.size() == 3 && args[0] == "plain")
        return headless(args[1], std::max(1, std::atoi(args[2].c_str())), false);
    std::fprintf(stderr, "usage: continue_tool record FILE DAYS | headless FILE RUNS | plain FILE RUNS\n");
    return 2;
}
