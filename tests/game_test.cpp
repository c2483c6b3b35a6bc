// Whole games in the headless front end.
#include <gtest/gtest.h>

#include <random>

#include "screen/cp852.h"
#include "screen/driver.h"
#include "tests/game_run.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

// The search resumes one character after each hit, so overlapping matches would count too.
std::size_t count(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// The first day's report in UTF-8, from the form feed that opens the screen to the sale prompt,
// where the game waits for its first number. Tests that compare with it depend on the starting
// state: 10 miners, 10 t of ore, no money, prices 100 $ and 86 $.
const std::string day1_report = "\f______ Druvelo ________ 29.11.1998 __________\n\n"
                                "Je 1 den.\n0 $\nHorniků máš 10 .\nTechnický level 0.\n"
                                "Na sklade máš 10 t surovin a 0 ks jídla.\n"
                                "Cena 1t rudy je 100 $ , cena 1 jídla je 86 $"
                                "\nKolik surovin prodáš:";
const std::string menu =
    "\nZvol jednu možnost:0-nic,1-nákup horniků,2-nákup technologie,3-úplatky.\n10-Konec hry bez skore.\n";
const std::string chart = "\fJídlo $\nSuroviny $\nHorníci\n";
// Kept in code page 852, unlike the strings above, because screen_before searches the raw
// transcript and not its UTF-8 form.
constexpr std::string_view day_start = "\f______ Druvelo"_852;

// The input answers one day: sell 7 t for 700 $, buy 8 pieces of food for 688 $, choose nothing,
// leave the chart. That leaves 12 $. Two of the 10 miners go unfed and leave, and the 3 t unsold
// plus 8 t from the remaining miners make 11 t on day 2.
TEST(Game, FirstDaySaleFeedingAndDesertion) {
    GameRun g(intro + "7\n8\n0\nk");
    const std::string out = g.out();
    EXPECT_EQ(g.status, 0);  // input ended at the second day's sale
    EXPECT_TRUE(g.fe.closed());
    const std::string day1 = day1_report +
                             "\n\nMaš 700 $.\nVýjde ti koupit 8 kusů jídla."
                             "\nKolik koupiš jídla . (Nezapomeň 1 jídlo jeden horník):"
                             "Odešlo 2 horniků." +
                             menu + chart +
                             "\f______ Druvelo ________ 29.11.1998 __________\n\n"
                             "Je 2 den.\n12 $\nHorniků máš 8 .\nTechnický level 0.\n"
                             "Na sklade máš 11 t surovin a 0 ks jídla.\n"
                             "Cena 1t rudy je 100 $ , cena 1 jídla je 86 $\nKolik surovin prodáš:";
    ASSERT_NE(out.find(day1), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with(day1));

    // The desertion pauses 1000 ms right after its message.
    const std::string& raw = g.fe.transcript_cp852();
    const std::string_view deserted = "Odešlo 2 horniků."_852;
    const std::size_t at = raw.find(deserted);
    ASSERT_NE(at, std::string::npos);
    const auto& pauses = g.fe.pauses();
    ASSERT_FALSE(pauses.empty());
    // The input ends at the next sale, so this pause is the last one of the run. Those of the
    // introduction come before it.
    EXPECT_EQ(pauses.back(), (HeadlessFrontend::Pause{1000, at + deserted.size()}));
}

TEST(Game, EnoughFoodMeansNoDesertionAndNoPause) {
    GameRun g(intro + "10\n10\n0\nk");
    const std::string out = g.out();
    EXPECT_NE(out.find("Maš 1000 $.\nVýjde ti koupit 11 kusů jídla."), std::string::npos);
    EXPECT_EQ(out.find("Odešlo"), std::string::npos);
    EXPECT_NE(out.find("Je 2 den.\n140 $\nHorniků máš 10 ."), std::string::npos);
    // The introduction may add pauses of its own, so the list need not be empty. Only the 1000 ms
    // of a desertion must be missing.
    for (const auto& p : g.fe.pauses()) EXPECT_NE(p.milliseconds, 1000);
}

// Nothing sold and nothing bought leaves all 10 miners unfed, and a company without miners is lost
// before the menu appears. The two last keys, a and b, end the summary and the caption. Frames are
// kept because the summary is gone from the screen when the run ends.
TEST(Game, LostOnTheFirstDayShowsTheSummaryAndTheCaption) {
    GameRun g(intro + "0\n0\nab", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.fe.unread_input(), 0u);
    EXPECT_TRUE(g.fe.closed());
    EXPECT_TRUE(g.out().ends_with("Odešlo 10 horniků."
                                  "\f\n\n\n\n                  Ve své funkci jsi vydržel 1 dnů.\n\n"
                                  "\n\n                Za celou hru jsi vytěžil 10 tun rudy."
                                  "\n\n\n                           Tvé skore je 10 . "
                                  "\fKonec hry!\n"))
        << g.out();
    EXPECT_EQ(g.out().find(menu), std::string::npos);

    // The summary's place on the console, seen at the key wait after it.
    const auto& frames = g.fe.frames();
    // The last form feed opens the caption screen, so the frame taken at that offset is the key
    // wait while the summary still stood.
    const std::size_t score_end = g.fe.transcript_cp852().rfind('\f');
    const auto summary = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.at == score_end; });
    ASSERT_NE(summary, frames.end());
    const TextGrid& grid = summary->screen.text;
    // Rows and columns count from 0: four line ends after the form feed give row 4, and 18 spaces
    // give column 18. The later lines follow in the same way, four and then three rows down.
    EXPECT_EQ(grid.row_text(4).substr(18, 3), "Ve ");
    EXPECT_EQ(grid.row_text(8).substr(16, 3), "Za ");
    EXPECT_EQ(grid.row_text(11).substr(27, 3), "Tv\x82");

    const DrawnText caption{300, 100, "Konec hry!", colour::yellow, {1, 0, 5, 1, 1}};
    EXPECT_EQ(g.io->screen().drawn.back(), caption);
}

