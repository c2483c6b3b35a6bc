// The screens of the game compared pixel for pixel with the images in
// tests/golden. After an intended change to what the screen shows, run the
// tests with KAVRIN_UPDATE_GOLDEN=1 to write new images (tests/golden/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frontend/parts/png.h"
#include "game/graf.h"
#include "game/jazyky.h"
#include "game/texty.h"
#include "screen/cp852.h"
#include "tests/game_run.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

const std::filesystem::path golden_dir = std::filesystem::path(KAVRIN_SOURCE_DIR) / "tests" / "golden";
const std::filesystem::path actual_dir = KAVRIN_GOLDEN_ACTUAL_DIR;

bool updating() {
    const char* v = std::getenv("KAVRIN_UPDATE_GOLDEN");
    return v != nullptr && std::string(v) == "1";
}

void expect_golden(const std::string& name, const Framebuffer& actual) {
    const std::filesystem::path golden = golden_dir / (name + ".png");
    std::string error;
    if (updating()) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(write_png(actual, golden, &error)) << error;
        return;
    }
    const std::optional<Framebuffer> expected = read_png(golden, &error);
    std::string difference;
    if (!expected) {
        difference = "no usable golden image: " + error;
    } else if (*expected != actual) {
        int count = 0, left = Framebuffer::width, top = Framebuffer::height, right = -1, bottom = -1;
        for (int y = 0; y < Framebuffer::height; ++y)
            for (int x = 0; x < Framebuffer::width; ++x)
                if (expected->at(x, y) != actual.at(x, y)) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        difference = std::to_string(count) + " pixels differ, within x " + std::to_string(left) + ".." +
                     std::to_string(right) + ", y " + std::to_string(top) + ".." + std::to_string(bottom);
    } else {
        std::error_code ec;  // a picture left by an earlier failure is out of date now
        std::filesystem::remove(actual_dir / (name + ".png"), ec);
        return;
    }
    const std::filesystem::path drawn = actual_dir / (name + ".png");
    std::filesystem::create_directories(drawn.parent_path());
    const bool written = write_png(actual, drawn, &error);
    ADD_FAILURE() << name << ": " << difference << "\n  expected " << golden << "\n  drawn    "
                  << (written ? drawn.string() : "(not written: " + error + ")")
                  << "\n  after an intended change: KAVRIN_UPDATE_GOLDEN=1 ctest -R Golden";
}

const Framebuffer& last_frame(const GameRun& g) {
    if (g.fe.frames().empty()) throw std::runtime_error("nothing was shown");
    return g.fe.frames().back().screen.pixels;
}

// Keys, then a day: 10 t sold, 10 pieces of food bought, nothing at the menu.
const std::string first_day = intro + "10\n10\n0\n";

TEST(Golden, TitleAndIntroduction) {
    const GameRun title("", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    expect_golden("title", last_frame(title));
    const GameRun introduction("k", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    expect_golden("introduction", last_frame(introduction));
}

TEST(Golden, TheFirstDayAndItsChart) {
    const GameRun g(first_day, {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    // The day as it stands when the menu's answer has been typed.
    expect_golden("day", g.screen_before(texty::legenda_jidlo).pixels);
    expect_golden("chart_day1", last_frame(g));
}

TEST(Golden, ChartOfALongGame) {
    Spolecnost s;
    s.kolo = 110;
    s.jido.assign(111, Int16(0));
    s.lido = s.suro = s.jido;
    for (int d = 1; d <= 110; ++d) {
        const auto i = static_cast<std::size_t>(d);
        s.jido[i] = Int16(d * 5 - 60);                   // from -55 up past 429
        s.suro[i] = Int16(600 - d * 7);                  // from past the bottom down to -170
        s.lido[i] = Int16(d % 10 == 0 ? 32760 : d * 3);  // some wrap to run upward
    }
    HeadlessFrontend fe;
    fe.keep_frames = true;
    Platform io(fe, KAVRIN_GAME_DIR);
    int driver = 0, mode = 0;
    io.initgraph(driver, mode);
    ASSERT_EQ(io.graphresult(), 0);
    EXPECT_THROW(history_chart(s, io), ProgramExit);  // the key wait, with no key left
    ASSERT_FALSE(fe.frames().empty());
    expect_golden("chart_long", fe.frames().back().screen.pixels);
}

TEST(Golden, GameOverSummaryAndCaption) {
    // Nothing sold, no food bought: every miner leaves on the first day.
    const GameRun g(intro + "0\n0\nk", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    expect_golden("summary", g.screen_before(texty::konec_hry).pixels);
    expect_golden("caption", last_frame(g));
}

// The English game: the welcome and the credits, a day and its chart, and
// the closing caption, each where the Czech one stands.
TEST(Golden, TheGameInEnglish) {
    const GameRun introduction("k", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true, "en");
    expect_golden("en/introduction", last_frame(introduction));
    const GameRun day(first_day, {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true, "en");
    expect_golden("en/day", day.screen_before(tr("en", texty::legenda_jidlo)).pixels);
    expect_golden("en/chart_day1", last_frame(day));
    const GameRun lost(intro + "0\n0\nk", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true, "en");
    expect_golden("en/summary", lost.screen_before(tr("en", texty::konec_hry)).pixels);
    expect_golden("en/caption", last_frame(lost));
}

TEST(Golden, BitmapFontWithoutTripChr) {
    TempDir dir;
    for (const char* f : {"EGAVGA.BGI", "kavint.txt", "VTIPY.TXT"})
        std::filesystem::copy_file(std::filesystem::path(KAVRIN_GAME_DIR) / f, dir.path() / f);
    const GameRun title("", {GameRun::quiet_second()}, dir.path(), true);
    expect_golden("fallback_title", last_frame(title));
    const GameRun chart(first_day, {GameRun::quiet_second()}, dir.path(), true);
    expect_golden("fallback_chart", last_frame(chart));
}

}  // namespace
}  // namespace kavrin
