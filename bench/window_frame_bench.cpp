// The cost of one frame in the window: converting the palette screen to
// ARGB, and converting, uploading and presenting it, beside its floor: the
// same upload and present by bare SDL from ready ARGB pixels, in a window of
// the same size. Their CPU is the whole process's, every thread of SDL and
// of the graphics driver included (the X server's own is not); their time is
// the wall clock's. Needs a display:
//
//   xvfb-run -s '-screen 0 1600x1200x24' build/bench/window_frame_bench
//   SDL_VIDEODRIVER=offscreen build/bench/window_frame_bench   (no X at all)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "frontend/parts/pixels.h"
#include "frontend/window.h"

namespace {

// Two screens that differ everywhere, shown in turn, so that no frame can be
// the one before it.
std::vector<kavrin::Screen> screens() {
    std::vector<kavrin::Screen> s(2);
    for (int y = 0; y < kavrin::Framebuffer::height; ++y)
        for (int x = 0; x < kavrin::Framebuffer::width; ++x) {
            s[0].pixels.set(x, y, static_cast<std::uint8_t>((x / 8 + y / 16) % 16));
            s[1].pixels.set(x, y, static_cast<std::uint8_t>((x / 8 + y / 16 + 1) % 16));
        }
    return s;
}

void BM_ConvertFrame(benchmark::State& state) {
    const std::vector<kavrin::Screen> s = screens();
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kavrin::Framebuffer::width) * kavrin::Framebuffer::height);
    std::size_t k = 0;
    for (auto _ : state) {
        kavrin::to_argb(s[k++ & 1].pixels, argb.data(), kavrin::Framebuffer::width * 4);
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertFrame);

void BM_ShowFrame(benchmark::State& state) {
    kavrin::WindowFrontend window;
    if (!window.open()) {
        state.SkipWithError("no display: run under Xvfb or with SDL_VIDEODRIVER=offscreen");
        return;
    }
    const std::vector<kavrin::Screen> s = screens();
    std::size_t k = 0;
    for (auto _ : state) window.show(s[k++ & 1]);
    window.close();
}
BENCHMARK(BM_ShowFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SdlFloorFrame(benchmark::State& state) {
    constexpr int w = kavrin::Framebuffer::width;
    constexpr int h = kavrin::Framebuffer::height;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display: run under Xvfb or with SDL_VIDEODRIVER=offscreen");
        return;
    }
    SDL_Rect desktop{0, 0, w, h};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const int scale = kavrin::whole_scale(desktop.w, desktop.h);
    SDL_Window* window = SDL_CreateWindow("Kavrin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale,
                                          h * scale, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_RenderSetLogicalSize(renderer, w, h);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    std::vector<std::vector<std::uint32_t>> frames(2, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h));
    const std::vector<kavrin::Screen> s = screens();
    for (std::size_t k = 0; k < 2; ++k) kavrin::to_argb(s[k].pixels, frames[k].data(), w * 4);
    std::size_t k = 0;
    for (auto _ : state) {
        SDL_UpdateTexture(texture, nullptr, frames[k++ & 1].data(), w * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SdlFloorFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
