// Checking a recorded game (--verify): the whole game replayed through the
// rules with nothing shown, at short and long lengths, beside its floor, the
// standard library reading the same recording line by line and doing nothing
// with it (counter floor_ms).
//
//   BM_Verify/N   a recorded game of N days verified
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/calm_game.h"
#include "game/hra.h"
#include "run/recording.h"
#include "run/verify.h"
#include "screen/platform.h"
#include "tests/headless.h"

namespace {

void BM_Verify(benchmark::State& state) {
    const int days = static_cast<int>(state.range(0));
    const std::filesystem::path recorded =
        std::filesystem::temp_directory_path() / ("kavrin-verify-bench-" + std::to_string(days) + ".rec");
    {
        const std::int64_t second = calm_second();
        auto fe = std::make_unique<kavrin::HeadlessFrontend>(calm_script(days) + "9\n0\nkk");  // then it is lost
        fe->clock = [second] { return second; };
        kavrin::RecordReplayFrontend recorder(std::move(fe), {recorded, std::nullopt, {}});
        kavrin::Platform io(recorder, KAVRIN_GAME_DIR);
        recorder.game_ended(kavrin::play(io));
    }
    double floor_ms = 0;
    for (auto _ : state) {
        kavrin::verify::Outcome outcome;
        kavrin::RecordReplayFrontend::Options options{std::nullopt, recorded, [](const std::string&) {}};
        std::unique_ptr<kavrin::Frontend> check = kavrin::verify::checking(
            std::make_unique<kavrin::RecordReplayFrontend>(kavrin::verify::silent(), std::move(options)), outcome);
        kavrin::Platform io(*check, KAVRIN_GAME_DIR);
        check->game_ended(kavrin::play(io));
        if (!outcome.ended || outcome.days != days + 1) state.SkipWithError("the game did not reach its end");

        state.PauseTiming();
        const auto began = std::chrono::steady_clock::now();
        std::ifstream in(recorded, std::ios::binary);
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        benchmark::DoNotOptimize(lines);
        floor_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * days);  // items = days
    state.counters["days"] = days;
    state.counters["recording_bytes"] = static_cast<double>(std::filesystem::file_size(recorded));
    state.counters["floor_ms"] = floor_ms / static_cast<double>(state.iterations());
    std::filesystem::remove(recorded);
}
BENCHMARK(BM_Verify)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
