// The game in other languages than Czech: each translation keeps the layout
// the Czech text has on the 80-column console, a whole English game stands on
// the same rows as the Czech one, and the player's choice of language and
// the files of a language are found as the player expects.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>

#include "base/words.h"
#include "game/jazyky.h"
#include "game/texty.h"
#include "run/language.h"
#include "run/options.h"
#include "run/recording.h"
#include "run/scores.h"
#include "screen/cp852.h"
#include "tests/game_run.h"
#include "tests/temp_dir.h"

namespace kavrin {
namespace {

constexpr int columns = 80;
constexpr int widest_number = 6;  // "-32768"

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos) return lines;
        from = end + 1;
    }
}

// Columns a line takes with its numbers at their widest.
std::size_t widest(std::string_view line) {
    std::size_t width = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line.substr(k, 2) == "%d") {
            width += widest_number;
            ++k;
        } else {
            ++width;
        }
    }
    return width;
}

std::size_t leading(std::string_view s, char c) {
    const std::size_t n = s.find_first_not_of(c);
    return n == std::string_view::npos ? s.size() : n;
}

std::size_t trailing(std::string_view s, char c) {
    const std::size_t n = s.find_last_not_of(c);
    return n == std::string_view::npos ? s.size() : s.size() - 1 - n;
}

std::vector<const Language*> translations() {
    std::vector<const Language*> out;
    for (const Language& l : languages())
        if (l.code != czech) out.push_back(&l);
    return out;
}

TEST(Translation, EnglishTranslatesEveryText) {
    const Language* english = find_language("en");
    ASSERT_NE(english, nullptr);
    for (std::string_view czech_text : {texty::titul, texty::hlavicka, texty::menu, texty::vtip_uvod,
                                        texty::legenda_hornici, texty::skore, texty::konec_hry}) {
        const auto t = std::find_if(english->texts.begin(), english->texts.end(),
                                    [&](const Translation& e) { return e.czech == czech_text; });
        EXPECT_NE(t, english->texts.end()) << cp852_to_utf8(czech_text);
    }
    EXPECT_EQ(tr("en", texty::konec_hry), "Game over!");
    EXPECT_EQ(tr("en", texty::den), "Day %d.\n");
}

TEST(Translation, CzechAndUnknownLanguagesShowTheGameItself) {
    // The very bytes of texty.h, not a copy that might differ.
    EXPECT_EQ(tr("cs", texty::menu).data(), texty::menu.data());
    EXPECT_EQ(tr("xx", texty::menu).data(), texty::menu.data());
    EXPECT_EQ(tr("en", "not a text of the game"), "not a text of the game");
}

// Every translation keeps what the Czech text's place on the screen needs:
// the same line breaks, the same blanks before the words (the summary's
// columns), and every line within the 80 columns where the Czech one is,
// with its numbers at their widest and, for a text that the next one goes
// on from (a prompt, with the typed number after it), room for a number.
TEST(Translation, EveryTextKeepsTheLayoutOfTheCzech) {
    for (const Language* language : translations()) {
        for (const Translation& t : language->texts) {
            if (t.czech.empty()) continue;
            SCOPED_TRACE(std::string(language->code) + ": \"" + cp852_to_utf8(t.czech) + "\"");
            const std::vector<std::string_view> cs = lines_of(t.czech);
            const std::vector<std::string_view> tx = lines_of(t.text);
            ASSERT_EQ(tx.size(), cs.size()) << "line breaks";
            EXPECT_EQ(leading(t.text, '\n'), leading(t.czech, '\n'));
            EXPECT_EQ(trailing(t.text, '\n'), trailing(t.czech, '\n'));
            for (std::size_t n = 0; n < cs.size(); ++n) {
                EXPECT_EQ(leading(tx[n], ' '), leading(cs[n], ' ')) << "blanks before line " << n + 1;
                const std::size_t after = n + 1 == cs.size() ? widest_number : 0;
                if (widest(cs[n]) + after < columns) {
                    EXPECT_LT(widest(tx[n]) + after, columns) << "line " << n + 1 << ": " << cp852_to_utf8(tx[n]);
                }
                for (char c : tx[n]) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a control character";
            }
        }
    }
}

