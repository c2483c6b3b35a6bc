// The phases of the day on a company set up by hand, for the cases a whole
// game reaches only slowly: wraparound, negative amounts, odd prices.
#include <gtest/gtest.h>

#include "game/graf.h"
#include "game/investice.h"
#include "game/konec.h"
#include "game/krmeni.h"
#include "game/trh.h"
#include "game/udalosti.h"
#include "game/vtipy.h"
#include "screen/cp852.h"
#include "screen/driver.h"
#include "tests/headless.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

// One phase run with typed input on a headless platform.
struct Phase {
    // Declared before io, because members are built in this order and io is given fe to work on.
    HeadlessFrontend fe;
    Platform io;
    // input is everything the player will type during the phase, keys as well as lines. folder is
    // where the platform finds the game's files, so a test of the jokes can pass its own.
    explicit Phase(std::string input, const std::filesystem::path& folder = KAVRIN_GAME_DIR)
        : fe(std::move(input)), io(fe, folder) {}
    std::string out() const { return fe.transcript_utf8(); }
    // Looks for the first word of the preface that tell_joke prints, so it holds whichever joke is
    // told.
    bool told_joke() const { return out().find("Nováčci") != std::string::npos; }
};

// The expected figures follow miners + miners / 10 * level in whole division: 25 miners at level 2
// dig 25 + 2 * 2 = 29 t, and 9 miners gain nothing even at level 5. Division cuts toward zero, so
// -15 miners give -15 - 1 * 2 = -17.
TEST(Market, MiningAndTheTally) {
    struct Case {
        int lide, tech, mined;
    } cases[] = {{10, 0, 10}, {9, 5, 9}, {10, 3, 13}, {25, 2, 29}, {-15, 2, -17}};
    for (const Case& c : cases) {
        Spolecnost s;
        s.lide = c.lide;
        s.tech = c.tech;
        mining(s);
        EXPECT_EQ(s.sklads.value(), c.mined) << c.lide << " miners at level " << c.tech;
    }
    // Unsold ore is counted again every day.
    Spolecnost s;
    // A new company has 10 miners at level 0. The store holds 10 t after the first day and 20 t
    // after the second, and the tally adds the whole store each time: 10 + 20 = 30.
    mining(s);
    ore_tally(s);
    mining(s);
    ore_tally(s);
    EXPECT_EQ(s.sklads.value(), 20);
    EXPECT_EQ(s.sur.value(), 30);
}

// Ore starts at 100 $ a ton and the money at 0. An amount above the store is cut to it, so 50
// sells the 10 t there are, while -5 buys ore back: 500 $ of debt and 15 t in store.
TEST(Market, Sale) {
    struct Case {
        const char* typed;
        int penize, sklads;
    } cases[] = {
        {"7\n", 700, 3},    {"50\n", 1000, 0}, {"0\n", 0, 10},
        {"-5\n", -500, 15}, {"x\n", 200, 8},  // no number: k still holds 2
    };
    for (const Case& c : cases) {
        Spolecnost s;
        s.sklads = 10;
        // The sale reads its amount into k, and a line that is no number leaves k as it was.
        // Typing x therefore sells these 2 t.
        s.k = 2;
        Phase ph(c.typed);
        ore_sale(s, ph.io);
        EXPECT_EQ(s.penize.value(), c.penize) << c.typed;
        EXPECT_EQ(s.sklads.value(), c.sklads) << c.typed;
    }
    // 400 t at 100 $ are worth more than 32767 $: the money falls.
    Spolecnost s;
    // 400 * 100 = 40000 does not fit 16 bits and becomes -25536.
    s.sklads = 400;
    Phase ph("400\n");
    ore_sale(s, ph.io);
    EXPECT_EQ(s.penize.value(), 40000 - 65536);
}

