// What the terminal front end writes: the frames of a scripted game (every
// screen the game shows, each typed character's echo included) shown in turn
// on a pseudo-terminal of 80 x 30, with the bytes that reach its other end
// counted. Reported as counters; the time is that of drawing them.
//
//   BM_TerminalDays/DEPTH/FROM ten days after day, from day 1 or from day
//                             995 (when the chart holds 106 days of lines):
//                             bytes per day
//   BM_TerminalCells/FROM      the same days turned into terminal cells only
//   BM_TerminalFullScreen/... one screen of day 995 drawn whole on a fresh
//                             terminal (the chart, lines across its whole
//                             width, or the report): bytes per full redraw
//   BM_SixelDays/FROM          the same days as sixel pictures, at the
//                             screen's own size: bytes per day
//   BM_SixelFullFrame/ENCODER/CHART
//                             one whole screen as a sixel picture, by our
//                             encoder (0) or by libsixel (1, where its
//                             development files were found): bytes and time
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/calm_game.h"
#include "frontend/parts/cells.h"
#include "frontend/parts/sixel.h"
#include "frontend/terminal.h"
#include "game/hra.h"
#include "screen/cp852.h"
#include "screen/platform.h"
#include "tests/headless.h"
#ifdef KAVRIN_HAVE_LIBSIXEL
#include <sixel/sixel.h>
#endif