// The third 10 is the menu choice that quits; the first two are the ore sold and the food bought.
TEST(Game, QuitChoiceEndsAtOnceWithoutChartOrScore) {
    GameRun g(intro + "10\n10\n10\nk");
    EXPECT_EQ(g.status, 0);
    EXPECT_TRUE(g.fe.closed());
    EXPECT_TRUE(g.out().ends_with(menu));
    EXPECT_EQ(g.fe.unread_input(), 1u);  // the chart's key was never awaited
}

// The answers lie on both sides of the valid choices and around 10, which alone would end the
// game, and reach the largest 16-bit value. Each must lead straight to the chart and leave 1000 -
// 860 = 140 $.
TEST(Game, MenuAnswersThatBuyNothing) {
    for (const char* answer : {"0", "4", "9", "11", "-1", "32767"}) {
        GameRun g(intro + "10\n10\n" + answer + "\nk");
        EXPECT_NE(g.out().find(menu + chart), std::string::npos) << answer;
        EXPECT_NE(g.out().find("Je 2 den.\n140 $\nHorniků máš 10 .\nTechnický level 0."), std::string::npos) << answer;
    }
}

// Answers live on in variables that a failed read leaves unchanged, and some of these serve more
// than one purpose. The expected results therefore depend on what was stored last, here the 3 of
// the day before.
TEST(Game, PromptWithoutANumberKeepsTheLastValue) {
    // Day 1 chooses bribes; day 2's menu gets a typo and offers them again.
    GameRun g(intro + "10\n10\n3\n0\nk" + "10\n10\nx\n0\nk");
    EXPECT_EQ(count(g.out(), "Díky tvým kontaktům"), 2u);
    // The first menu ever answered with no number does nothing.
    GameRun first(intro + "10\n10\nx\nk");
    EXPECT_NE(first.out().find(menu + chart), std::string::npos);
    // A sale without a number sells the food-price step of the day: 1 t.
    GameRun sale(intro + "?\n10\n0\nk");
    EXPECT_NE(sale.out().find("Maš 100 $."), std::string::npos);
}

TEST(Game, GraphicsFailureShowsTheMessageAndHalts) {
    // The status is 1 whether or not the key ever comes.
    for (const std::string input : {"k", ""}) {
        // The empty folder has no driver file, so start-up fails before anything is drawn.
        TempDir dir;
        GameRun g(input, {0}, dir.path());
        EXPECT_EQ(g.status, 1) << input;
        EXPECT_EQ(g.out(), "Graphics error: Device driver file not found (EGAVGA.BGI)\nPress any key to halt:");
        EXPECT_EQ(g.fe.unread_input(), 0u);
        EXPECT_TRUE(g.io->screen().drawn.empty());
    }
}

