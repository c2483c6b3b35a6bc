#include "base/words.h"

#include <algorithm>
#include <span>
#include <vector>

namespace kavrin {

namespace program_words {
struct Word {
    std::string_view english;
    std::string_view text;
};
struct WordLanguage {
    std::string_view code;
    std::span<const Word> words;
};
}  // namespace program_words

}  // namespace kavrin

// kavrin::program_words::all, made from po/program/*.po at build time.
#include "program_words.inc"

namespace kavrin {

std::string_view word(std::string_view language, std::string_view english) {
    for (const program_words::WordLanguage& l : program_words::all) {
        if (l.code != language) continue;
        // The pairs are sorted by their English text.
        const auto found =
            std::lower_bound(l.words.begin(), l.words.end(), english,
                             [](const program_words::Word& w, std::string_view e) { return w.english < e; });
        if (found != l.words.end() && found->english == english && !found->text.empty()) return found->text;
        break;
    }
    return english;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    const std::vector<std::string_view> args(arguments);
    std::string out;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] == '{' && k + 2 < pattern.size() && pattern[k + 2] == '}' && pattern[k + 1] >= '1' &&
            pattern[k + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[k + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                k += 2;
                continue;
            }
        }
        out += pattern[k];
    }
    return out;
}

std::string words(std::string_view language, std::string_view english,
                  std::initializer_list<std::string_view> arguments) {
    return fill(word(language, english), arguments);
}

}  // namespace kavrin