// rng is never randomized here, so exact prices can be expected only as long as a fresh Generator
// starts from a fixed state. k and z are checked too, because phases leave working values in the
// company and a later one can pick them up, as the sale does with k after a typo.
TEST(Market, FirstDriftIsFixed) {
    Spolecnost s;
    Generator rng;
    price_drift(s, rng);
    EXPECT_EQ(s.surovina.value(), 100);
    EXPECT_EQ(s.jidlo.value(), 86);
    EXPECT_EQ(s.k.value(), 1);
    EXPECT_EQ(s.z.value(), 0);
}

// Food is bought first, then each miner eats one piece, and those left without one desert. With
// 700 $ at 86 $ a piece, 9 pieces are too dear, so 700 / 86 = 8 are bought for 688 $; 12 $ remain,
// 8 miners eat and 2 leave. With -100 $ even a cost of 0 is too much, and the same clamp gives
// -100 / 86 = -1: one piece is sold, the money rises to -14, and the store goes from 5 to 4 and,
// after 3 meals, to 1.
TEST(Feeding, PurchasesAndDesertion) {
    struct Case {
        int penize, jidlo, skladj, lide;
        const char* typed;
        int penize_after, skladj_after, lide_after, deserted;
    } cases[] = {
        {700, 86, 0, 8, "8\n", 12, 0, 8, 0},                 // just enough
        {700, 86, 0, 10, "100\n", 12, 0, 8, 2},              // clamped to what the money buys
        {700, 86, 0, 10, "9\n", 12, 0, 8, 2},                // 9 pieces cost 774 $: 8 bought
        {0, 86, 0, 10, "0\n", 0, 0, 0, 10},                  // nobody fed
        {0, 86, 5, 3, "-2\n", 172, 0, 3, 0},                 // a negative amount sells food
        {-100, 86, 5, 3, "0\n", -14, 1, 3, 0},               // with debts, 0 costs too much: -1 piece
        {0, 86, 0, 10, "400\n", 65536 - 34400, 390, 10, 0},  // the cost wraps negative
        {100, 0, 0, 1, "5\n", 100, 4, 1, 0},                 // free food
        {-50, 0, 0, 2, "5\n", -50, 0, 0, 2},                 // free food, no money: the clamp divides by 0
    };
    // In the case of 400 pieces the cost 34400 wraps to -31136, which passes the check against 0
    // $, and taking it away leaves 31136 $. In the last case a price of 0 reaches the clamp's
    // division, which has to yield 0 pieces and not stop the program.
    for (const Case& c : cases) {
        Spolecnost s;
        s.penize = c.penize;
        s.jidlo = c.jidlo;
        s.skladj = c.skladj;
        s.lide = c.lide;
        Phase ph(c.typed);
        feeding(s, ph.io);
        const std::string what = std::string(c.typed) + " at " + std::to_string(c.penize) + " $";
        EXPECT_EQ(s.penize.value(), c.penize_after) << what;
        EXPECT_EQ(s.skladj.value(), c.skladj_after) << what;
        EXPECT_EQ(s.lide.value(), c.lide_after) << what;
        // The message is checked both ways: it must name the right number when miners leave and be
        // absent when nobody does.
        const bool left = ph.out().find("Odešlo") != std::string::npos;
        EXPECT_EQ(left, c.deserted > 0) << what;
        if (c.deserted > 0) {
            EXPECT_NE(ph.out().find("Odešlo " + std::to_string(c.deserted) + " horniků."), std::string::npos);
            // The one second pause belongs to the desertion message, so a day on which everybody
            // eats must have none.
            ASSERT_EQ(ph.fe.pauses().size(), 1u);
            EXPECT_EQ(ph.fe.pauses()[0].milliseconds, 1000);
        } else {
            EXPECT_TRUE(ph.fe.pauses().empty()) << what;
        }
    }
}

// 700 / 86 = 8 pieces, rounded down. Only the start of the output is compared, so the wording
// after the question is left open.
TEST(Feeding, ShowsWhatTheMoneyBuys) {
    Spolecnost s;
    s.penize = 700;
    s.jidlo = 86;
    Phase ph("8\n");
    feeding(s, ph.io);
    EXPECT_TRUE(ph.out().starts_with("\n\nMaš 700 $.\nVýjde ti koupit 8 kusů jídla.\nKolik koupiš"));
}

