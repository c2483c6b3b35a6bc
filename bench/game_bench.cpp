// The cost of a day, and how it grows with the length of the game: a scripted
// game of N days in the headless front end, pauses recorded instead of slept.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/calm_game.h"
#include "frontend/headless.h"
#include "game/hra.h"
#include "screen/platform.h"

namespace {

void BM_Game(benchmark::State& state) {
    const int days = static_cast<int>(state.range(0));
    const std::string input = calm_script(days);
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

}  // namespace

BENCHMARK_MAIN();
