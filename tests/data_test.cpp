// The two shipped text files as the player reads them on the 80-column
// console, in Czech and in every language that has its own: the jokes must
// not break a word where a row runs out, and the introduction's lines must
// cover each other on the ticker row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "game/jazyky.h"
#include "game/texty.h"
#include "screen/cp852.h"
#include "screen/text_file.h"

namespace kavrin {
namespace {

constexpr int columns = 80;

// The file as the game reads it: carriage returns dropped, a byte 26 ends it.
std::string read_text(const std::string& name) {
    std::optional<TextFile> f = TextFile::open(std::filesystem::path(KAVRIN_SOURCE_DIR) / "data" / name);
    if (!f) throw std::runtime_error("cannot open data/" + name);
    std::string bytes;
    for (int c = f->getc(); c != TextFile::end; c = f->getc()) bytes += static_cast<char>(c);
    return bytes;
}

// The file in each language whose data/ has it: Czech always, and the
// siblings of the translations.
struct LanguageFile {
    std::string_view language;
    std::string name;
};
std::vector<LanguageFile> in_every_language(std::string_view czech_name) {
    std::vector<LanguageFile> files;
    for (const Language& l : languages()) {
        const std::string name = file_in_language(czech_name, l.code);
        if (std::filesystem::exists(std::filesystem::path(KAVRIN_SOURCE_DIR) / "data" / name))
            files.push_back({l.code, name});
    }
    return files;
}

// Written from `start_column` (0-based) as the console writes it, wrapping to
// the next row after column 80: the word cut in two by a wrap, or nothing.
std::optional<std::string> word_broken_at_wrap(std::string_view text, int start_column) {
    int column = start_column;
    std::size_t wrapped_after = std::string_view::npos;  // index of the byte that filled a row
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (wrapped_after != std::string_view::npos) {
            if (c != ' ' && c != '\n' && text[wrapped_after] != ' ') {
                const std::size_t from = text.find_last_of(" \n", wrapped_after);
                const std::size_t to = text.find_first_of(" \n", k);
                const std::size_t begin = from == std::string_view::npos ? 0 : from + 1;
                return cp852_to_utf8(text.substr(begin, to == std::string_view::npos ? to : to - begin));
            }
            wrapped_after = std::string_view::npos;
        }
        if (c == '\n') {
            column = 0;
        } else if (++column == columns) {
            column = 0;
            wrapped_after = k;
        }
    }
    return std::nullopt;
}

// Multi-byte UTF-8 all through: a file saved in the wrong encoding.
bool looks_like_utf8(std::string_view bytes) {
    bool multibyte = false;
    for (std::size_t k = 0; k < bytes.size();) {
        const Utf8Char c = next_utf8(bytes.substr(k));
        if (!c.valid) return false;
        multibyte = multibyte || c.length > 1;
        k += c.length;
    }
    return multibyte;
}

// Bytes the console shows as a character of its own: all but the controls.
std::optional<std::size_t> first_control(std::string_view bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k)
        if (static_cast<unsigned char>(bytes[k]) < 32 && bytes[k] != '\n') return k;
    return std::nullopt;
}

TEST(Data, TheWrapCheckFindsWordsCutAtColumn80) {
    const std::string x78(78, 'x');
    struct Case {
        std::string text;
        int start;
        std::optional<std::string> broken;
    } cases[] = {
        {x78 + "x word", 0, std::nullopt},                   // the blank fills column 80
        {x78 + " word", 0, "word"},                          // "w" in column 80, "ord" below
        {std::string(80, 'x') + "\nword", 0, std::nullopt},  // a full row, then the file's own break
        {"ab cd", 77, std::nullopt},
        {"ab cd", 76, "cd"},
        {"\nab cd", 76, std::nullopt},  // a line feed starts again at column 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(word_broken_at_wrap(c.text, c.start), c.broken) << c.text.size() << " bytes from " << c.start;
}

TEST(Data, EnglishHasItsOwnIntroductionAndJokesInTheGameFolder) {
    for (std::string_view czech_name : {texty::intro_file, texty::joke_file}) {
        const std::vector<LanguageFile> files = in_every_language(czech_name);
        const std::string english = file_in_language(czech_name, "en");
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const LanguageFile& f) { return f.language == "en"; }))
            << "data/" << english << " is missing";
        for (const LanguageFile& f : files)
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(KAVRIN_GAME_DIR) / f.name))
                << f.name << " is not in the game folder";
    }
}

TEST(Data, NoJokeBreaksAWordAtTheEndOfARow) {
    for (const LanguageFile& f : in_every_language(texty::joke_file)) {
        SCOPED_TRACE(f.name);
        const std::string file = read_text(f.name);
        ASSERT_FALSE(looks_like_utf8(file)) << f.name << " must be code page 852, not UTF-8";
        // Joke n runs from after the (n-1)-th "!" to the n-th; what follows the
        // last "!" is no joke.
        std::vector<std::string> jokes;
        for (std::size_t from = 0, bang; (bang = file.find('!', from)) != std::string::npos; from = bang + 1)
            jokes.push_back(file.substr(from, bang - from));
        ASSERT_GE(jokes.size(), 10u);
        for (std::size_t n = 0; n < jokes.size(); ++n) {
            const std::string& joke = jokes[n];
            const std::string told = cp852_to_utf8(joke);
            EXPECT_NE(joke.find_first_not_of(" \n"), std::string::npos) << "joke " << n + 1 << " is empty";
            EXPECT_EQ(first_control(joke), std::nullopt) << "joke " << n + 1 << ": " << told;
            // Each is told right after the preface, which leaves the cursor at column 1.
            const std::string shown = std::string(tr(f.language, texty::vtip_uvod)) + joke;
            const std::optional<std::string> broken = word_broken_at_wrap(shown, 0);
            EXPECT_EQ(broken, std::nullopt)
                << "joke " << n + 1 << " breaks \"" << broken.value_or("") << "\": " << told;
        }
    }
}

TEST(Data, TheIntroductionLinesCoverEachOther) {
    for (const LanguageFile& f : in_every_language(texty::intro_file)) {
        SCOPED_TRACE(f.name);
        const std::string file = read_text(f.name);
        ASSERT_FALSE(looks_like_utf8(file)) << f.name << " must be code page 852, not UTF-8";
        EXPECT_EQ(first_control(file), std::nullopt);
        std::vector<std::string> lines;
        for (std::size_t from = 0;;) {
            const std::size_t end = file.find('\n', from);
            lines.push_back(file.substr(from, end == std::string::npos ? end : end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        if (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // a final line feed
        ASSERT_GE(lines.size(), 2u);
        // The ticker row from column 20: each line is written over what the one
        // before left, and must not run on into the row below.
        constexpr std::size_t room = columns - 19;
        std::string row(room, ' ');
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const std::string& line = lines[n];
            EXPECT_LE(line.size(), room) << "line " << n + 1 << " runs past column 80";
            row.replace(0, std::min(line.size(), room), line.substr(0, room));
            const std::size_t visible = row.find_last_not_of(' ') + 1;
            EXPECT_LE(visible, line.size())
                << "line " << n + 1 << " leaves the end of a longer one behind: " << cp852_to_utf8(row);
        }
        EXPECT_NE(lines.back().find_first_not_of(' '), std::string::npos) << "the line that stays is blank";
    }
}

}  // namespace
}  // namespace kavrin
