// The cost of a day, and how it grows with the length of the game: a scripted
// game of N days in the headless front end, pauses recorded instead of slept.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/headless.h"
#include "frontend/recording.h"
#include "game/hra.h"
#include "random/generator.h"
#include "screen/platform.h"

namespace {

// A second without an event after which the prices stay put, so that a
// company of ten miners lives as long as the script goes on.
std::int64_t calm_second() {
    for (std::int64_t s = 0; s < 65536; ++s) {
        kavrin::Generator g;
        g.randomize(s);
        const int roll = g.random(10).value();
        g.random(10);
        const int ore = g.random(3).value();
        g.random(2);
        const int food = g.random(4).value();
        if (roll == 0 && ore == 0 && food == 0) return s;
    }
    return 0;
}

// Sales of 9, 9, 8, 9 and 8 t pay exactly for ten pieces of food a day, so
// the money never grows far enough to wrap.
std::string script(int days) {
    static const char* const sales[] = {"9", "9", "8", "9", "8"};
    std::string in = "kk";
    for (int d = 0; d < days; ++d) in += std::string(sales[d % 5]) + "\n10\n0\nk";
    return in;
}

void BM_Game(benchmark::State& state) {
    const int days = static_cast<int>(state.range(0));
    const std::string input = script(days);
    const std::int64_t second = calm_second();
    for (auto _ : state) {
        kavrin::HeadlessFrontend fe(input);
        fe.clock = [second] { return second; };
        kavrin::Platform io(fe, KAVRIN_GAME_DIR);
        benchmark::DoNotOptimize(kavrin::play(io));
        if (fe.transcript_cp852().find("Je " + std::to_string(days) + " den.") == std::string::npos)
            state.SkipWithError("the company did not live through the script");
    }
    state.SetItemsProcessed(state.iterations() * days);  // items = days
    state.counters["days"] = days;
}
BENCHMARK(BM_Game)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// Replaying a recorded game of N days with nothing left for the player: the
// recording is parsed and every event stands in for a key, a line or the
// clock; the game's pauses (the introduction's lines, a second for the miner
// who goes hungry on day 1) pass at once. The second argument records the
// replayed game into another file at the same time, a flush per event.
void BM_Replay(benchmark::State& state) {
    const int days = static_cast<int>(state.range(0));
    const bool record = state.range(1) != 0;
    const std::int64_t second = calm_second();
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path recorded = folder / ("kavrin-bench-" + std::to_string(days) + ".rec");
    const std::filesystem::path again = folder / ("kavrin-bench-" + std::to_string(days) + "-again.rec");
    {
        // Nine pieces of food a day: on day 1 one of the ten miners leaves.
        std::string input = "kk";
        for (int d = 0; d < days; ++d) input += "9\n9\n0\nk";
        auto fe = std::make_unique<kavrin::HeadlessFrontend>(input);
        fe->clock = [second] { return second; };
        kavrin::RecordReplayFrontend recorder(std::move(fe), {recorded, std::nullopt, {}});
        kavrin::Platform io(recorder, KAVRIN_GAME_DIR);
        recorder.game_ended(kavrin::play(io));
    }
    std::string failure;
    for (auto _ : state) {
        auto fe = std::make_unique<kavrin::HeadlessFrontend>();
        kavrin::HeadlessFrontend& headless = *fe;
        kavrin::RecordReplayFrontend replayer(
            std::move(fe), {record ? std::optional(again) : std::nullopt, recorded,
                            [&failure](const std::string& m) { failure = m; }});
        kavrin::Platform io(replayer, KAVRIN_GAME_DIR);
        benchmark::DoNotOptimize(kavrin::play(io));
        if (!failure.empty() || !headless.pauses().empty()) state.SkipWithError("the replay did not run through");
    }
    state.SetItemsProcessed(state.iterations() * days);  // items = days
    state.counters["days"] = days;
    state.counters["recording_bytes"] = static_cast<double>(std::filesystem::file_size(recorded));
    std::filesystem::remove(recorded);
    std::filesystem::remove(again);
}
BENCHMARK(BM_Replay)->Args({10, 0})->Args({10, 1})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
