/*
 * Writes small files into a temporary folder and reads them back through TextFile, to pin down
 * which bytes it drops, where it ends and what a missing file gives.
 */
#include "screen/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/temp_dir.h"

namespace kavrin {
namespace {

std::string read_all(const std::filesystem::path& p) {
    std::optional<TextFile> f = TextFile::open(p);
    EXPECT_TRUE(f.has_value());
    std::string s;
    for (int c = f->getc(); c != TextFile::end; c = f->getc()) s += static_cast<char>(c);
    EXPECT_EQ(f->getc(), TextFile::end);  // stays ended
    return s;
}

TEST(TextFile, DropsCarriageReturnsAndEndsAtByte26) {
    TempDir dir;
    // The 16 bytes are eight for the two lines, byte 26, and seven after it.
    dir.write("a.txt", std::string("ab\r\ncd\r\n\x1a"
                                   "hidden\n",
                                   16));
    EXPECT_EQ(read_all(dir.path() / "a.txt"), "ab\ncd\n");
    // The explicit length keeps the zero byte; 0xff has to come back as a byte, not as the end.
    dir.write("b.txt", std::string("\xff\x80\x00z", 4));
    EXPECT_EQ(read_all(dir.path() / "b.txt"), std::string("\xff\x80\x00z", 4));
}

TEST(TextFile, MissingFileGivesNoHandle) {
    TempDir dir;
    EXPECT_FALSE(TextFile::open(dir.path() / "none.txt").has_value());
}

}  // namespace
}  // namespace kavrin