// The number buried is the rolled p, but at most the miners less one: with 10 miners a roll of 10
// buries 9. The same limit holds for 0 or fewer miners, where it turns negative: at -3 it is -4,
// and -3 - (-4) brings the company back to 1 miner.
TEST(Events, CaveInAlwaysLeavesOneMiner) {
    struct Case {
        int lide, p, shown, after;
    } cases[] = {{10, 3, 3, 7}, {10, 10, 9, 1}, {1, 5, 0, 1}, {0, 4, -1, 1}, {-3, 2, -4, 1}};
    for (const Case& c : cases) {
        // A second that rolls a cave-in with the wanted magnitude.
        std::int64_t second = -1;
        // Tries each second as a seed and stops at the first that fits. The draws must come in the
        // same order as in daily_event: first the event out of 10, where 1 is the cave-in, then
        // the magnitude. If that order changes there, this search finds the wrong seconds.
        for (std::int64_t t = 0; t < 65536 && second < 0; ++t) {
            Generator g;
            g.randomize(t);
            if (g.random(10) == 1 && g.random(10) + 1 == c.p) second = t;
        }
        // Without a matching second the clock would be set to -1 and the checks below would
        // concern some other event.
        ASSERT_GE(second, 0);
        Spolecnost s;
        s.lide = c.lide;
        Phase ph("");
        // rng below is left unseeded, so the event found by the search comes up only because
        // daily_event takes its seed from this clock.
        ph.fe.clock = [=] { return second; };
        Generator rng;
        daily_event(s, rng, ph.io);
        EXPECT_EQ(s.lide.value(), c.after) << c.lide;
        EXPECT_EQ(ph.out(), "Zával v dole bylo zavaleno " + std::to_string(c.shown) + " horniků. \n");
    }
}

// The sum taken, kept in p, stays strictly between zero and the money, or is 0. For a debt it is
// therefore negative or 0, and taking it away makes the debt smaller without ever clearing it.
TEST(Events, ThiefWithNoOrNegativeMoney) {
    for (int money : {0, -1, -1000, -32768, 1}) {
        std::int64_t second = -1;
        for (std::int64_t t = 0; t < 65536 && second < 0; ++t) {
            Generator g;
            g.randomize(t);
            // An event roll of 2 is the thief. The size of the theft is not searched for, so the
            // checks below give limits and no exact sums.
            if (g.random(10) == 2) second = t;
        }
        Spolecnost s;
        s.penize = money;
        Phase ph("");
        ph.fe.clock = [=] { return second; };
        Generator rng;
        daily_event(s, rng, ph.io);
        if (money >= 0) {
            EXPECT_EQ(s.p.value(), 0) << money;  // nothing to steal, or at least 1 $ left
        } else {
            // With -1000 $, a p of -300 would leave -700 $. With -1 $ only a p of 0 fits both
            // limits, and the debt stays as it is.
            EXPECT_LE(s.p.value(), 0);
            EXPECT_GT(s.p.value(), money);
            EXPECT_LT(s.penize.value(), 0);
            EXPECT_GE(s.penize.value(), money);
        }
    }
}

// ---- Investments -------------------------------------------------------------

