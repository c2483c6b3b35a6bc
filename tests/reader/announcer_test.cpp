// What a screen reader is told of the screen: rows as they read, what
// settled at each wait and only that, the chart in words and its history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/parts/announcer.h"
#include "frontend/wrappers.h"
#include "game/texty.h"
#include "screen/cp852.h"
#include "screen/platform.h"
#include "tests/game_run.h"
#include "tests/headless.h"

namespace kavrin {
namespace {

TEST(Announcer, ARowReadsAsItSays) {
    const struct {
        const char* row;
        std::optional<std::string> told;
    } cases[] = {
        {"______ Druvelo ________ 29.11.1998 __________", "_ Druvelo _ 29.11.1998 _"},
        {"      ----------------------------------(Druvelo)", "-(Druvelo)"},
        {"Kavrin      Druvelo.", "Kavrin Druvelo."},
        {"                  Ve své funkci jsi vydržel 1 dnů.   ", "Ve své funkci jsi vydržel 1 dnů."},
        {"Zdravím všechny hráče z celého světa !!", "Zdravím všechny hráče z celého světa !"},
        {"Cena 1t rudy je 1000 $ , cena 1 jídla je 86 $", "Cena 1t rudy je 1000 $ , cena 1 jídla je 86 $"},
        {"Ráno...", "Ráno."},
        {"Horniků máš -32768 .", "Horniků máš -32768 ."},
        // Pictures are no words: box drawing, blocks and shades, alone or
        // around brackets, and signs without a letter or a digit.
        {"[▓▓]░░░░░░░░░░░", std::nullopt},
        {"╔════╗", std::nullopt},
        {"×÷ !! --", std::nullopt},
        {"", std::nullopt},
        {"▓▓ Ráno ▓▓", "Ráno"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> told = Announcer::readable(utf8_to_cp852(c.row));
        EXPECT_EQ(told, c.told) << c.row;
    }
}

// The console as the game writes it, with an announcer told what a reader
// front end is told; each wait returns what it would print there.
class Told final : public ForwardingFrontend {
public:
    Told() : io(*this) {}

    bool transcript(std::string_view cp852) override {
        if (cp852.find('\f') != std::string_view::npos) announcer.cleared();
        announcer.written();
        return true;
    }
    bool show(const Screen& screen) override {
        announcer.shown(screen);
        return true;
    }
    bool wants_pixels() const override { return false; }
    void chart_drawn(const ChartHistory& chart) override { announcer.chart_drawn(chart); }

    std::string key_wait() {
        io.delay(0);  // shows the screen as a wait does
        return announcer.news(Announcer::Next::key);
    }
    std::string line_wait(Announcer::Next next = Announcer::Next::line) {
        io.delay(0);
        return announcer.news(next);
    }
    // What the player types at a prompt, as the reader echoes it.
    void typed(std::string_view text) {
        for (char c : text) io.printf(std::string(1, c));  // cells only matter here
        io.printf("\n");
    }

    HeadlessFrontend fe;
    Platform io;
    Announcer announcer;

private:
    Frontend& inner() override { return fe; }
    const Frontend& inner() const override { return fe; }
};

TEST(Announcer, TheTickerIsToldAsItStandsAtItsKeyWait) {
    Told t;
    t.io.printf("Vítejte\n"_852);
    t.io.gotoxy(20, 15);
    for (std::string_view line : {"abcdef", "xy"}) {
        t.io.gotoxy(20, 15);
        t.io.printf(line);
        t.announcer.paused();
        t.io.delay(150);
    }
    EXPECT_EQ(t.key_wait(), "Vítejte\nxycdef");
    EXPECT_EQ(t.key_wait(), "") << "told twice";
}

TEST(Announcer, EachWaitTellsTheRowsThatChanged) {
    Told t;
    t.io.printf("Je 1 den.\nHorniků máš 10 .\nKolik surovin prodáš:"_852);
    EXPECT_EQ(t.line_wait(), "Je 1 den.\nHorniků máš 10 .\nKolik surovin prodáš:");
    // The number the player typed is theirs; the next prompt is news.
    t.typed("10");
    t.io.printf("Kolik jídla:"_852);
    EXPECT_EQ(t.line_wait(), "Kolik jídla:");

    // What a watched recording typed is news, its prompt not again.
    t.typed("7");
    t.io.printf("Zvol:"_852);
    EXPECT_EQ(t.line_wait(Announcer::Next::replayed_line), "Zvol:");
    t.typed("0");
    EXPECT_EQ(t.key_wait(), "0");

    // After a clear the screen is new, rows that read as before included.
    t.io.clrscr();
    t.io.printf("Je 2 den.\nHorniků máš 10 .\n"_852);
    EXPECT_EQ(t.key_wait(), "Je 2 den.\nHorniků máš 10 .");

    // Rows that only moved up with a scroll are no news.
    for (int r = 0; r < 40; ++r) t.io.printf("Řádek %d\n"_852, {Int16(r)});
    t.key_wait();
    t.io.printf("Nový\nA ještě\n"_852);
    EXPECT_EQ(t.key_wait(), "Nový\nA ještě");
}

TEST(Announcer, ATextThatRunsOnPastTheLastColumnIsOneLine) {
    Told t;
    t.io.printf(std::string(70, 'x') + " a pak dál"_852.data());
    t.io.printf("\nDalší"_852);
    EXPECT_EQ(t.key_wait(), std::string(70, 'x') + " a pak dál\nDalší");
}

TEST(Announcer, WhatAPauseShowedIsToldWhenAClearTakesIt) {
    Told t;
    t.io.printf("Kolik jídla:"_852);
    t.line_wait();
    t.typed("0");
    t.io.printf("Odešlo 10 horniků."_852);
    t.announcer.paused();
    t.io.delay(1000);
    t.io.clrscr();
    t.io.printf("Ve své funkci jsi vydržel 1 dnů."_852);
    EXPECT_EQ(t.key_wait(), "Odešlo 10 horniků.\nVe své funkci jsi vydržel 1 dnů.");
}

TEST(Announcer, DrawnTextsAreToldWhileTheyAreOnTheScreen) {
    Told t;
    t.io.outtextxy(319, 239, "Kavrin      Druvelo."_852);
    EXPECT_EQ(t.key_wait(), "Kavrin Druvelo.");
    // The console's clear covers the title.
    t.io.clrscr();
    t.io.printf("Vítejte"_852);
    EXPECT_EQ(t.key_wait(), "Vítejte");
    // A front end that comes to this screen afresh (a game continued) is
    // told exactly what stands on it.
    Announcer fresh;
    fresh.shown(t.io.screen());
    EXPECT_EQ(fresh.news(Announcer::Next::key), "Vítejte");
    // The caption below the console's window stays after its clear.
    t.io.cleardevice();
    t.io.outtextxy(300, 440, "Konec hry!"_852);
    EXPECT_EQ(t.key_wait(), "Konec hry!");
    t.io.clrscr();
    Announcer after_clear;
    after_clear.shown(t.io.screen());
    EXPECT_EQ(after_clear.news(Announcer::Next::key), "Konec hry!");
}

// Whole games through the rules: the chart's line after each chart, in the
// language of the game, and its history on request.
class ToldGame final : public ForwardingFrontend {
public:
    explicit ToldGame(std::string input) : fe(std::move(input)) { fe.pixels = false; }
    bool transcript(std::string_view cp852) override {
        if (cp852.find('\f') != std::string_view::npos) announcer.cleared();
        announcer.written();
        return fe.transcript(cp852);
    }
    bool show(const Screen& screen) override {
        announcer.shown(screen);
        return fe.show(screen);
    }
    void chart_drawn(const ChartHistory& chart) override { announcer.chart_drawn(chart); }
    bool key() override {
        told.push_back(announcer.news(Announcer::Next::key));
        if (announcer.chart_waiting())
            for (int i = 0; i < history_requests; ++i) told.push_back(announcer.history().value_or("none"));
        return fe.key();
    }

    HeadlessFrontend fe;
    Announcer announcer;
    std::vector<std::string> told;
    int history_requests = 0;

private:
    Frontend& inner() override { return fe; }
    const Frontend& inner() const override { return fe; }
};

std::vector<std::string> charts(const std::vector<std::string>& told) {
    std::vector<std::string> lines;
    for (const std::string& t : told)
        if (t.find("Graf,") != std::string::npos || t.find("Chart,") != std::string::npos ||
            t.find("Histor") != std::string::npos)
            lines.push_back(t);
    return lines;
}

TEST(Announcer, TheChartIsToldByItsValuesAndItsHistoryOnRequest) {
    // Twelve quiet days selling the day's ore and feeding everyone, then the quit.
    std::string input = "kk";
    for (int d = 0; d < 12; ++d) input += "10\n10\n0\nk";
    input += "10\n10\n10\n";
    for (const char* language : {"cs", "en"}) {
        ToldGame g(input);
        g.history_requests = 3;
        g.fe.clock = [] { return GameRun::quiet_second(); };
        Platform io(g, KAVRIN_GAME_DIR, language);
        play(io);
        const std::vector<std::string> told = charts(g.told);
        ASSERT_EQ(told.size(), 12u * 4) << language;
        const bool cs = std::string(language) == "cs";
        // The legend is not told: the line names what it names, with the values.
        EXPECT_EQ(told[0], cs ? "Graf, den 1: jídlo 86 $, suroviny 100 $, horníci 10. Klávesa H: historie."
                              : "Chart, day 1: food 86 $, ore 100 $, miners 10. Key H: history.");
        EXPECT_EQ(told[1], cs ? "Historie, dny 1 až 1:\nDen  Jídlo $  Suroviny $  Horníci\n1    86       100         10"
                              : "History, days 1 to 1:\nDay  Food $  Ore $  Miners\n1    86      100    10");
        EXPECT_EQ(told[2], told[1]) << "one day: each request tells it again";
        // Day 12: its last ten days, then the two before, then the last ten again.
        const auto head = [](const std::string& table) { return table.substr(0, table.find('\n')); };
        EXPECT_EQ(head(told[45]), cs ? "Historie, dny 3 až 12:" : "History, days 3 to 12:");
        EXPECT_EQ(head(told[46]), cs ? "Historie, dny 1 až 2:" : "History, days 1 to 2:");
        EXPECT_EQ(head(told[47]), head(told[45]));
        EXPECT_EQ(std::count(told[45].begin(), told[45].end(), '\n'), 11);
        for (const std::string& t : g.told) EXPECT_EQ(t.find(cs ? "Jídlo $\n" : "Food $\n"), std::string::npos) << t;
    }
}

TEST(Announcer, NoHistoryOnceTheGameHasMovedOn) {
    ToldGame g("kk10\n10\n0\nk10\n10\n10\n");
    g.fe.clock = [] { return GameRun::quiet_second(); };
    Platform io(g, KAVRIN_GAME_DIR);
    play(io);
    EXPECT_FALSE(g.announcer.chart_waiting());
    EXPECT_EQ(g.announcer.history(), std::nullopt);
}

}  // namespace
}  // namespace kavrin
