// The cost of a slanted line: it should follow what shows on the screen, not
// how far the line runs off it. Each pair draws the same visible pixels from
// ends that lie 1 or 100000 screen widths apart.
#include <benchmark/benchmark.h>

#include "screen/screen.h"

namespace {

void BM_SlantedLine(benchmark::State& state) {
    const int reach = static_cast<int>(state.range(0)) * kavrin::Framebuffer::width;
    kavrin::Framebuffer fb;
    for (auto _ : state) {
        // Through the middle of the screen at a slope of 3/4.
        fb.line(320 - reach, 240 - reach * 3 / 4, 320 + reach, 240 + reach * 3 / 4, 15);
        benchmark::DoNotOptimize(fb.data());
    }
}
BENCHMARK(BM_SlantedLine)->Arg(1)->Arg(1000)->Arg(100000);

}  // namespace