TEST(Investments, Machines) {
    // The count shown and the check use (level + 1) * 500 $ a machine, but 350 $ is charged. So
    // 1000 $ at level 0 shows 2 machines, and buying them leaves 1000 - 700 = 300 $. At level -1
    // the price asked is 0, so 3 machines pass with 100 $ and leave -950 $.
    struct Case {
        int penize, tech;
        const char* typed;
        int shown, penize_after, tech_after;
    } cases[] = {
        {700, 0, "1\n", 1, 350, 1},         // asks 500, charges 350
        {350, 1, "1\n", 0, 350, 1},         // level 1 asks 1000 a machine
        {1000, 0, "x\n", 2, 300, 2},        // no number: the count shown is bought
        {0, 0, "-2\n", 0, 700, -2},         // selling machines
        {100, -1, "3\n", 0, -950, 2},       // level -1: nothing asked, 350 charged
        {-10, 0, "0\n", 0, -10, 0},         // with debts even 0 fails
        {32767, 0, "100\n", 65, 32767, 0},  // 100 * 500 wraps to -15536... and passes
    };
    // Taken by copy, since the case of 100 machines replaces its expected money and level below,
    // with -2233 and 100.
    for (Case c : cases) {
        Spolecnost s;
        s.penize = c.penize;
        s.tech = c.tech;
        Phase ph(c.typed);
        buy_machines(s, ph.io);
        if (std::string(c.typed) == "100\n") {
            // -15536 <= 32767 passes: 100 machines for 35000 $, which wraps too.
            c.penize_after = Int16(32767 - 35000).value();
            c.tech_after = 100;
        }
        // The formula in braces is part of the text the game prints; it is not filled in with
        // numbers.
        EXPECT_NE(ph.out().find("Můžeš dokoupit " + std::to_string(c.shown) + " strojů.{(tech+1)*500}\n"),
                  std::string::npos)
            << c.penize << " " << c.tech;
        EXPECT_EQ(s.penize.value(), c.penize_after) << c.penize << " " << c.typed;
        EXPECT_EQ(s.tech.value(), c.tech_after) << c.penize << " " << c.typed;
    }
    Phase ph("0\n");
    Spolecnost s;
    buy_machines(s, ph.io);
    EXPECT_EQ(ph.out(), "\nNákup technologie\n¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨¨\nTvůj důl má technický level 0.\n"
                        "Můžeš dokoupit 0 strojů.{(tech+1)*500}\n");
}

// Moving the ore price by 1 $ costs 400 $, and the price starts at 100. With 1000 $ a change of 3
// would cost 1200 $ and is refused, leaving both figures alone; -1 pays 400 $ back and lowers the
// price to 99. Without a number the change shown, here 2, is bought.
TEST(Investments, Bribes) {
    struct Case {
        int penize;
        const char* typed;
        int shown, penize_after, surovina_after;
    } cases[] = {
        {1000, "2\n", 2, 200, 102}, {1000, "3\n", 2, 1000, 100}, {1000, "-1\n", 2, 1400, 99},
        {1000, "?\n", 2, 200, 102}, {-100, "0\n", 0, -100, 100}, {0, "-164\n", 0, 64, -64},  // -65600 $ wraps to -64 $
    };
    for (const Case& c : cases) {
        Spolecnost s;
        s.penize = c.penize;
        Phase ph(c.typed);
        bribes(s, ph.io);
        EXPECT_NE(ph.out().find("zaplatíš 400$,můžeš si dovolit o " + std::to_string(c.shown) + "$ změnit cenu.\n"),
                  std::string::npos);
        EXPECT_EQ(s.penize.value(), c.penize_after) << c.typed;
        EXPECT_EQ(s.surovina.value(), c.surovina_after) << c.typed;
    }
}

