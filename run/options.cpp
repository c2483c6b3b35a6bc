#include "run/options.h"

#include <getopt.h>

#include <cmath>
#include <string_view>

#include "base/words.h"
#include "frontend/frontends.h"

#ifndef KAVRIN_VERSION
#define KAVRIN_VERSION "unknown"
#endif
#ifndef KAVRIN_HOMEPAGE
#define KAVRIN_HOMEPAGE "https://kavrin.example/"
#endif

namespace kavrin {

namespace {

// One row for each option: what getopt_long needs, what --help says, and
// what it does. A new option is one more row.
struct Row {
    const char* name;
    const char* value;  // the value's name in --help; nullptr: the option takes none; "[X]": may take X
    const char* help;
    // Takes the option in; false, with `error` in `language`, when its value will not do.
    bool (*take)(CommandLine& options, std::string_view value, std::string& error, std::string_view language);
};

bool frontend_name(CommandLine& o, std::string_view name, std::string& error, std::string_view language) {
    std::string known;
    for (std::string_view n : frontend_names()) {
        if (n == name) {
            o.frontend = std::string(name);
            return true;
        }
        known += (known.empty() ? "" : ", ") + std::string(n);
    }
    error = words(language, "unknown front end \"{1}\" in --frontend; known: {2}", {name, known});
    return false;
}

bool file_name(std::optional<std::string>& into, std::string_view name, const char* option, std::string& error,
               std::string_view language) {
    if (name.empty()) {
        error = words(language, "--{1} needs a file name", {option});
        return false;
    }
    into = std::string(name);
    return true;
}

// A plain decimal number (digits, perhaps a point and more digits) read
// exactly as strtod reads it, without strtod: the program reads its command
// line before any locale is set, and strtod's general reader (exponents,
// hexadecimal, infinities, in long double) would be the largest function of
// the browser's module. Up to 15 digits and 22 after the point, the number
// is the one division of two exact values, rounded once, as strtod rounds;
// longer ones are within a unit of the last place.
std::optional<double> plain_decimal(std::string_view text) {
    const std::size_t point = text.find('.');
    if (text.empty() || text == "." || text.find_first_not_of("0123456789.") != std::string_view::npos ||
        (point != std::string_view::npos && text.find('.', point + 1) != std::string_view::npos))
        return std::nullopt;
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    double mantissa = 0;  // exact up to 2^53: whole numbers of up to 15 digits
    for (const char c : whole) mantissa = mantissa * 10 + (c - '0');
    double scale = 1;
    for (const char c : fraction) {
        if (mantissa >= 1e17) break;  // later digits move it by less than its last place
        mantissa = mantissa * 10 + (c - '0');
        scale *= 10;  // exact up to 10^22
    }
    return mantissa / scale;
}

bool speed(CommandLine& o, std::string_view text, std::string& error, std::string_view language) {
    const std::optional<double> n = plain_decimal(text);
    if (!n || !std::isfinite(*n) || *n < slowest_speed || *n > fastest_speed) {
        error = words(language,
                      "--speed needs a number from 0.01 to 1000 (2 plays twice as fast, 0.5 at half the pace), not "
                      "\"{1}\"",
                      {text});
        return false;
    }
    o.speed = n;
    return true;
}

constexpr Row rows[] = {
    {"frontend", "NAME", W_("window, terminal, reader or plain (default: best here)"), frontend_name},
    {"continue", "[GAME]", W_("continue the newest unfinished game, or GAME of --games"),
     [](CommandLine& o, std::string_view v, std::string&, std::string_view) {
         if (!v.empty()) o.which = std::string(v);
         return o.continue_game = true;
     }},
#ifndef __EMSCRIPTEN__  // the page offers its games itself
    {"games", nullptr, W_("list the unfinished games kept, to continue or forget"),
     [](CommandLine& o, std::string_view, std::string&, std::string_view) { return o.games = true; }},
    {"forget", "GAME", W_("forget an unfinished game of --games"),
     [](CommandLine& o, std::string_view v, std::string& e, std::string_view l) {
         return file_name(o.forget, v, "forget", e, l);
     }},
#endif
    {"daily", nullptr, W_("play the day's mine: today's game, the same for everyone"),
     [](CommandLine& o, std::string_view, std::string&, std::string_view) { return o.daily = true; }},
#ifndef __EMSCRIPTEN__  // the page shows the scores itself, and has no standard output to list them on
    {"scores", nullptr, W_("list the ten best scores"),
     [](CommandLine& o, std::string_view, std::string&, std::string_view) { return o.scores = true; }},
#endif
    {"watch", "FILE|LINK", W_("watch a recorded or shared game; Esc or q stops"),
     [](CommandLine& o, std::string_view v, std::string& e, std::string_view l) {
         return file_name(o.watch, v, "watch", e, l);
     }},
    {"speed", "N", W_("watch N times as fast, from 0.01 to 1000"), speed},
    {"verify", "FILE|LINK", W_("replay a recorded or shared game unseen and tell its score"),
     [](CommandLine& o, std::string_view v, std::string& e, std::string_view l) {
         return file_name(o.verify, v, "verify", e, l);
     }},
    {"lang", "LANG", W_("play in LANG: cs (Czech, the default) or en (English)"),
     [](CommandLine& o, std::string_view v, std::string& e, std::string_view l) {
         if (v.empty()) {
             e = std::string(word(l, "--lang needs a language, such as cs or en"));
             return false;
         }
         o.lang = std::string(v);  // checked against the languages there are when the game starts
         return true;
     }},
    {"record", "FILE", W_("record the game to FILE, not to the folder of games"),
     [](CommandLine& o, std::string_view v, std::string& e, std::string_view l) {
         return file_name(o.record, v, "record", e, l);
     }},
    {"replay", "FILE", W_("replay FILE, then play on where it ends"),
     [](CommandLine& o, std::string_view v, std::string& e, std::string_view l) {
         return file_name(o.replay, v, "replay", e, l);
     }},
#ifndef __EMSCRIPTEN__  // nor a player at a shell to ask for these (the page has its own help and licence)
    {"help", nullptr, W_("show this help and exit"),
     [](CommandLine& o, std::string_view, std::string&, std::string_view) { return o.help = true; }},
    {"version", nullptr, W_("show the version and the licence and exit"),
     [](CommandLine& o, std::string_view, std::string&, std::string_view) { return o.version = true; }},
#endif
};

// Options that do not go together, and why.
std::optional<std::string> conflict(const CommandLine& o, std::string_view language) {
    if (o.speed && !o.watch) return std::string(word(language, "--speed goes with --watch"));
    auto both = [language](const char* a, const char* b) {
        return words(language, "--{1} and --{2} do not go together", {a, b});
    };
    if (o.watch && o.continue_game) return both("watch", "continue");
    if (o.watch && o.record) return both("watch", "record");
    if (o.watch && o.replay) return both("watch", "replay");
    if (o.continue_game && o.record) return both("continue", "record");
    if (o.continue_game && o.replay) return both("continue", "replay");
    if (o.daily && o.watch) return both("daily", "watch");
    if (o.daily && o.replay) return both("daily", "replay");
    if (o.daily && o.continue_game) return both("daily", "continue");
    if (o.scores && (o.watch || o.continue_game || o.record || o.replay || o.daily || o.verify))
        return std::string(word(language, "--scores does not go with a game"));
    if (o.verify && (o.frontend || o.watch || o.continue_game || o.record || o.replay || o.daily))
        return std::string(word(language, "--verify goes with no other option but --lang"));
    if ((o.games || o.forget) && (o.watch || o.continue_game || o.record || o.replay || o.scores))
        return std::string(word(language, "--games and --forget go with no other option of a game"));
    return std::nullopt;
}

// A word that begins more than one option's name, and the names.
std::optional<std::string> ambiguity(std::string_view word, std::string_view language) {
    std::string names;
    int count = 0;
    for (const Row& row : rows) {
        if (!std::string_view(row.name).starts_with(word)) continue;
        names += (count++ ? ", --" : "--") + std::string(row.name);
    }
    if (count < 2) return std::nullopt;
    return words(language, "option --{1} could be any of {2}", {word, names});
}

}  // namespace

ReadCommandLine read_command_line(const std::vector<std::string>& arguments, std::string_view language) {
    ReadCommandLine read;
    std::vector<option> long_options;
    for (std::size_t k = 0; k < std::size(rows); ++k)
        long_options.push_back({rows[k].name,
                                !rows[k].value            ? no_argument
                                : rows[k].value[0] == '[' ? optional_argument
                                                          : required_argument,
                                nullptr, static_cast<int>(k) + 1});
    long_options.push_back({nullptr, 0, nullptr, 0});

    std::vector<std::string> copies = arguments;
    if (copies.empty()) copies.emplace_back("kavrin");
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    // getopt_long keeps its place in globals: start it afresh, and let it
    // print nothing, so that each error is one line of ours.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int got = getopt_long(argc, argv.data(), ":", long_options.data(), nullptr);
        if (got == -1) break;
        const std::string word = argv[static_cast<std::size_t>(optind - 1)];
        const std::string name = word.substr(0, word.find('='));
        if (got == ':') {
            read.error = words(language, "option {1} needs a value ({1}=...)", {name});
            return read;
        }
        if (got == '?') {
            if (optopt > 0 && static_cast<std::size_t>(optopt) <= std::size(rows))
                read.error = words(language, "option --{1} takes no value", {rows[optopt - 1].name});
            else if (word.starts_with("--"))
                read.error =
                    ambiguity(name.substr(2), language).value_or(words(language, "unknown option {1}", {name}));
            else
                read.error = words(language, "unknown option {1}", {word});
            return read;
        }
        const Row& row = rows[got - 1];
        std::string error;
        if (!row.take(read.options, optarg ? std::string_view(optarg) : std::string_view(), error, language)) {
            read.error = error;
            return read;
        }
    }
    if (read.options.help || read.options.version) return read;
    if (optind < argc) {
        read.error =
            words(language, "unexpected argument \"{1}\" (the game takes no file names but those of its options)",
                  {argv[static_cast<std::size_t>(optind)]});
        return read;
    }
    read.error = conflict(read.options, language);
    return read;
}

