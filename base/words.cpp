/*
 * Turns an English message into the player's language and puts its arguments in. The English text
 * is itself the key: word() picks the table by exact language code, finds the pair by binary
 * search, and hands back the English when either step finds nothing. words() passes the result on
 * to fill(), and error_words() first maps an error number to its English text, then takes the same
 * lookup.
 */
#include "base/words.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// The result may be a view of `english` itself, so the caller's text must outlive it.
std::string_view word(std::string_view language, std::string_view english) {
    for (const program_words::WordLanguage& l : program_words::all) {
        if (l.code != language) continue;
        // The pairs are sorted by their English text.
        const auto found =
            std::lower_bound(l.words.begin(), l.words.end(), english,
                             [](const program_words::Word& w, std::string_view e) { return w.english < e; });
        // lower_bound gives the first pair not below `english`, which may be another text or the
        // end, hence both checks. An empty translation counts as none.
        if (found != l.words.end() && found->english == english && !found->text.empty()) return found->text;
        break;
    }
    return english;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    const std::vector<std::string_view> args(arguments);
    std::string out;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        // The size check comes first, so a brace near the end is never read past. Only one digit
        // from 1 to 9 counts: "{0}" and "{10}" stay as written.
        if (pattern[k] == '{' && k + 2 < pattern.size() && pattern[k + 2] == '}' && pattern[k + 1] >= '1' &&
            pattern[k + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[k + 1] - '1');
            // "{3}" gives n = 2; with two arguments it stays in the text as written. Inserted
            // arguments are not scanned again, so braces inside them are kept.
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

namespace {

// The failures of files and folders a player can meet, with the C
// library's English texts as the message ids.
struct ErrorWord {
    int error;
    std::string_view english;
};
constexpr ErrorWord error_word_table[] = {
    {ENOENT, W_("No such file or directory")},
    {EACCES, W_("Permission denied")},
    {EPERM, W_("Operation not permitted")},
    {ENOSPC, W_("No space left on device")},
    {EDQUOT, W_("Disk quota exceeded")},
    {EEXIST, W_("File exists")},
    {ENOTDIR, W_("Not a directory")},
    {EISDIR, W_("Is a directory")},
    {ENOTEMPTY, W_("Directory not empty")},
    {EROFS, W_("Read-only file system")},
    {ELOOP, W_("Too many levels of symbolic links")},
    {ENAMETOOLONG, W_("File name too long")},
    {EFBIG, W_("File too large")},
    {EMFILE, W_("Too many open files")},
    {EIO, W_("Input/output error")},
    {EAGAIN, W_("Resource temporarily unavailable")},
    {ENXIO, W_("No such device or address")},
    {EPIPE, W_("Broken pipe")},
};

}  // namespace

std::string error_words(std::string_view language, int error) {
    for (const ErrorWord& e : error_word_table)
        if (e.error == error) return std::string(word(language, e.english));
    return std::strerror(error);
}

std::string error_words(std::string_view language, const std::error_code& error) {
    // Numbers of other categories may coincide with errno values and mean something else.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return error_words(language, error.value());
    return error.message();
}

}  // namespace kavrin
