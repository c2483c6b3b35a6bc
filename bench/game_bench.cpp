// The cost of a day, and how it grows with the length of the game: scripted
// games in the headless front end, pauses recorded instead of slept.
//
//   BM_Game/N    a whole game of N days
//   BM_DayAt/N   one day at day N, beside its floor: clearing the screen once
//                and drawing that day's visible chart lines, legend and text
//                cells, with nothing of the game around them (counters
//                floor_us and x_floor)
//   BM_Replay/N/R  a recorded game of N days replayed, and recorded again
//                into another file when R is 1
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/calm_game.h"
#include "frontend/wrappers.h"
#include "game/hra.h"
#include "game/texty.h"
#include "random/generator.h"
#include "run/recording.h"
#include "screen/console_font.h"
#include "screen/platform.h"
#include "screen/stroke_font.h"
#include "tests/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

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

// Times the days from the end of day `from` to the end of day `from` +
// `count` (each day ends at the chart's key wait), and keeps the text cells
// of the last day as its menu showed them.
class DayTimer final : public kavrin::ForwardingFrontend {
public:
    DayTimer(std::string input, std::int64_t second, int from, int count)
        : fe_(std::move(input)), from_(from), count_(count) {
        fe_.clock = [second] { return second; };
    }
    bool key() override {
        const int day = ++keys_ - 2;  // the title and the introduction come first
        if (day == from_) start_ = Clock::now();
        if (day == from_ + count_) end_ = Clock::now();
        return fe_.key();
    }
    bool show(const kavrin::Screen& screen) override {
        shown_ = screen.text;
        return fe_.show(screen);
    }
    std::optional<std::string> line(kavrin::LineEcho& echo) override {
        day_text = shown_;
        return fe_.line(echo);
    }
    double seconds_per_day() const { return std::chrono::duration<double>(end_ - start_).count() / count_; }

    kavrin::TextGrid day_text;

private:
    Frontend& inner() override { return fe_; }
    const Frontend& inner() const override { return fe_; }
    kavrin::HeadlessFrontend fe_;
    int from_, count_;
    int keys_ = 0;
    Clock::time_point start_, end_;
    kavrin::TextGrid shown_;
};

// What a day draws at the least: one clear of the whole screen, the chart's
// lines of the days that can be seen (the script keeps food at 86 $, ore at
// 100 $ and ten miners), the legend and the day's text cells.
void floor_day(kavrin::Framebuffer& fb, const kavrin::StrokeFont* font, const kavrin::TextGrid& text, int days) {
    using namespace kavrin;
    std::fill(fb.row(0), fb.row(0) + Framebuffer::width * Framebuffer::height, colour::black);
    for (int row = 0; row < TextGrid::rows; ++row)
        for (int column = 0; column < TextGrid::columns; ++column)
            if (const TextGrid::Cell& c = text.at(column, row); c.byte != ' ')
                draw_cell(fb, column, row, c.byte, c.colour, colour::black);
    for (int d = 1; d <= std::min(days, 106); ++d) {
        fb.line(6 * d, 50, 6 * d, 50 + 86, colour::green);
        fb.line(6 * d + 2, 50, 6 * d + 2, 50 + 100, colour::light_blue);
        fb.line(6 * d + 4, 50, 6 * d + 4, 50 + 10, colour::white);
    }
    const TextStyle style{.size = 1, .horizontal = 1, .vertical = 1};
    draw_text(fb, font, 300, 200, texty::legenda_jidlo, colour::white, style);
    draw_text(fb, font, 300, 250, texty::legenda_suroviny, colour::white, style);
    draw_text(fb, font, 300, 300, texty::legenda_hornici, colour::white, style);
}

void BM_DayAt(benchmark::State& state) {
    constexpr int count = 10;
    const int from = static_cast<int>(state.range(0));
    const std::string input = calm_script(from + count);
    const std::int64_t second = calm_second();
    const std::optional<kavrin::StrokeFont> font = kavrin::StrokeFont::load(std::string(KAVRIN_GAME_DIR) + "/TRIP.CHR");
    kavrin::Framebuffer fb;
    double day = 0;
    double floor = 0;
    for (auto _ : state) {
        DayTimer timer(input, second, from, count);
        kavrin::Platform io(timer, KAVRIN_GAME_DIR);
        benchmark::DoNotOptimize(kavrin::play(io));
        day = timer.seconds_per_day();
        state.SetIterationTime(day);

        const Clock::time_point start = Clock::now();
        for (int k = 0; k < count; ++k) {
            floor_day(fb, font ? &*font : nullptr, timer.day_text, from);
            benchmark::DoNotOptimize(fb.data());
        }
        floor = std::chrono::duration<double>(Clock::now() - start).count() / count;
    }
    state.counters["floor_us"] = floor * 1e6;
    state.counters["x_floor"] = floor > 0 ? day / floor : 0;
}
// Each iteration plays a whole game up to the measured days: a fixed number
// of them, since the measured time is only a small part of it.
BENCHMARK(BM_DayAt)->Arg(10)->Arg(1000)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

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
        kavrin::RecordReplayFrontend replayer(std::move(fe), {record ? std::optional(again) : std::nullopt, recorded,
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