std::string usage_text(std::string_view language) {
    std::string text = words(language, "Usage: kavrin [OPTION]...\n"
                                       "Kavrin, a game of a mining company run one day at a time.\n"
                                       "The game is in Czech, or in English with --lang=en. Without options a new\n"
                                       "game starts, in a window, in the terminal or in plain text.\n\n");
    for (const Row& row : rows) {
        const bool optional = row.value && row.value[0] == '[';
        std::string left = std::string("  --") + row.name +
                           (!row.value ? ""
                            : optional ? "[=" + std::string(row.value + 1)
                                       : std::string("=") + row.value);
        left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
        text += left + std::string(word(language, row.help)) + "\n";
    }
    text += words(language, "\n--verify ends with 0 when the game reaches its end (for a day's mine, by the\n"
                            "rule), 7 when it does not, 8 when a day's mine's clock is not the rule's, 5\n"
                            "when the file or link holds no game.\n");
    text += words(language, "\nEvery game in the window or the terminal is kept, in\n"
                            "$XDG_STATE_HOME/kavrin/games/ (~/.local/state/kavrin/games/), and each one\n"
                            "that reaches its end adds its score to $XDG_DATA_HOME/kavrin/scores\n"
                            "(~/.local/share/kavrin/scores). Plain text keeps nothing unless asked\n"
                            "(--record, --continue, --daily).\n\n"
                            "Exit status: 0 when the game ends, 1 when it cannot start, 2 for a command line\n"
                            "that is not understood, 4 when there is no game to continue, 5 when there is\n"
                            "no game to watch, 6 when the scores cannot be read.\n"
                            "See kavrin(6) for more.\n");
    // Where a player who meets a fault can say so: the project has no mail
    // address of its own, only its home page.
    text += words(language, "\nReport bugs through the home page.\nKavrin home page: <{1}>\n", {KAVRIN_HOMEPAGE});
    return text;
}

std::string version_text(std::string_view language) {
    return "kavrin " KAVRIN_VERSION "\n"
           "Copyright (C) 2026 tým Kavrin\n" +
           words(
               language,
               "License GPLv2+: GNU GPL version 2 or later <https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
}

std::string see_help(const std::string& error, std::string_view language) {
    return "kavrin: " + words(language, "{1}; see kavrin --help", {error});
}

}  // namespace kavrin
