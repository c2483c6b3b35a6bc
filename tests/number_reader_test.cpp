#include "screen/number_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kavrin {
namespace {

// Feeds typed lines to a reader and collects what successive prompts get.
struct Typed {
    std::deque<std::string> lines;
    NumberReader reader;
    int lines_taken = 0;

    std::optional<int> read() {
        const auto n = reader.read([this] {
            if (lines.empty()) throw std::runtime_error("waited for a line that was never typed");
            ++lines_taken;
            std::string l = lines.front();
            lines.pop_front();
            return l;
        });
        if (!n) return std::nullopt;
        return n->value();
    }
};

TEST(NumberReader, TypedLines) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::optional<int>> reads;
    } cases[] = {
        {{"7"}, {7}},
        {{"  \t 42"}, {42}},
        {{"", "   ", "5"}, {5}},  // blank lines wait for more
        {{"+12"}, {12}},
        {{"-5"}, {-5}},
        {{"1 2 3"}, {1, 2, 3}},  // several numbers to a line
        {{"32767"}, {32767}},
        {{"32768"}, {-32768}},
        {{"65536"}, {0}},
        {{"65537"}, {1}},
        {{"-32769"}, {32767}},
        {{"4294967295"}, {-1}},     // 2^32 - 1: still 32 bits
        {{"4294967296"}, {-1, 6}},  // the digit that overflows stays
        {{"-99999999999"}, {0, 99}},
        {{"007"}, {7}},
        {{"abc", "3"}, {std::nullopt, 3}},  // a typo costs one prompt
        {{"5abc", "4"}, {5, std::nullopt, 4}},
        {{"- 5", "6"}, {std::nullopt, 6}},
        {{"-", "8"}, {std::nullopt, 8}},
        {{"12x34 9", "1"}, {12, std::nullopt, 1}},
    };
    for (const Case& c : cases) {
        Typed t;
        t.lines.assign(c.lines.begin(), c.lines.end());
        std::vector<std::optional<int>> got;
        for (std::size_t k = 0; k < c.reads.size(); ++k) got.push_back(t.read());
        EXPECT_EQ(got, c.reads) << "first line: \"" << c.lines.front() << "\"";
    }
}

TEST(NumberReader, HeldLineIsKeptBetweenReads) {
    Typed t;
    t.lines = {"10 20"};
    EXPECT_EQ(t.read(), 10);
    EXPECT_EQ(t.reader.held(), " 20\n");
    EXPECT_EQ(t.read(), 20);
    t.lines = {"30"};
    EXPECT_EQ(t.read(), 30);
    EXPECT_EQ(t.lines_taken, 2);
}

TEST(NumberReader, OverLongLineIsCutToTheHeldCapacity) {
    Typed t;
    t.lines = {std::string(600, '1'), "2"};
    // 511 digits are held: 51 reads of ten digits each overflow (-1), one
    // read takes the last digit, and the next read goes on to the next line.
    for (int k = 0; k < 51; ++k) ASSERT_EQ(t.read(), -1);
    EXPECT_EQ(t.read(), 1);
    EXPECT_EQ(t.read(), 2);
}

}  // namespace
}  // namespace kavrin