TEST(Game, NoDisplayIsAFailedStartUpEvenWithoutAKey) {
    kavrin::HeadlessFrontend fe;
    fe.display_available = false;
    kavrin::Platform io(fe, KAVRIN_GAME_DIR);
    EXPECT_EQ(kavrin::play(io), 1);
    EXPECT_EQ(fe.transcript_utf8(), "Graphics error: Graphics hardware not detected\nPress any key to halt:");
}

// ---- Events ----------------------------------------------------------------

struct EventDay {
    std::string out;
    // The given seconds drive the first clock readings. The quiet second added after them repeats
    // for the rest of the run, so later days bring no event. By default the day sells 10 t, buys
    // 10 pieces of food and invests nothing, which without an event leaves 140 $ and 10 miners.
    explicit EventDay(std::vector<std::int64_t> clock, const std::string& day1 = "10\n10\n0\nk") {
        clock.push_back(GameRun::quiet_second());
        GameRun g(intro + day1, clock);
        out = g.out();
    }
    bool has(const std::string& s) const { return out.find(s) != std::string::npos; }
};

TEST(Events, EachRollPrintsItsMessageAndChangesTheCompany) {
    const std::int64_t cave = GameRun::second_with(1, 3);
    EventDay d1({cave});
    EXPECT_TRUE(d1.has("Kolik surovin prodáš:Zával v dole bylo zavaleno 3 horniků. \n\n\nMaš 1000 $."));
    EXPECT_TRUE(d1.has("Je 2 den.\n140 $\nHorniků máš 7 ."));

    // The thief takes one more draw after roll and magnitude, hence the extra draw of 1. Without
    // it the search would test the wrong draws for the next day's prices.
    const std::int64_t thief = GameRun::second_with(2, 0, 1);
    // Replays the game's own draws from the same second: the first two are the roll and the
    // magnitude, the third is the sum stolen. The order and number of calls must match the game's.
    Generator g;
    g.randomize(thief);
    g.random(10);
    g.random(10);
    const int stolen = g.random(1000).value();
    EventDay d2({thief});
    EXPECT_TRUE(d2.has("Zloděj ti ukradl " + std::to_string(stolen) + " peněz.\n\n\nMaš " +
                       std::to_string(1000 - stolen) + " $."));

    EventDay d3({GameRun::second_with(3, 4)});
    EXPECT_TRUE(d3.has("Cena surovin se snížila o 4 $.\n"));
    EXPECT_TRUE(d3.has("Cena 1t rudy je 96 $"));

    EventDay d4({GameRun::second_with(4, 10)});
    EXPECT_TRUE(d4.has("Někdo obdaroval tvoji společnost částkou 500 $.\n\n\nMaš 1500 $."));

    // Half the magnitude arrives, rounded down: 7 brings 3 miners and 1 brings none, though the
    // message is still printed.
    EventDay d6({GameRun::second_with(6, 7)});
    EXPECT_TRUE(d6.has("Přišlo 3 horniků.\n\nMaš 1000 $."));
    EXPECT_TRUE(d6.has("Odešlo 3 horniků."));  // 13 miners, 10 pieces of food
    EventDay d6zero({GameRun::second_with(6, 1)});
    EXPECT_TRUE(d6zero.has("Přišlo 0 horniků."));

    // These rolls print nothing, so the prompt is followed directly by the money line.
    for (int quiet : {0, 8, 9}) {
        EventDay d({GameRun::second_with(quiet)});
        EXPECT_TRUE(d.has("prodáš:\n\nMaš 1000 $.")) << quiet;
    }
    // An epidemic needs 40 miners: with 10 nothing happens.
    EventDay d7({GameRun::second_with(7)});
    EXPECT_TRUE(d7.has("prodáš:\n\nMaš 1000 $."));
}