namespace {

using kavrin::ColourDepth;
using kavrin::operator""_852;

// A pseudo-terminal whose far end is read by a thread that counts the bytes.
// After each frame a marker goes down the same line, so the count is known
// exactly where the frame's bytes end.
class Pty {
public:
    static constexpr std::string_view marker = "\x1b_kavrin-bench-mark\x1b\\";

    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave_ < 0) throw std::runtime_error("no pty slave");
        struct winsize ws {};
        ws.ws_row = 30;
        ws.ws_col = 80;
        ioctl(slave_, TIOCSWINSZ, &ws);
        struct termios raw {};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
        reader_ = std::thread([this] { read_all(); });
    }
    ~Pty() {
        ::close(slave_);
        reader_.join();
        ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int slave() const { return slave_; }

    // The bytes written since the last call.
    std::size_t bytes_since_mark() {
        std::unique_lock lock(mutex_);
        const std::size_t wanted = marks_ + 1;
        if (::write(slave_, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size()))
            throw std::runtime_error("cannot write the marker");
        seen_.wait(lock, [&] { return marks_ >= wanted; });
        const std::size_t n = counted_;
        counted_ = 0;
        return n;
    }

private:
    void read_all() {
        std::string pending;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return;  // the slave is closed
            pending.append(buf, static_cast<std::size_t>(n));
            std::lock_guard lock(mutex_);
            for (;;) {
                const std::size_t at = pending.find(marker);
                if (at == std::string::npos) {
                    // Keep what may be the start of a marker.
                    const std::size_t keep = std::min(pending.size(), marker.size() - 1);
                    counted_ += pending.size() - keep;
                    pending.erase(0, pending.size() - keep);
                    break;
                }
                counted_ += at;
                pending.erase(0, at + marker.size());
                ++marks_;
                seen_.notify_all();
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable seen_;
    std::size_t counted_ = 0;
    std::size_t marks_ = 0;
};

struct Recording {
    std::vector<kavrin::HeadlessFrontend::Frame> frames;
    std::size_t first_day = 0;  // the first frame of the days measured
    int days = 0;
};

// The headless front end, keeping the frames only from the chart key that
// starts the day before `from` on: a long game's frames would not fit.
class FramesFrom final : public kavrin::Frontend {
public:
    FramesFrom(kavrin::HeadlessFrontend& inner, int from) : inner_(inner), keys_left_(from) {}
    bool open() override { return inner_.open(); }
    void close() override { inner_.close(); }
    bool transcript(std::string_view cp852) override { return inner_.transcript(cp852); }
    bool show(const kavrin::Screen& screen) override { return inner_.show(screen); }
    bool key() override {
        // Two keys for the title and the introduction, then one a day.
        if (--keys_left_ == 0) inner_.keep_frames = true;
        return inner_.key();
    }
    std::optional<std::string> line(kavrin::LineEcho& echo) override { return inner_.line(echo); }
    bool sleep(int milliseconds) override { return inner_.sleep(milliseconds); }
    std::int64_t seconds() override { return inner_.seconds(); }

private:
    kavrin::HeadlessFrontend& inner_;
    int keys_left_;
};

// Ten calm days from day `from` (sell, feed ten, nothing at the menu), with
// the frames of the day before them to start from.
Recording record(int from) {
    Recording rec;
    rec.days = 10;
    kavrin::HeadlessFrontend fe(calm_script(from - 1 + rec.days));
    fe.keep_frames = from == 1;
    const std::int64_t second = calm_second();
    fe.clock = [second] { return second; };
    FramesFrom kept(fe, from);
    kavrin::Platform io(kept, KAVRIN_GAME_DIR);
    kavrin::play(io);
    rec.frames = fe.frames();
    const std::size_t start = fe.transcript_cp852().find("Je " + std::to_string(from) + " den.");
    while (rec.first_day < rec.frames.size() && rec.frames[rec.first_day].at < start) ++rec.first_day;
    return rec;
}

const Recording& recording(int from = 1) {
    static const Recording early = record(1);
    static const Recording late = record(995);
    return from == 1 ? early : late;
}

kavrin::TerminalFrontend open_on(const Pty& pty, ColourDepth depth) {
    kavrin::TerminalFrontend::Setup setup;
    setup.input = pty.slave();
    setup.output = pty.slave();
    setup.term = "xterm-256color";  // and its sibling xterm-direct for 24 bits
    setup.colours = depth;
    setup.graphics = kavrin::TerminalGraphics::cells;
    return kavrin::TerminalFrontend(setup);
}

void BM_TerminalDays(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    const Recording& rec = recording(static_cast<int>(state.range(1)));
    setenv("LC_ALL", "C.UTF-8", 1);
    Pty pty;
    kavrin::TerminalFrontend fe = open_on(pty, depth);
    if (!fe.open()) {
        state.SkipWithError("the terminal did not open");
        return;
    }
    for (std::size_t i = 0; i < rec.first_day; ++i) fe.show(rec.frames[i].screen);  // up to the first day
    pty.bytes_since_mark();
    std::size_t bytes = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        for (std::size_t i = rec.first_day; i < rec.frames.size(); ++i) fe.show(rec.frames[i].screen);
        frames += rec.frames.size() - rec.first_day;
        state.PauseTiming();
        bytes += pty.bytes_since_mark();
        state.ResumeTiming();
    }
    fe.close();
    const double days = static_cast<double>(state.iterations()) * rec.days;
    state.counters["bytes_per_day"] = static_cast<double>(bytes) / days;
    state.counters["frames_per_day"] = static_cast<double>(frames) / days;
    state.SetItemsProcessed(static_cast<std::int64_t>(days));  // items = days
}
BENCHMARK(BM_TerminalDays)
    ->ArgsProduct({{static_cast<int>(ColourDepth::basic16), static_cast<int>(ColourDepth::xterm256),
                    static_cast<int>(ColourDepth::direct24)},
                   {1, 995}})
    ->ArgNames({"depth", "from_day"})
    ->Unit(benchmark::kMillisecond);

// The same days turned into terminal cells, without a terminal: the part of
// the time that is working out what to show.
void BM_TerminalCells(benchmark::State& state) {
    const Recording& rec = recording(static_cast<int>(state.range(0)));
    kavrin::TerminalCells cells(true);
    for (std::size_t i = 0; i < rec.first_day; ++i) cells.update(rec.frames[i].screen);
    for (auto _ : state) {
        for (std::size_t i = rec.first_day; i < rec.frames.size(); ++i) cells.update(rec.frames[i].screen);
        benchmark::DoNotOptimize(cells.at(0, 0));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * rec.days);  // items = days
}
BENCHMARK(BM_TerminalCells)->ArgName("from_day")->Arg(1)->Arg(995)->Unit(benchmark::kMillisecond);

// The first day's report as the sale prompt waits, or its chart; none: the
// number of frames.
std::size_t first_screen(const Recording& rec, bool chart) {
    for (std::size_t i = rec.first_day; i < rec.frames.size(); ++i) {
        const kavrin::Screen& s = rec.frames[i].screen;
        const bool is_chart = !s.drawn.empty() && s.drawn.back().text == "Horníci"_852;
        const bool is_report = s.text.row_text(8).starts_with("Kolik surovin"_852) && s.text.cursor_column == 21;
        if (chart ? is_chart : is_report) return i;
    }
    return rec.frames.size();
}

// One screen drawn whole, as after a resize or fg: on a terminal opened
// afresh. The screens of day 995, whose chart holds lines across the whole
// width.
void BM_TerminalFullScreen(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    const bool chart = state.range(1) != 0;
    const Recording& rec = recording(995);
    // The day's report as the sale prompt waits, or its chart (where the
    // console's text is gone: the report keeps the last chart's texts among
    // those drawn, unseen).
    std::size_t pick = rec.frames.size();
    for (std::size_t i = rec.first_day; i < rec.frames.size() && pick == rec.frames.size(); ++i) {
        const kavrin::Screen& s = rec.frames[i].screen;
        const bool is_chart = !s.drawn.empty() && s.drawn.back().text == "Horníci"_852 &&
                              s.text.row_text(2).find_first_not_of(' ') == std::string::npos;
        const bool is_report = s.text.row_text(8).starts_with("Kolik surovin"_852) && s.text.cursor_column == 21;
        if (chart ? is_chart : is_report) pick = i;
    }
    if (pick == rec.frames.size()) {
        state.SkipWithError("no such screen in the game");
        return;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    std::size_t bytes = 0;
    for (auto _ : state) {
        Pty pty;
        kavrin::TerminalFrontend fe = open_on(pty, depth);
        if (!fe.open()) {
            state.SkipWithError("the terminal did not open");
            return;
        }
        pty.bytes_since_mark();  // the opening: alternate screen, modes, a clear
        fe.show(rec.frames[pick].screen);
        bytes += pty.bytes_since_mark();
        fe.close();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TerminalFullScreen)
    ->ArgsProduct({{static_cast<int>(ColourDepth::basic16), static_cast<int>(ColourDepth::xterm256),
                    static_cast<int>(ColourDepth::direct24)},
                   {0, 1}})
    ->ArgNames({"depth", "chart"})
    ->Unit(benchmark::kMillisecond);

// ---- Sixel ---------------------------------------------------------------------------

// The screen at its own size in a terminal of 8 x 16 cells, one row to spare.
kavrin::SixelLayout sixel_layout_1x() {
    kavrin::GraphicsAnswers a;
    a.sixel = true;
    a.cell_width = 8;
    a.cell_height = 16;
    return *kavrin::sixel_layout(80, 31, a, 0, 0);
}

void BM_SixelDays(benchmark::State& state) {
    const Recording& rec = recording(static_cast<int>(state.range(0)));
    kavrin::SixelScreen screen(sixel_layout_1x());
    for (std::size_t i = 0; i < rec.first_day; ++i) screen.update(rec.frames[i].screen.pixels, std::nullopt, i == 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t i = rec.first_day; i < rec.frames.size(); ++i)
            bytes += screen.update(rec.frames[i].screen.pixels, std::nullopt, false).size();
    }
    const double days = static_cast<double>(state.iterations()) * rec.days;
    state.counters["bytes_per_day"] = static_cast<double>(bytes) / days;
    // One whole chart of these days, as after a resize or fg.
    const std::size_t chart = first_screen(rec, true);
    kavrin::SixelScreen fresh(sixel_layout_1x());
    if (chart < rec.frames.size())
        state.counters["full_chart_bytes"] =
            static_cast<double>(fresh.update(rec.frames[chart].screen.pixels, std::nullopt, true).size());
    state.SetItemsProcessed(static_cast<std::int64_t>(days));  // items = days
}
BENCHMARK(BM_SixelDays)->ArgName("from_day")->Arg(1)->Arg(995)->Unit(benchmark::kMillisecond);

#ifdef KAVRIN_HAVE_LIBSIXEL
int count_bytes(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return 0;
}
#endif

void BM_SixelFullFrame(benchmark::State& state) {
    const bool libsixel = state.range(0) != 0;
    const Recording& rec = recording();
    const std::size_t pick = first_screen(rec, state.range(1) != 0);
    if (pick == rec.frames.size()) {
        state.SkipWithError("no such screen in the game");
        return;
    }
    const kavrin::Framebuffer& fb = rec.frames[pick].screen.pixels;
    std::vector<std::uint8_t> pixels(fb.data(), fb.data() + 640 * 480);
    std::vector<std::uint32_t> registers;
    for (const kavrin::Rgb& c : kavrin::palette)
        registers.push_back(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
    std::string out;
    std::size_t bytes = 0;
    if (!libsixel) {
        for (auto _ : state) {
            out.clear();
            kavrin::encode_sixel(pixels.data(), 640, 480, registers, out);
            bytes += out.size();
        }
    } else {
#ifdef KAVRIN_HAVE_LIBSIXEL
        sixel_output_t* output = nullptr;
        sixel_dither_t* dither = nullptr;
        std::vector<unsigned char> rgb;
        for (const kavrin::Rgb& c : kavrin::palette) rgb.insert(rgb.end(), {c.r, c.g, c.b});
        if (SIXEL_FAILED(sixel_output_new(&output, count_bytes, &out, nullptr)) ||
            SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr))) {
            state.SkipWithError("libsixel did not start");
            return;
        }
        sixel_dither_set_palette(dither, rgb.data());
        sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
        for (auto _ : state) {
            out.clear();
            sixel_encode(pixels.data(), 640, 480, 8, dither, output);
            bytes += out.size();
        }
        sixel_dither_unref(dither);
        sixel_output_unref(output);
#else
        state.SkipWithError("built without libsixel (Debian package libsixel-dev)");
        return;
#endif
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SixelFullFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"libsixel", "chart"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