// A miner costs 200 $. A joke follows when several are hired: 2 bring one, 1 does not, nor does
// sending miners away. A refused purchase leads on to the machines, which is why those cases type
// a second line to answer that question.
TEST(Investments, Miners) {
    struct Case {
        int penize, kolo;
        const char* typed;
        int shown, penize_after, lide_after;
        bool joke, machines;
    } cases[] = {
        {1000, 1, "2\n", 5, 600, 12, true, false},      {1000, 1, "1\n", 5, 800, 11, false, false},
        {1000, 100, "3\n", 5, 400, 13, false, false},    // no jokes on day 100
        {64, 1, "328\n", 0, 0, 338, true, false},        // 328 * 200 wraps to 64 $
        {0, 1, "4862\n", 0, 0, 4872, false, false},      // the hidden quantity is free
        {1000, 1, "-3\n", 5, 1600, 7, false, false},     // sending miners away
        {100, 1, "5\n0\n", 0, 100, 10, false, true},     // refused: on to the machines
        {-450, 1, "0\n0\n", -2, -450, 10, false, true},  // with debts even 0 is refused
        {2000, 1, "x\n", 10, 600, 17, true, false},      // no number: k from feeding (7)
    };
    for (const Case& c : cases) {
        Spolecnost s;
        s.penize = c.penize;
        s.kolo = c.kolo;
        // Stands for what feeding left in k. Unlike the machines, hiring does not fall back on the
        // count shown: with 2000 $ it shows 10, but a typo hires these 7 for 1400 $.
        s.k = 7;
        // The added k is the key that a joke waits for; without it the input would end there and
        // the platform would leave by ProgramExit.
        Phase ph(std::string(c.typed) + "k");
        hire_miners(s, ph.io);
        const std::string what = std::string(c.typed) + " with " + std::to_string(c.penize) + " $";
        EXPECT_TRUE(ph.out().starts_with("\nMůžeš koupit " + std::to_string(c.shown) +
                                         " horniků.\nKolik chceš koupit nových horníků(1 horník 200$):"))
            << what;
        EXPECT_EQ(s.penize.value(), c.penize_after) << what;
        EXPECT_EQ(s.lide.value(), c.lide_after) << what;
        EXPECT_EQ(ph.told_joke(), c.joke) << what;
        // The heading printed by buy_machines shows that the phase went on to it.
        EXPECT_EQ(ph.out().find("Nákup technologie") != std::string::npos, c.machines) << what;
    }
}

// ---- Jokes -------------------------------------------------------------------

struct JokeFolder {
    // A folder holding nothing but the joke file, or nothing at all when jokes is nullopt. An
    // empty string is a different case: the file is there, with no joke in it.
    TempDir dir;
    explicit JokeFolder(std::optional<std::string> jokes) {
        if (jokes) dir.write("VTIPY.TXT", *jokes);
    }
    // What telling number `drn` shows after the preface.
    std::string tell(int drn, int* drn_after = nullptr) const {
        // A new company for every call, so only drn decides which joke is told and calls do not
        // affect each other.
        Spolecnost s;
        s.drn = drn;
        Phase ph("k", dir.path());
        tell_joke(s, ph.io);
        EXPECT_EQ(ph.fe.unread_input(), 0u);  // the key was awaited
        if (drn_after) *drn_after = s.drn.value();
        // Compared in the game's own code page, so the preface is converted with _852 and the
        // jokes are checked byte for byte.
        const std::string& t = ph.fe.transcript_cp852();
        const std::string_view preface =
            "\nNováčci ti jsou vděční za práci a hýři samým vtipem , jeden jsi zaslechl.\n\n"_852;
        EXPECT_TRUE(t.starts_with(preface));
        return t.substr(preface.size());
    }
};