TEST(Events, FoodTraderSellsWhatTheMoneyPaysFor) {
    const std::int64_t trader = GameRun::second_with(5, 0, 1);
    Generator g;
    g.randomize(trader);
    g.random(10);
    g.random(10);
    // The price lies between 50 and 109 $, so 1000 $ pay for 9 to 20 pieces. The fourth draw
    // belongs to no part of this offer.
    const int price = g.random(60).value() + 50;
    const int count = 1000 / price;
    const std::string offer = "Překupník ti nabizí jídlo za " + std::to_string(price) + " $.\nMůžeš koupit " +
                              std::to_string(count) + " ks jídla , kolik kopiš?.\n";
    // Three pieces from the trader, seven more at the market.
    EventDay bought({trader}, "10\n3\n7\n0\nk");
    EXPECT_TRUE(bought.has(offer + "\n\nMaš " + std::to_string(1000 - 3 * price) + " $."));
    EXPECT_TRUE(bought.has("Na sklade máš 10 t surovin a 0 ks jídla."));  // all 10 eaten
    // More than the money pays for buys nothing.
    EventDay refused({trader}, "10\n" + std::to_string(count + 1) + "\n10\n0\nk");
    // The trader refuses an order that is too large as a whole and does not cut it down, so all
    // 1000 $ remain for the market.
    EXPECT_TRUE(refused.has(offer + "\n\nMaš 1000 $."));
    // No number: the amount of ore sold that day (10) is bought.
    EventDay kept({trader}, "10\nnic\n0\n0\nk");
    // Above 100 $ a piece, 10 pieces cost more than 1000 $ and the kept amount is refused like any
    // other. Both outcomes are covered, since the price depends on the second found.
    EXPECT_TRUE(kept.has(offer + "\n\nMaš " + std::to_string(10 <= count ? 1000 - 10 * price : 1000) + " $."));
}

// The event reseeds from the clock before drawing the toll. Within the same second this repeats
// the draw that rolled 7 of 10, so the toll falls in the eighth tenth of the miners: from 3410 to
// below 3897 of 4872.
TEST(Events, EpidemicRepeatsTheRollingDrawInTheSameSecond) {
    // 4862 miners are hired for nothing on day 1, so day 2 has 4872.
    const std::int64_t epidemic = GameRun::second_with(7);
    const std::string day1 = "10\n10\n1\n4862\nk0\n0\n";
    Generator same;
    same.randomize(epidemic);
    const int toll = same.random(4872).value();
    EXPECT_GE(toll, 4872 * 7 / 10);
    EXPECT_LT(toll, 4872 * 8 / 10);
    GameRun g(intro + day1, {GameRun::quiet_second(), epidemic});
    EXPECT_NE(g.out().find("Horniků máš 4872 ."), std::string::npos);
    EXPECT_NE(g.out().find("Mezi horniky vypukla epidemie, zahynulo " + std::to_string(toll) + " horniků.\n\nMaš"),
              std::string::npos);
    // One reading on day 1 and two on day 2, for the roll and for the toll.
    EXPECT_EQ(g.clock_reads, 3u);

    // When the second changes between the two reseeds, the toll is a fresh draw.
    const std::int64_t later = epidemic + 1;
    Generator fresh;
    fresh.randomize(later);
    // The third reading differs from the second here, so the toll must come from the first draw of
    // the later second.
    GameRun h(intro + day1, {GameRun::quiet_second(), epidemic, later});
    EXPECT_NE(h.out().find("zahynulo " + std::to_string(fresh.random(4872).value()) + " horniků."), std::string::npos);
}

TEST(Game, InvestmentsOverTwoDays) {
    // A gift of 500 $ on day 1 leaves 640 $ after feeding: one machine is
    // asked 500 $ but costs 350 $. Day 2 bribes with what is left.
    const std::int64_t gift = GameRun::second_with(4, 10);
    // Day 1 brings in 1000 + 500 $ and spends 860 $ on food, which gives the 640 $; the machine
    // leaves 290 $. On day 2 ten pieces are asked for but only three can be paid, and the market
    // sells those three. The money then runs 290 - 258 + 400 = 432 $.
    GameRun g(intro + "10\n10\n2\n1\nk" + "0\n10\n3\n-1\nk", {gift, GameRun::quiet_second()});
    const std::string out = g.out();
    EXPECT_NE(out.find("\nNákup technologie\n¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨\nTvůj důl má technický level 0.\n"
                       "Můžeš dokoupit 1 strojů.{(tech+1)*500}\n"),
              std::string::npos);
    EXPECT_NE(out.find("Je 2 den.\n290 $\nHorniků máš 10 .\nTechnický level 1.\n"
                       "Na sklade máš 11 t surovin"),  // 10 miners and one level: 11 t
              std::string::npos);
    // Day 2: nothing sold, 3 pieces of food for 258 $ (7 miners leave), and
    // one dollar of the ore price sold back for 400 $.
    EXPECT_NE(out.find("O jeden dolar za tunu  zaplatíš 400$,můžeš si dovolit o 0$ změnit cenu.\n" + chart),
              std::string::npos);
    EXPECT_NE(out.find("Je 3 den.\n432 $\nHorniků máš 3 ."), std::string::npos);
    EXPECT_TRUE(out.ends_with("Cena 1t rudy je 99 $ , cena 1 jídla je 86 $\nKolik surovin prodáš:"));
}

