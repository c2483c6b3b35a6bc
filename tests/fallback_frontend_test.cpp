// Front ends that stand behind one another: the automatic choice chains
// them, so that each one that cannot open gives the game to the next.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/wrappers.h"
#include "tests/headless.h"

namespace kavrin {
namespace {

struct Chain {
    HeadlessFrontend* first = nullptr;
    HeadlessFrontend* second = nullptr;
    HeadlessFrontend* third = nullptr;
    int made = 1;  // front ends made so far
    std::unique_ptr<Frontend> whole;
};

// first, then second, then third; quietly, as the automatic choice does.
void make_chain(Chain& c, bool first_opens, bool second_opens) {
    auto first = std::make_unique<HeadlessFrontend>("a");
    first->display_available = first_opens;
    c.first = first.get();
    c.whole = std::make_unique<FallbackFrontend>(
        std::move(first), "first",
        [&c, second_opens] {
            ++c.made;
            auto second = std::make_unique<HeadlessFrontend>("b");
            second->display_available = second_opens;
            c.second = second.get();
            return std::make_unique<FallbackFrontend>(
                std::move(second), "second",
                [&c] {
                    ++c.made;
                    auto third = std::make_unique<HeadlessFrontend>("c");
                    c.third = third.get();
                    return third;
                },
                "third", true);
        },
        "", true);
}

TEST(FallbackFrontend, EachThatCannotOpenGivesTheGameToTheNext) {
    struct Case {
        bool first_opens, second_opens;
        int made;
        std::string transcript_of;  // "first", "second" or "third"
    } cases[] = {
        {true, true, 1, "first"},    // the next ones are never made
        {false, true, 2, "second"},  // a display that does not answer: the terminal
        {false, false, 3, "third"},  // nor a terminal: plain text
    };
    for (const Case& k : cases) {
        Chain c;
        make_chain(c, k.first_opens, k.second_opens);
        EXPECT_TRUE(c.whole->open()) << k.transcript_of;  // quietly: the game goes on
        EXPECT_TRUE(c.whole->transcript("Je 1 den."));
        EXPECT_TRUE(c.whole->key());
        EXPECT_EQ(c.made, k.made) << k.transcript_of;
        HeadlessFrontend* used = k.transcript_of == "first"    ? c.first
                                 : k.transcript_of == "second" ? c.second
                                                               : c.third;
        EXPECT_EQ(used->transcript_cp852(), "Je 1 den.") << k.transcript_of;
        EXPECT_EQ(used->unread_input(), 0u) << k.transcript_of;  // its key was the one read
        EXPECT_EQ(static_cast<FallbackFrontend&>(*c.whole).opened(), k.transcript_of);  // what the run asks
    }
}

TEST(FallbackFrontend, NamedOneThatCannotOpenIsAFailedStartReportedBehindIt) {
    auto named = std::make_unique<HeadlessFrontend>();
    named->display_available = false;
    HeadlessFrontend* plain = nullptr;
    FallbackFrontend whole(
        std::move(named), "window",
        [&plain] {
            auto p = std::make_unique<HeadlessFrontend>("k");
            plain = p.get();
            return p;
        },
        "plain", false);
    EXPECT_FALSE(whole.open());  // the game reports that no graphics hardware was found...
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(whole.transcript("Graphics error"));  // ...through the one behind
    EXPECT_EQ(plain->transcript_cp852(), "Graphics error");
    EXPECT_EQ(whole.opened(), "plain");
}

TEST(FallbackFrontend, OneThatCouldNotBeMadeGivesWayAtOnce) {
    HeadlessFrontend* behind = nullptr;
    FallbackFrontend whole(
        nullptr, "window",
        [&behind] {
            auto p = std::make_unique<HeadlessFrontend>();
            behind = p.get();
            return p;
        },
        "plain", true);
    EXPECT_TRUE(whole.open());
    ASSERT_NE(behind, nullptr);
}

}  // namespace
}  // namespace kavrin
