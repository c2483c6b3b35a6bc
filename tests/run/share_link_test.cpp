// Games shared as links: made, opened and watched.
#include <gtest/gtest.h>

#include "run/options.h"
#include "run/share_link.h"

#include "tests/run/player.h"

namespace kavrin {
namespace {

using namespace kavrin::test;

// The recording is long and repetitive, 300 days of nearly the same lines, so that the size check
// below can tell compressed data from data merely encoded.
TEST(ShareLink, AGameGoesThroughALinkWhole) {
    std::string recording = recording::header();
    for (int day = 0; day < 300; ++day) recording += "line " + std::to_string(day) + "\nclock 1767225646\nkey\n";
    const std::string link = "https://example.org/kavrin/index.html" + share_link::fragment(recording);
    EXPECT_TRUE(share_link::is_link(link));
    EXPECT_FALSE(share_link::is_link("games/20260101-000046.rec"));
    EXPECT_LT(link.size(), recording.size() / 4);  // compressed
    EXPECT_EQ(share_link::open(link).recording, recording);
    // Trackers and chat programs may append parameters to a link; what follows the "&" is not part
    // of the game.
    EXPECT_EQ(share_link::open(link + "&utm_source=chat").recording, recording);
    const std::string fragment = link.substr(link.find('#'));
    EXPECT_EQ(share_link::open(fragment).recording, recording);

    // Six is the length of "#hra1=", so data is the encoded game alone.
    const std::string data = fragment.substr(6);
    // The four are no data at all, data cut in half, a character outside the encoding's alphabet,
    // and surplus data after the end. None may yield a partial recording.
    for (const std::string& damaged : {std::string("#hra1="), "#hra1=" + data.substr(0, data.size() / 2),
                                       "#hra1=" + data.substr(0, 5) + "*" + data.substr(6), "#hra1=" + data + "AAAA"}) {
        const share_link::Opened opened = share_link::open(damaged);
        EXPECT_FALSE(opened.recording.has_value()) << damaged.substr(0, 40);
        EXPECT_NE(opened.problem.find("damaged"), std::string::npos) << opened.problem;
    }
    // The same sound data under another number gets its own message, so the player is not told
    // that the link is damaged.
    EXPECT_NE(share_link::open("#hra2=" + data).problem.find("another version"), std::string::npos);
}

// The link is fixed text because a round trip through fragment and open would also pass if both
// shared a mistake. Only opening is checked, since two deflate compressors may pack the same text
// into different bytes.
TEST(ShareLink, ALinkMadeByTheBrowserOpensHere) {
    // As the page made it, with CompressionStream("deflate-raw"), for a game
    // quit on its first day.
    const std::string link =
        "http://127.0.0.1:35963/#hra1=y04sK8rM0y1KTc4vSsnMS1cw5MpOrQTjnMy8VAVTruSc_ORsBQMI1xBBp-alAEUB";
    EXPECT_EQ(share_link::open(link).recording,
              "kavrin-recording 1\nkey\nkey\nline 5\nclock 0\nline 10\nline 10\nend 0\n");
}

TEST(ShareLink, ALinkIsWatchedLikeItsFile) {
    Player player;
    const std::filesystem::path file = player.home.path() / "game.rec";
    // The game's output while it was played is the yardstick: watching it from the link must print
    // the same text.
    const Player::Result played = player.run({"--frontend=plain", "--record=" + file.string()}, "kk5\n10\n10\n");
    const std::string link = "https://example.org/" + share_link::fragment(read_file(file));
    const Player::Result watched = player.run({"--watch=" + link});
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.out, played.out);
    // A link cut short is named as the player knows it, not by where it is held.
    const std::string cut = read_file(file).substr(0, read_file(file).rfind("line"));
    testing::internal::CaptureStderr();
    // Here the recording is torn, not the link: its last "line" entry is replaced by "lin" and
    // then packed properly. It therefore opens, and is watched as far as it goes with status 0.
    EXPECT_EQ(player.run({"--watch=https://example.org/" + share_link::fragment(cut + "lin\n")}).status, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hra z odkazu"), std::string::npos) << err;
    EXPECT_EQ(err.find("/proc/"), std::string::npos) << err;
    // A link that holds something other than a game says so.
    testing::internal::CaptureStderr();
    // fragment already begins with "#", so its first character is dropped before one is put in
    // front. The link unpacks well, and it is the text inside that is refused.
    EXPECT_EQ(player.run({"--watch=#" + share_link::fragment("hello\n").substr(1)}).ended_early,
              exit_status::nothing_to_watch);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("není to záznam hry Kavrin"), std::string::npos);
}

}  // namespace
}  // namespace kavrin