// ---- Jokes and the introduction --------------------------------------------

TEST(Game, HiringTellsTheJokesInOrder) {
    // 328 miners wrap to a price of 64 $, affordable with the 140 $ left.
    GameRun g(intro + "10\n10\n1\n328\nkk");
    const std::string preface = "\nNováčci ti jsou vděční za práci a hýři samým vtipem , jeden jsi zaslechl.\n\n";
    const std::size_t at = g.out().find(preface);
    ASSERT_NE(at, std::string::npos);
    // The first joke of the shipped file, up to its "!".
    std::optional<TextFile> jokes = TextFile::open(std::filesystem::path(KAVRIN_GAME_DIR) / "VTIPY.TXT");
    ASSERT_TRUE(jokes);
    std::string first;
    for (int c = jokes->getc(); c != '!' && c != TextFile::end; c = jokes->getc()) first += static_cast<char>(c);
    // The length is taken after conversion, since the text compared is UTF-8 and accented letters
    // grow. The chart right behind it proves that the joke stops at its "!" and that the mark is
    // not printed.
    EXPECT_EQ(g.out().substr(at + preface.size(), cp852_to_utf8(first).size() + chart.size()),
              cp852_to_utf8(first) + chart);
    EXPECT_NE(g.out().find("Je 2 den.\n76 $\nHorniků máš 338 ."), std::string::npos);
}

// A game folder with just enough to start: the driver, without which the graphics fail, and the
// introduction's text. No value leaves kavint.txt out, while an empty string writes an empty file;
// the two are different cases.
struct IntroFolder {
    TempDir dir;
    explicit IntroFolder(std::optional<std::string> kavint) {
        dir.write("EGAVGA.BGI", driver_file_contents());
        if (kavint) dir.write("kavint.txt", *kavint);
    }
};

// Each line starts again at the same column without clearing the row, so "xy" over "abcdef" leaves
// "xycdef". A pause of 150 ms follows each line end read, not a last line without one. Byte 26
// ends the text, so the line end after it brings no pause.
TEST(Introduction, TickerWritesEachLineOverTheLast) {
    struct Case {
        std::string file;
        std::string row15;  // from column 20
        std::vector<int> pauses;
    } cases[] = {
        {"abcdef\nxy", "xycdef", {150}},
        {"abcdef\r\nxy\r\n", "xycdef", {150, 150}},
        {"ab\x1a"
         "cd\nef",
         "ab    ",
         {}},
        {"", "      ", {}},
        {std::string(20 * 4, 'x').replace(0, 0, ""), "xxxxxx", {}},
    };
    std::string twenty;
    for (int k = 0; k < 20; ++k) twenty += "line\n";
    for (const Case& c : cases) {
        IntroFolder f(c.file);
        GameRun g(intro, {0}, f.dir.path(), true);
        // The screen at the key wait that ends the introduction.
        const Screen& s = g.screen_before(day_start);
        // Row 15 and column 20 counted from 1 are 14 and 19 here.
        EXPECT_EQ(s.text.row_text(14).substr(19, c.row15.size()), c.row15) << c.file;
        std::vector<int> pauses;
        for (const auto& p : g.fe.pauses()) pauses.push_back(p.milliseconds);
        EXPECT_EQ(pauses, c.pauses) << c.file;
    }
    IntroFolder f(twenty);
    GameRun g(intro, {0}, f.dir.path());
    int total = 0;
    for (const auto& p : g.fe.pauses()) total += p.milliseconds;
    // Twenty line ends at 150 ms each.
    EXPECT_EQ(total, 3000);
}

TEST(Introduction, LongLineContinuesOnTheNextRow) {
    // From column 19 an 80-column row holds 61 more characters, so the first 61 fill it exactly
    // and "bc" must go on at column 0 of the next row.
    IntroFolder f(std::string(61, 'a') + "bc");
    GameRun g(intro, {0}, f.dir.path(), true);
    const Screen& s = g.screen_before(day_start);
    EXPECT_EQ(s.text.row_text(14).substr(19), std::string(61, 'a'));
    EXPECT_EQ(s.text.row_text(15).substr(0, 3), "bc ");
}

