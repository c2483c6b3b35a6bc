#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/hra.h"
#include "random/generator.h"
#include "screen/platform.h"
#include "tests/headless.h"

// One whole game in the headless front end: scripted input, a clock that
// gives the listed seconds in turn (the last one repeats), the game folder
// of the build unless another is given, in Czech unless another language is.
struct GameRun {
    kavrin::HeadlessFrontend fe;
    std::unique_ptr<kavrin::Platform> io;
    int status = -1;
    std::size_t clock_reads = 0;

    explicit GameRun(std::string input, std::vector<std::int64_t> clock = {quiet_second()},
                     const std::filesystem::path& folder = KAVRIN_GAME_DIR, bool keep_frames = false,
                     std::string language = "cs")
        : fe(std::move(input)) {
        fe.keep_frames = keep_frames;
        fe.clock = [this, clock] { return clock[std::min(clock_reads++, clock.size() - 1)]; };
        io = std::make_unique<kavrin::Platform>(fe, folder, std::move(language));
        status = kavrin::play(*io);
    }

    std::string out() const { return fe.transcript_utf8(); }

    // The screen as shown at the last wait before the transcript reached `text`
    // (code page 852), such as the key wait that ends a screen.
    const kavrin::Screen& screen_before(std::string_view text) const {
        const std::size_t pos = fe.transcript_cp852().find(text);
        const kavrin::HeadlessFrontend::Frame* last = nullptr;
        for (const auto& f : fe.frames())
            if (f.at <= pos) last = &f;
        if (last == nullptr) throw std::runtime_error("no frame before that text");
        return last->screen;
    }

    // A clock second whose reseed rolls what the test needs; `draws` sees a
    // generator reseeded with that second.
    static std::int64_t second_where(const std::function<bool(kavrin::Generator&)>& draws) {
        for (std::int64_t s = 0; s < 65536; ++s) {
            kavrin::Generator g;
            g.randomize(s);
            if (draws(g)) return s;
        }
        throw std::runtime_error("no such second");
    }
    // A second that rolls `roll` (and `magnitude`, unless 0) and after whose
    // event, with its `extra` draws, the next day's prices stay as they are.
    static std::int64_t second_with(int roll, int magnitude = 0, int extra = 0) {
        return second_where([=](kavrin::Generator& g) {
            const int o = g.random(10).value();
            const int p = g.random(10).value() + 1;
            for (int k = 0; k < extra; ++k) g.rand();
            const int ore = g.random(3).value();
            g.random(2);
            const int food = g.random(4).value();
            return o == roll && (magnitude == 0 || p == magnitude) && ore == 0 && food == 0;
        });
    }
    // A day without an event whose next drift leaves both prices as they are.
    static std::int64_t quiet_second() {
        static const std::int64_t s = second_with(0);
        return s;
    }
};

// Keys for the title and the end of the introduction.
inline const std::string intro = "kk";
