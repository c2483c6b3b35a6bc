// Keys, lines and pixels as every interactive front end handles them.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/parts/input.h"
#include "frontend/parts/pixels.h"
#include "screen/cp852.h"

namespace kavrin {
namespace {

using Kind = KeyPress::Kind;

TEST(WholeScale, LargestWholeScaleThatFits) {
    struct Case {
        int width, height, scale;
    };
    for (const Case c : {Case{1600, 1200, 2}, Case{1280, 960, 2}, Case{1279, 960, 1}, Case{1280, 959, 1},
                         Case{1920, 1080, 2}, Case{1920, 1040, 2}, Case{2560, 1440, 3}, Case{3840, 2160, 4},
                         Case{640, 480, 1}, Case{320, 200, 1}, Case{0, 0, 1}})
        EXPECT_EQ(whole_scale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST(TextInput, KeepsPrintableCharactersOfCodePage852) {
    struct Case {
        std::string_view utf8;
        std::string_view cp852;
    };
    for (const Case c : {
             Case{"7", "7"}, Case{"-12+", "-12+"}, Case{" ", " "}, Case{"ř", "ř"_852}, Case{"ŘŽČŮ", "ŘŽČŮ"_852},
             Case{"žluťoučký kůň", "žluťoučký kůň"_852}, Case{"€", ""},  // not in code page 852
             Case{"a€b", "ab"},                                          // the rest of the text still counts
             Case{"😀1", "1"},                                            // four-byte UTF-8
             Case{"\r\t\x1b\x7f", ""},                                   // control characters type nothing
             Case{"\xff"
                  "1",
                  "1"},         // not UTF-8 at all
             Case{"\xc5", ""},  // cut short
             Case{"\xc5"
                  "1",
                  "1"},  // cut short, then a digit
         })
        EXPECT_EQ(utf8_to_cp852(c.utf8), c.cp852) << c.utf8;
}

TEST(Argb, PaletteColoursRowByRow) {
    Framebuffer fb;
    fb.set(0, 0, colour::green);
    fb.set(639, 0, colour::light_blue);
    fb.set(1, 1, colour::white);
    fb.set(639, 479, colour::yellow);
    // A texture row may be longer than the screen's; what lies beyond stays.
    constexpr int pitch = (Framebuffer::width + 3) * 4;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch / 4 * Framebuffer::height), 0x12345678u);
    to_argb(fb, out.data(), pitch);
    auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y * (pitch / 4) + x)]; };
    EXPECT_EQ(at(0, 0), 0xFF00AA00u);
    EXPECT_EQ(at(1, 0), 0xFF000000u);
    EXPECT_EQ(at(639, 0), 0xFF5555FFu);
    EXPECT_EQ(at(640, 0), 0x12345678u);
    EXPECT_EQ(at(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(639, 479), 0xFFFFFF55u);
    EXPECT_EQ(at(642, 479), 0x12345678u);
}

TEST(KeyQueue, AKeyAndItsTextAreOnePress) {
    KeyQueue q;
    q.key_down(Kind::other);
    q.text("ř");
    q.key_up();
    q.key_down(Kind::other);  // a key that types nothing, like an arrow
    q.key_up();
    q.key_down(Kind::enter);
    q.key_up();
    EXPECT_EQ(q.take_key(), (KeyPress{Kind::other, std::string("ř"_852)}));
    EXPECT_EQ(q.take_key(), (KeyPress{Kind::other, ""}));
    EXPECT_EQ(q.take_key(), (KeyPress{Kind::enter, ""}));
    EXPECT_EQ(q.take_key(), std::nullopt);
}

TEST(KeyQueue, PressesKeepTheirOrderWhenTypedAhead) {
    KeyQueue q;
    // Fast typing: the next key goes down before the last comes up.
    q.key_down(Kind::other);
    q.text("1");
    q.key_down(Kind::other);
    q.text("2");
    q.key_up();
    q.key_up();
    EXPECT_EQ(q.take_text(), (KeyPress{Kind::other, "1"}));
    EXPECT_EQ(q.take_text(), (KeyPress{Kind::other, "2"}));
    EXPECT_TRUE(q.empty());
}

TEST(KeyQueue, TextWithoutItsOwnKeyIsAPressOfItsOwn) {
    KeyQueue q;
    q.key_down(Kind::other);  // a dead key: no text yet
    q.key_up();
    q.key_down(Kind::other);  // the letter it accents
    q.text("é");
    q.key_up();
    q.text("ž");  // committed by an input method after every key came up
    EXPECT_EQ(q.take_text(), (KeyPress{Kind::other, ""}));
    EXPECT_EQ(q.take_text(), (KeyPress{Kind::other, std::string("é"_852)}));
    EXPECT_EQ(q.take_text(), (KeyPress{Kind::other, std::string("ž"_852)}));
    EXPECT_TRUE(q.empty());
}

TEST(KeyQueue, TextComingForATakenKeyCountsForALineNotForAKeyWait) {
    KeyQueue keys;
    keys.key_down(Kind::other);
    ASSERT_TRUE(keys.take_key());
    keys.text("k");  // the key was the press, its text is part of it
    EXPECT_TRUE(keys.empty());
    keys.key_up();
    keys.text("m");  // text after the key came up is new
    EXPECT_EQ(keys.take_key(), (KeyPress{Kind::other, "m"}));

    KeyQueue line;
    line.key_down(Kind::other);
    ASSERT_TRUE(line.take_text());
    line.text("7");  // the line must not lose the digit
    EXPECT_EQ(line.take_text(), (KeyPress{Kind::other, "7"}));
}

// What a line does on the screen, as the console would be told.
struct EchoLog final : LineEcho {
    std::string shown;
    int erased = 0;
    bool ended = false;
    void echo(unsigned char byte) override { shown += static_cast<char>(byte); }
    void erase() override {
        ++erased;
        shown.pop_back();
    }
    void end_line() override { ended = true; }
};

KeyPress typed(std::string text) { return KeyPress{Kind::other, std::move(text)}; }
const KeyPress enter{Kind::enter, ""};
const KeyPress backspace{Kind::backspace, ""};

TEST(LineEditor, EchoesEditsAndEndsWithEnter) {
    LineEditor line;
    EchoLog log;
    EXPECT_FALSE(line.feed(backspace, log));  // nothing to take back yet
    EXPECT_EQ(log.erased, 0);
    for (const KeyPress& p :
         {typed("1"), typed("2"), backspace, typed("5 "), KeyPress{Kind::other, ""}, typed(std::string("ř"_852))})
        EXPECT_FALSE(line.feed(p, log));
    EXPECT_EQ(line.text(), "15 " + std::string("ř"_852));
    EXPECT_EQ(log.shown, line.text());
    EXPECT_EQ(log.erased, 1);
    EXPECT_FALSE(log.ended);
    EXPECT_TRUE(line.feed(enter, log));
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(line.text(), "15 " + std::string("ř"_852));
}

TEST(LineEditor, HoldsAtMost511Bytes) {
    LineEditor line;
    EchoLog log;
    for (int k = 0; k < 600; ++k) line.feed(typed("9"), log);
    line.feed(typed("12"), log);
    EXPECT_EQ(line.text(), std::string(511, '9'));
    EXPECT_EQ(log.shown.size(), 511u);  // what does not fit is not shown either
    line.feed(backspace, log);
    line.feed(typed("12"), log);  // room for one again
    EXPECT_EQ(line.text(), std::string(510, '9') + "1");
    EXPECT_EQ(log.shown, line.text());
}

}  // namespace
}  // namespace kavrin