TEST(Translation, TheHeadingsKeepTheirLines) {
    for (const Language* language : translations()) {
        SCOPED_TRACE(language->code);
        const std::string_view code = language->code;
        // The underline is as long as the heading of the machine purchase.
        EXPECT_EQ(tr(code, texty::technologie_cara).size(), tr(code, texty::technologie).size());
        // The line of hyphens ends one column after the welcome.
        EXPECT_EQ(lines_of(tr(code, texty::oddelovac)).back().size(),
                  lines_of(tr(code, texty::vitejte)).back().size() + 1);
    }
}

// A game that shows every text: each event, the trader's purchase, a joke,
// the machines, the bribes, a hire that fails into the machines, miners who
// leave, and the end.
const std::string every_text = "kk"
                               "10\n1\n10\n1\n328\nkk"
                               "200\n50\n2\n1\nk"
                               "0\n100\n3\n1\nk"
                               "0\n100\n1\n160\n0\nk"
                               "100\n100\n0\nk"
                               "0\n0\n0\nk"
                               "0\n0\n0\nk"
                               "0\n0\nkk";
const std::vector<std::int64_t> every_clock = {
    GameRun::second_with(5),       GameRun::second_with(7), GameRun::second_with(7),     GameRun::second_with(1),
    GameRun::second_with(2, 0, 1), GameRun::second_with(3), GameRun::second_with(6, 10), GameRun::second_with(4)};

// Whether a text shows in a transcript: all its parts around the numbers.
bool shows(std::string_view transcript, std::string_view text) {
    for (std::size_t from = 0;;) {
        const std::size_t number = text.find("%d", from);
        const std::string_view part = text.substr(from, number == std::string_view::npos ? number : number - from);
        if (!part.empty() && transcript.find(part) == std::string_view::npos) return false;
        if (number == std::string_view::npos) return true;
        from = number + 2;
    }
}

TEST(Translation, AWholeEnglishGameStandsOnTheRowsOfTheCzechOne) {
    const GameRun cs(every_text, every_clock, KAVRIN_GAME_DIR, true, "cs");
    const GameRun en(every_text, every_clock, KAVRIN_GAME_DIR, true, "en");
    EXPECT_EQ(cs.status, 0);
    EXPECT_EQ(en.status, 0);
    EXPECT_EQ(en.fe.unread_input(), 0u);
    EXPECT_EQ(cs.fe.unread_input(), 0u);
    const std::string_view cs_out = cs.fe.transcript_cp852();
    const std::string_view en_out = en.fe.transcript_cp852();
    const Language* english = find_language("en");
    ASSERT_NE(english, nullptr);
    for (const Translation& t : english->texts) {
        if (std::ranges::find(texty::told::all, t.czech) != std::end(texty::told::all))
            continue;  // never on the screen
        EXPECT_TRUE(shows(cs_out, t.czech)) << "the game never shows " << cp852_to_utf8(t.czech);
        EXPECT_TRUE(shows(en_out, t.text)) << "the English game never shows " << cp852_to_utf8(t.text);
    }
    // From the first day on, every screen has its cursor on the same row in
    // both languages: no English line runs on into the next row where the
    // Czech one does not, typed numbers included. Only a joke is a text of
    // its own length.
    auto first_day = [](const GameRun& g) {
        const std::size_t day = g.fe.transcript_cp852().find(tr(g.io->language(), texty::hlavicka));
        const auto& frames = g.fe.frames();
        return std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.at > day; }) - frames.begin();
    };
    const std::ptrdiff_t cs_day = first_day(cs);
    const std::ptrdiff_t en_day = first_day(en);
    ASSERT_EQ(cs.fe.frames().size() - static_cast<std::size_t>(cs_day),
              en.fe.frames().size() - static_cast<std::size_t>(en_day));
    int compared = 0;
    for (std::size_t k = static_cast<std::size_t>(cs_day), e = static_cast<std::size_t>(en_day);
         k < cs.fe.frames().size(); ++k, ++e) {
        const HeadlessFrontend::Frame& a = cs.fe.frames()[k];
        const HeadlessFrontend::Frame& b = en.fe.frames()[e];
        const std::string_view shown = en_out.substr(0, b.at);
        const std::string_view screen = shown.substr(shown.rfind('\f') + 1);
        if (screen.find(tr("en", texty::vtip_uvod)) != std::string_view::npos) continue;
        if (b.screen.text.cursor_row != a.screen.text.cursor_row) {
            ADD_FAILURE() << "the English cursor stands on row " << b.screen.text.cursor_row + 1
                          << ", the Czech on row " << a.screen.text.cursor_row + 1 << ", after: ..."
                          << cp852_to_utf8(screen.substr(screen.size() - std::min<std::size_t>(screen.size(), 160)));
            break;  // every screen after it differs too
        }
        ++compared;
    }
    EXPECT_GT(compared, 100);

    // No Czech letter in the English game: only the underline and the
    // introduction's drawings lie outside ASCII.
    for (char c : en_out) {
        const char32_t u = cp852_to_unicode(static_cast<unsigned char>(c));
        EXPECT_FALSE(u >= 0xC0 && u < 0x180) << "a Czech letter: " << cp852_to_utf8(std::string(1, c));
    }
}

