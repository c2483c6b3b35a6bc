// The cost of a day, and how it grows with the length of the game: a scripted
// game of N days in the headless front end, pauses recorded instead of slept.
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/headless.h"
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

}  // namespace

BENCHMARK_MAIN();
