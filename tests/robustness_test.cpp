// Whatever the player types, a game ends when its input does: no crash, no
// hang, no undefined behaviour (the suite also runs under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "tests/game_run.h"

namespace {

std::string random_input(std::mt19937& rng, std::size_t lines) {
    static const std::vector<std::string> words = {
        "0", "1", "2",   "3", "10", "-1", "-32768", "32767", "32768", "65535", "99999999999", "4862", "328",  "+",
        "-", "x", "abc", "",  " ",  "\t", "5 6 7",  "1e3",   "0x10",  "--4",   "\xa0\xff",    "300",  "-300", "100000"};
    std::string in = "kk";
    for (std::size_t n = 0; n < lines; ++n) {
        in += words[rng() % words.size()];
        if (rng() % 4 == 0) in += static_cast<char>('a' + rng() % 26);  // a stray key for a chart
        in += '\n';
    }
    return in;
}

TEST(Robustness, RandomTypingAlwaysEnds) {
    std::mt19937 rng(20261221);
    for (int game = 0; game < 300; ++game) {
        const std::string input = random_input(rng, 40 + rng() % 200);
        std::vector<std::int64_t> clock;
        for (int k = 0; k < 50; ++k) clock.push_back(static_cast<std::int64_t>(rng() % 65536));
        GameRun g(input, clock);
        EXPECT_EQ(g.status, 0) << input;
        // Either the input ran out, or the game was lost or quit before.
        const bool over = g.out().ends_with("\fKonec hry!\n") || g.fe.unread_input() == 0 ||
                          g.out().ends_with("10-Konec hry bez skore.\n");
        EXPECT_TRUE(over) << input;
    }
}

TEST(Robustness, BinaryInput) {
    std::mt19937 rng(7);
    for (int game = 0; game < 100; ++game) {
        std::string input;
        const std::size_t n = 1 + rng() % 3000;
        for (std::size_t k = 0; k < n; ++k) input += static_cast<char>(rng() % 256);
        GameRun g(input, {static_cast<std::int64_t>(rng())});
        EXPECT_EQ(g.status, 0);
    }
}

}  // namespace