TEST(Translation, TheChoiceOfLanguage) {
    using Vars = std::map<std::string, std::string>;
    struct Case {
        const char* option;
        Vars environment;
        std::optional<std::string> chosen;
    } cases[] = {
        {nullptr, {}, "cs"},
        {"", {{"KAVRIN_LANG", ""}}, "cs"},
        {nullptr, {{"KAVRIN_LANG", "en"}}, "en"},
        {"en", {}, "en"},
        {"cs", {{"KAVRIN_LANG", "en"}}, "cs"},
        {"en", {{"KAVRIN_LANG", "cs"}}, "en"},
        {"", {{"KAVRIN_LANG", "en"}}, "en"},
        {nullptr, {{"KAVRIN_LANG", "EN"}}, std::nullopt},
        {nullptr, {{"KAVRIN_LANG", "en_GB.UTF-8"}}, std::nullopt},
        {"de", {{"KAVRIN_LANG", "en"}}, std::nullopt},
        // The desktop's language, as gettext programs take it.
        {nullptr, {{"LANG", "en_US.UTF-8"}}, "en"},
        {nullptr, {{"LANG", "cs_CZ.UTF-8"}}, "cs"},
        {nullptr, {{"LANG", "de_DE.UTF-8"}}, "cs"},  // a language the game lacks: its own
        {nullptr, {{"LANG", "C.UTF-8"}}, "cs"},
        {nullptr, {{"LANGUAGE", "en"}}, "en"},                 // no locale at all
        {nullptr, {{"LANGUAGE", "en"}, {"LANG", "C"}}, "cs"},  // C: LANGUAGE does not count
        {nullptr, {{"LANGUAGE", "en"}, {"LANG", "POSIX"}}, "cs"},
        {nullptr, {{"LANGUAGE", "de:en_GB:cs"}, {"LANG", "cs_CZ.UTF-8"}}, "en"},
        {nullptr, {{"LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, "en"},
        {nullptr, {{"LC_ALL", "cs_CZ.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "cs"},
        {nullptr, {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "cs_CZ.UTF-8"}}, "en"},
        {nullptr, {{"KAVRIN_LANG", "cs"}, {"LANG", "en_US.UTF-8"}}, "cs"},
        {"en", {{"LC_ALL", "C"}}, "en"},
    };
    for (const Case& c : cases) {
        std::string error;
        const Environment env = [&c](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        std::string shown = c.option ? c.option : "(none)";
        for (const auto& [k, v] : c.environment) shown += " " + k + "=" + v;
        EXPECT_EQ(choose_language(c.option, env, language_codes(), error), c.chosen) << shown;
        if (!c.chosen) {
            EXPECT_NE(error.find("cs, en"), std::string::npos) << error;
            EXPECT_NE(error.find(c.option && *c.option ? "--lang" : "KAVRIN_LANG"), std::string::npos) << error;
        }
    }
    std::string error;
    const Environment english = [](const char* name) -> const char* {
        return std::string_view(name) == "KAVRIN_LANG" ? "xx"
               : std::string_view(name) == "LANG"      ? "en_US.UTF-8"
                                                       : nullptr;
    };
    choose_language(nullptr, english, language_codes(), error);
    EXPECT_EQ(error, "unknown language \"xx\" (KAVRIN_LANG); the languages are cs, en");
    const Environment czech = [](const char* name) -> const char* {
        return std::string_view(name) == "KAVRIN_LANG" ? "xx" : nullptr;
    };
    choose_language(nullptr, czech, language_codes(), error);
    EXPECT_EQ(error, "neznámý jazyk \"xx\" (KAVRIN_LANG); jazyky jsou cs, en");
}

// What is said while the language is being chosen is in the language the
// player is choosing, as far as it is known: --lang as the command line
// gives it, then KAVRIN_LANG, the settings file and the desktop, passing
// over a language the game does not have.
TEST(Translation, WhatIsSaidBeforeTheChoiceIsInTheLanguageBeingChosen) {
    using Arguments = std::vector<std::string>;
    const struct {
        Arguments arguments;
        std::optional<std::string> asked;
    } options[] = {
        {{"kavrin"}, std::nullopt},
        {{"kavrin", "--lang=en", "--bogus"}, "en"},
        {{"kavrin", "--bogus", "--lang", "en"}, "en"},
        {{"kavrin", "--lang=cs", "--lang=en"}, "en"},
        {{"kavrin", "--lang"}, std::nullopt},
        {{"kavrin", "--", "--lang=en"}, std::nullopt},
        {{"kavrin", "--language=en"}, std::nullopt},
        {{"kavrin", "--la=en", "--bogus"}, "en"},
        {{"kavrin", "--lan", "en", "--bogus"}, "en"},
        {{"kavrin", "--lang=", "--bogus"}, ""},
        {{"kavrin", "-l", "en"}, std::nullopt},
    };
    for (const auto& c : options) EXPECT_EQ(language_option(c.arguments), c.asked) << c.arguments.back();

    using Vars = std::map<std::string, std::string>;
    const struct {
        const char* option;
        Vars environment;
        std::optional<std::string> settings;
        std::string spoken;
    } cases[] = {
        {nullptr, {}, std::nullopt, "cs"},
        {"en", {{"LANG", "cs_CZ.UTF-8"}}, std::nullopt, "en"},
        {"xx", {{"KAVRIN_LANG", "en"}, {"LANG", "cs_CZ.UTF-8"}}, std::nullopt, "en"},
        {"xx", {{"LANG", "en_US.UTF-8"}}, "cs", "cs"},
        {nullptr, {{"KAVRIN_LANG", "xx"}, {"LANG", "cs_CZ.UTF-8"}}, "en", "en"},
        {nullptr, {{"LANG", "cs_CZ.UTF-8"}}, "en", "en"},
        {nullptr, {{"KAVRIN_LANG", "cs"}}, "en", "cs"},
        {"xx", {{"LANG", "en_US.UTF-8"}}, std::nullopt, "en"},
    };
    for (const auto& c : cases) {
        const Environment env = [&c](const char* name) -> const char* {
            const auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        std::string shown = c.option ? c.option : "(none)";
        for (const auto& [k, v] : c.environment) shown += " " + k + "=" + v;
        shown += " settings " + c.settings.value_or("(none)");
        EXPECT_EQ(speaking_language(c.option, env, language_codes(), c.settings), c.spoken) << shown;
        // A language refused is refused in that language too.
        std::string error;
        if (!choose_language(c.option, env, language_codes(), error, c.settings)) {
            EXPECT_EQ(error.starts_with("unknown language"), c.spoken == "en") << shown << ": " << error;
        }
    }
}

TEST(Translation, TheFilesOfALanguage) {
    EXPECT_EQ(file_in_language("kavint.txt", "en"), "kavint.en.txt");
    EXPECT_EQ(file_in_language("VTIPY.TXT", "en"), "VTIPY.en.TXT");
    EXPECT_EQ(file_in_language("VTIPY.TXT", "cs"), "VTIPY.TXT");
    EXPECT_EQ(file_in_language("README", "en"), "README.en");
    EXPECT_EQ(file_in_language("a.b.c", "en"), "a.b.en.c");

    // A folder without the English sibling gives the Czech file.
    TempDir dir;
    std::ofstream(dir.path() / "VTIPY.TXT") << "Czech";
    HeadlessFrontend fe;
    auto read = [&](std::string_view language) {
        const Platform io(fe, dir.path(), std::string(language));
        std::string bytes;
        if (std::optional<TextFile> f = open_in_language(io, texty::joke_file))
            for (int c = f->getc(); c != TextFile::end; c = f->getc()) bytes += static_cast<char>(c);
        return bytes;
    };
    EXPECT_EQ(read("en"), "Czech");
    std::ofstream(dir.path() / "VTIPY.en.TXT") << "English";
    EXPECT_EQ(read("en"), "English");
    EXPECT_EQ(read("cs"), "Czech");
    // A language the game does not have names no file, whatever its code.
    std::ofstream(dir.path() / "VTIPY.xx.TXT") << "Not ours";
    EXPECT_EQ(read("xx"), "Czech");
    // Anything but a regular file in the sibling's place counts as missing.
    std::filesystem::remove(dir.path() / "VTIPY.en.TXT");
    std::filesystem::create_directory(dir.path() / "VTIPY.en.TXT");
    EXPECT_EQ(read("en"), "Czech");
}

// ---- Recordings note the language ------------------------------------------

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A game behind the recorder, in the language the program settles on: the
// replayed recording's, else the one chosen.
struct Recorded {
    std::vector<std::string> reports;
    std::string language;
    std::string transcript;
    Recorded(std::string input, std::string chosen, std::optional<std::filesystem::path> record,
             std::optional<std::filesystem::path> replay) {
        auto headless = std::make_unique<HeadlessFrontend>(std::move(input));
        HeadlessFrontend* fe = headless.get();
        language = (replay ? recorded_language(*replay) : std::nullopt).value_or(chosen);
        RecordReplayFrontend::Options options{.record = record,
                                              .replay = replay,
                                              .report = [this](const std::string& m) { reports.push_back(m); },
                                              .language = language};
        RecordReplayFrontend recorder(std::move(headless), std::move(options));
        Platform io(recorder, KAVRIN_GAME_DIR, language);
        recorder.game_ended(play(io));
        transcript = fe->transcript_cp852();
    }
};

TEST(RecordingLanguage, ARecordingNotesALanguageOtherThanCzech) {
    TempDir dir;
    const Recorded en("kk10\n10\n10\n", "en", dir.path() / "en.rec", std::nullopt);
    EXPECT_TRUE(read_file(dir.path() / "en.rec").starts_with("kavrin-recording 1\nlanguage en\nkey\n"));
    // A Czech recording is what it has always been, and older games read it.
    const Recorded cs("kk10\n10\n10\n", "cs", dir.path() / "cs.rec", std::nullopt);
    EXPECT_TRUE(read_file(dir.path() / "cs.rec").starts_with("kavrin-recording 1\nkey\n"));
    EXPECT_TRUE(en.reports.empty());
    EXPECT_TRUE(cs.reports.empty());
}

TEST(RecordingLanguage, ReplayingAndContinuingPlayInTheRecordedLanguage) {
    TempDir dir;
    const std::filesystem::path game = dir.path() / "game.rec";
    const Recorded first("kk10\n10\n0\nk10\n", "en", game, game);  // input ends at the second day's food
    // Replayed by a player who asked for nothing: in English.
    const Recorded replayed("", "cs", std::nullopt, game);
    EXPECT_EQ(replayed.language, "en");
    EXPECT_NE(replayed.transcript.find(tr("en", texty::kolik_jidla)), std::string::npos);
    // Continued: still English, the file keeps its language line once.
    const Recorded continued("10\n0\nk", "cs", game, game);
    EXPECT_EQ(continued.language, "en");
    const std::string file = read_file(game);
    EXPECT_TRUE(file.starts_with("kavrin-recording 1\nlanguage en\nkey\n")) << file;
    EXPECT_EQ(file.find("language", 30), std::string::npos) << file;
    // Recording another file while replaying: the new one is in the replayed language.
    const Recorded copied("", "cs", dir.path() / "copy.rec", game);
    EXPECT_TRUE(read_file(dir.path() / "copy.rec").starts_with("kavrin-recording 1\nlanguage en\n"));
}

TEST(RecordingLanguage, AnOldRecordingIsCzechAndABadLanguageLineStopsTheReplay) {
    struct Case {
        std::string file;
        std::string language;
        std::size_t events;
        bool problem;
    } cases[] = {
        {"kavrin-recording 1\nkey\nline 5\n", "cs", 2, false},  // as recordings have always been
        {"kavrin-recording 1\nlanguage en\nkey\n", "en", 1, false},
        {"kavrin-recording 1\nlanguage en\r\nkey\n", "en", 1, false},  // through an editor
        {"kavrin-recording 1\nlanguage en\n", "en", 0, false},
        {"kavrin-recording 1\nlanguage \nkey\n", "cs", 0, true},
        {"kavrin-recording 1\nlanguage en gb\nkey\n", "cs", 0, true},
        {"kavrin-recording 1\nlanguage ../../x\nkey\n", "cs", 0, true},  // never a path
        {"kavrin-recording 1\nlanguage en", "cs", 0, true},              // cut short
        {"kavrin-recording 1\nkey\nlanguage en\n", "cs", 1, true},       // only right after the first line
    };
    for (const Case& c : cases) {
        recording::Reader reader(recording::Reader::from_bytes(c.file));
        ASSERT_EQ(reader.start(), recording::Reader::Start::recording) << c.file;
        std::size_t events = 0;
        while (reader.next()) ++events;
        EXPECT_EQ(reader.language(), c.language) << c.file;
        EXPECT_EQ(events, c.events) << c.file;
        EXPECT_EQ(reader.problem().has_value(), c.problem) << c.file;
    }
}

// Every word of the program around the game, in both languages: in English
// not one Czech letter (but in the team's name), in Czech other words.
TEST(Translation, TheProgramSpeaksThePlayersLanguage) {
    const std::vector<scores::Score> some = {{"2026-01-01 00:00:46", 12, 340, 1234}};
    const auto said = [&](std::string_view language) {
        std::vector<std::pair<std::string, std::string>> all = {
            {"--help", usage_text(language)},
            {"--version", version_text(language)},
            {"--scores", scores::table(some, language)},
            {"--scores, none", scores::table({}, language)},
            {"place", scores::place_line(some, some[0], language)},
        };
        for (const std::vector<std::string>& bad : {std::vector<std::string>{"kavrin", "--bogus"},
                                                    {"kavrin", "--frontend=x"},
                                                    {"kavrin", "--speed=2"},
                                                    {"kavrin", "--watch=a", "--continue"},
                                                    {"kavrin", "stray"},
                                                    {"kavrin", "--lang="}})
            all.emplace_back(bad.back(), see_help(*read_command_line(bad, language).error, language));
        return all;
    };
    const auto czech = said("cs");
    const auto english = said("en");
    for (std::size_t k = 0; k < english.size(); ++k) {
        std::string text = english[k].second;
        for (std::size_t at; (at = text.find("tým Kavrin")) != std::string::npos;) text.erase(at, 4);
        EXPECT_EQ(text.find_first_of("\xC3\xC4\xC5"), std::string::npos) << english[k].first << ": " << text;
        EXPECT_NE(czech[k].second, english[k].second) << czech[k].first;
    }
    EXPECT_NE(czech[0].second.find("Použití"), std::string::npos);
    // Where to report a fault, as a GNU program's help ends, in either language.
    EXPECT_NE(czech[0].second.find("domovskou stránku"), std::string::npos);
    EXPECT_NE(english[0].second.find("Report bugs"), std::string::npos);
}

// The system's failures a player meets with files and folders are said in
// the player's language; in English as the C library says them; any other
// failure in the library's words.
TEST(Translation, TheSystemsFailuresInThePlayersLanguage) {
    const struct {
        int error;
        const char* czech;
    } cases[] = {
        {ENOENT, "soubor nebo složka neexistuje"},
        {EACCES, "přístup odepřen"},
        {ENOSPC, "na disku už není místo"},
        {EEXIST, "soubor už existuje"},
        {ENOTDIR, "není to složka"},
        {EISDIR, "je to složka"},
        {EROFS, "disk je jen pro čtení"},
        {ELOOP, "příliš mnoho úrovní symbolických odkazů"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_words("cs", c.error), c.czech) << c.error;
        EXPECT_EQ(error_words("en", c.error), std::strerror(c.error)) << c.error;
        EXPECT_EQ(error_words("xx", c.error), std::strerror(c.error)) << c.error;
    }
    EXPECT_EQ(error_words("cs", EDOM), std::strerror(EDOM));
    EXPECT_EQ(error_words("cs", std::make_error_code(std::errc::permission_denied)), "přístup odepřen");
    EXPECT_EQ(error_words("cs", std::error_code(ENOSPC, std::system_category())), "na disku už není místo");
    const std::error_code other = std::make_error_code(std::future_errc::no_state);
    EXPECT_EQ(error_words("cs", other), other.message());

    // Where a message is made from one: a folder where the scores should be.
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "scores");
    for (const auto& [language, why] : {std::pair{"cs", "je to složka"}, {"en", "Is a directory"}}) {
        std::string error;
        EXPECT_FALSE(scores::read(dir.path() / "scores", error, language));
        EXPECT_EQ(error, (dir.path() / "scores").string() + ": " + why);
    }
}

}  // namespace
}  // namespace kavrin