TEST(Introduction, CreditsStandOnTheirRows) {
    IntroFolder f(std::string("x"));
    GameRun g(intro, {0}, f.dir.path(), true);
    const TextGrid& t = g.screen_before(day_start).text;
    // The grid holds code page 852 bytes, in which \xa1 is the accented i.
    EXPECT_EQ(t.row_text(2).substr(0, 15), std::string("      V\xa1tejte v"));
    EXPECT_EQ(t.row_text(4).substr(0, 7), "      -");
    EXPECT_EQ(t.row_text(6).substr(0, 13), " Programing: ");
    EXPECT_EQ(t.row_text(8).substr(0, 10), " Testing: ");
    EXPECT_EQ(t.row_text(10).substr(0, 9), " Zdrav\xa1m ");
    EXPECT_EQ(t.row_text(29).substr(0, 9), " Adress: ");
    // The title came first, centred on the screen's middle in the triplex font.
    const DrawnText title{319, 239, "Kavrin      Druvelo.", colour::white, {1, 0, 3, 1, 1}};
    // Drawn texts stay listed in order when the screen changes, so the title is still the first
    // after the game has gone on.
    EXPECT_EQ(g.io->screen().drawn.front(), title);
}

TEST(Introduction, MissingFileShowsTheCreditsAndGoesOn) {
    IntroFolder f(std::nullopt);
    GameRun g(intro + "7\n", {0}, f.dir.path());
    EXPECT_TRUE(g.fe.pauses().empty());
    // The day's report right after the last credit shows that a missing file prints no message.
    EXPECT_NE(g.out().find(" Adress: tým Kavrin, projekt Kavrin " + day1_report), std::string::npos);
}

// ---- The chart ---------------------------------------------------------------

TEST(Chart, DayOneDrawsThreeLinesAndTheLegend) {
    GameRun g(intro + "10\n10\n0\nk", {GameRun::quiet_second()}, KAVRIN_GAME_DIR, true);
    const auto& frames = g.fe.frames();
    // The offset just past the legend's last line, whose 8 bytes include the line end. A frame
    // there is the chart's key wait. The literal is split because the c after \xa1 would otherwise
    // be read as a further hex digit.
    const std::size_t chart_end = g.fe.transcript_cp852().find("Horn\xa1"
                                                               "ci\n") +
                                  8;
    const auto at = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.at == chart_end; });
    ASSERT_NE(at, frames.end());
    const Framebuffer& px = at->screen.pixels;
    struct Line {
        int x;
        int length;
        std::uint8_t c;
    } lines[] = {{6, 86, colour::green}, {8, 100, colour::light_blue}, {10, 10, colour::white}};
    for (const Line& l : lines) {
        for (int y = 0; y < 180; ++y)  // above the legend
            EXPECT_EQ(px.at(l.x, y), y >= 50 && y <= 50 + l.length ? l.c : 0) << l.x << "," << y;
    }
    // The columns beside and between the lines must stay black, which catches a line that is too
    // wide or misplaced.
    for (int x : {5, 7, 9, 11, 12})
        for (int y = 0; y < 180; ++y) ASSERT_EQ(px.at(x, y), 0) << x << "," << y;
    const auto& drawn = g.io->screen().drawn;
    ASSERT_GE(drawn.size(), 3u);
    const DrawnText legend[] = {
        {300,
         200,
         "J\xa1"
         "dlo $",
         colour::green,
         {1, 0, 1, 1, 1}},
        {300, 250, "Suroviny $", colour::light_blue, {1, 0, 1, 1, 1}},
        {300,
         300,
         "Horn\xa1"
         "ci",
         colour::white,
         {1, 0, 1, 1, 1}},
    };
    // The legend is the last thing drawn before the input ends, so it is compared from the end of
    // the list, where the title cannot shift it.
    EXPECT_EQ(drawn[drawn.size() - 3], legend[0]);
    EXPECT_EQ(drawn[drawn.size() - 2], legend[1]);
    EXPECT_EQ(drawn[drawn.size() - 1], legend[2]);
}

}  // namespace
}  // namespace kavrin