TEST(Jokes, ToldInOrderAndAgainAfterTheLast) {
    // A joke ends at its exclamation mark, and the line break after it belongs to the next one,
    // with CR LF shown as a single newline. Two marks in a row make an empty joke, and the tail
    // without a mark is none, so the file holds 4 jokes and number 5 starts over.
    JokeFolder f(std::string("one!\r\ntwo!!\nthree!tail"));
    const std::vector<std::string> expected = {"one", "\ntwo", "", "\nthree", "one", "\ntwo"};
    for (int n = 1; n <= 6; ++n) {
        int after = 0;
        EXPECT_EQ(f.tell(n, &after), expected[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_EQ(after, n + 1);
    }
    EXPECT_EQ(f.tell(-32768), "\nthree");  // a counter that wrapped stays in range: (-32769 mod 4) + 1
}

TEST(Jokes, OddFiles) {
    // The literal is in two pieces because a hex escape takes in every hex digit that follows, and
    // b is one. Only one joke comes before byte 26, so number 2 goes round to it.
    EXPECT_EQ(JokeFolder(std::string("a!\x1a"
                                     "b!c!"))
                  .tell(2),
              "a");  // byte 26 ends the file
    // Without an exclamation mark there is no joke, and only the preface appears, as with an empty
    // file.
    EXPECT_EQ(JokeFolder(std::string("no jokes here")).tell(1), "");
    EXPECT_EQ(JokeFolder(std::string("")).tell(1), "");
    int after = 0;
    EXPECT_EQ(JokeFolder(std::nullopt).tell(3, &after), "");  // no file: still counted
    EXPECT_EQ(after, 4);
}

TEST(Jokes, CountsOfAnySize) {
    // ((drn - 1) mod jokes) + 1, for counts no int holds as well.
    struct Case {
        // The remainder must never be negative: for drn 0 and 7 jokes, -1 mod 7 is 6, so joke 7 is
        // told. Counts above the range of int would go wrong if the sum were done in 32 bits.
        int drn;
        std::uint64_t jokes, told;
    } cases[] = {
        {1, 1, 1},
        {5, 3, 2},
        {-32768, 4, 4},
        {0, 7, 7},
        {1, 3'000'000'000, 1},
        {32767, 3'000'000'000, 32767},
        {-32768, 3'000'000'000, 3'000'000'000 - 32768},
        {0, std::uint64_t{1} << 40, std::uint64_t{1} << 40},
        {-1, UINT64_MAX, UINT64_MAX - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(joke_to_tell(c.drn, c.jokes), c.told) << c.drn << " of " << c.jokes;
}

TEST(Jokes, MoreThanTheGameCanCount) {
    // A wrapped counter in a file of 40000 jokes tells one past joke 32767.
    std::string file;
    // Each joke carries its own number, so the text shows exactly which one was picked: for -5 it
    // is (-6 mod 40000) + 1 = 39995.
    for (int n = 1; n <= 40000; ++n) file += "j" + std::to_string(n) + "!";
    JokeFolder f(file);
    EXPECT_EQ(f.tell(-5), "j39995");
    EXPECT_EQ(f.tell(32767), "j32767");
}

// ---- Chart and score -----------------------------------------------------------

TEST(Chart, LongGameIsCutAtTheEdges) {
    // Each day d has three upright lines starting at row 50: food at column 6 * d, the ore price 2
    // to the right and the miners 4 to the right. A positive value runs down, a negative one up.
    // The histories are indexed by day, so 110 days need 111 entries.
    Spolecnost s;
    s.kolo = 110;
    s.jido.assign(111, Int16(500));         // past the bottom
    s.suro.assign(111, Int16(-100));        // past the top
    s.lido.assign(111, Int16(32767 - 10));  // 50 + value wraps: runs to the top
    Phase ph("k");
    history_chart(s, ph.io);
    const Framebuffer& px = ph.io.screen().pixels;
    for (int d : {1, 50, 99, 100, 105}) {
        const int x = 6 * d;
        EXPECT_EQ(px.at(x, 49), 0) << d;
        EXPECT_EQ(px.at(x, 50), colour::green) << d;
        EXPECT_EQ(px.at(x, 479), colour::green) << d;
        EXPECT_EQ(px.at(x + 2, 0), colour::light_blue) << d;
        EXPECT_EQ(px.at(x + 2, 50), colour::light_blue) << d;
        EXPECT_EQ(px.at(x + 2, 51), 0) << d;
        EXPECT_EQ(px.at(x + 4, 0), colour::white) << d;
        EXPECT_EQ(px.at(x + 4, 51), 0) << d;
    }
    EXPECT_EQ(px.at(636, 479), colour::green);  // day 106's food line; its miners would be at 640
    // i is the game's own day counter and ends one past the last day, even though the days beyond
    // the right edge are not drawn.
    EXPECT_EQ(s.i.value(), 111);
}

// The chart skips the days that cannot be seen; drawn with every day, as
// the game would draw it without skipping, it must come out the same.
TEST(Chart, SkippingUnseenDaysChangesNoPixel) {
    // A fixed seed, so a failure comes back the same on every run.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return Int16(static_cast<int>(seed >> 8));
    };
    // Columns are counted in 16 bits, so late days return to the screen: 6 * 10922 = 65532 wraps
    // to -4 and puts that day's miners at column 0, and 6 * 10923 wraps to 2. The same happens
    // again at 21845 and 21846. The days around 106 lie at the right edge.
    for (int days : {1, 2, 105, 106, 107, 1000, 10922, 10923, 10924, 21845, 21846, 32766, 32767}) {
        Spolecnost s;
        s.kolo = days;
        for (std::vector<Int16>* h : {&s.jido, &s.suro, &s.lido}) {
            h->resize(static_cast<std::size_t>(days) + 1);
            // The remainder keeps its sign, so values run from -699 to 699 and lines leave the
            // screen at the top and at the bottom.
            for (Int16& v : *h) v = Int16(next().value() % 700);
        }
        Phase chart("k");
        history_chart(s, chart.io);

        Phase every("");
        every.io.cleardevice();
        // Days are drawn in rising order because wrapped days land on columns already used: day
        // 10924 has its food at column 8, where day 1 has its ore price, and the later line must
        // win.
        for (int d = 1; d <= days; ++d) {
            const Int16 x = Int16(6) * Int16(d);
            const auto bar = [&](int c, Int16 at, const std::vector<Int16>& h) {
                every.io.setcolor(c);
                every.io.moveto(at.value(), 50);
                every.io.lineto(at.value(), (Int16(50) + h[static_cast<std::size_t>(d)]).value());
            };
            bar(colour::green, x, s.jido);
            bar(colour::light_blue, x + 2, s.suro);
            bar(colour::white, x + 4, s.lido);
        }
        // The reference has no legend, so the rectangle the legend lies in is left out of the
        // comparison.
        for (int y = 0; y < Framebuffer::height; ++y)
            for (int x = 0; x < Framebuffer::width; ++x)
                if (chart.io.screen().pixels.at(x, y) != every.io.screen().pixels.at(x, y) &&
                    !(y >= 180 && y <= 320 && x >= 200 && x <= 400))  // the legend
                    FAIL() << days << " days: pixel " << x << ", " << y;
    }
}

TEST(Chart, DayAtTheLimitEnds) {
    Spolecnost s;
    s.kolo = 32767;
    Phase ph("k");
    // The day counter steps from 32767 to -32768, which is again not above kolo, so a plain
    // comparison of the two would never end the loop.
    history_chart(s, ph.io);  // must not loop forever
    EXPECT_EQ(s.i.value(), -32768);
}

// The score is a third of the money, cut toward zero, plus the ore tally: 100 / 3 + 50 = 83 and
// -100 / 3 + 50 = 17, while 2 $ either way count for nothing. The last case exceeds 16 bits: 10922
// + 32767 = 43689 becomes -21847.
TEST(GameOver, Score) {
    struct Case {
        int penize, sur, score;
    } cases[] = {{100, 50, 83}, {-100, 50, 17}, {2, 50, 50}, {-2, 50, 50}, {32767, 32767, 10922 + 32767 - 65536}};
    for (const Case& c : cases) {
        Spolecnost s;
        s.penize = c.penize;
        s.sur = c.sur;
        s.kolo = 4;
        Phase ph("kk");
        ph.io.settextjustify(1, 1);
        game_over(s, ph.io);
        EXPECT_NE(ph.out().find("Tvé skore je " + std::to_string(c.score) + " . \f"), std::string::npos);
        // Both typed keys must have been used, so the game waits twice before it is over.
        EXPECT_EQ(ph.fe.unread_input(), 0u);
    }
}

}  // namespace
}  // namespace kavrin
