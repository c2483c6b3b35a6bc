/*
 * Writes and reads the text form of a recording, one event a line, with typed text turned from
 * code page 852 into escaped UTF-8 and back. The writing functions return whole lines, and Reader
 * turns such lines into events again. A Reader needs start() first, which checks the first line
 * and takes the lines that describe the game; after that next() gives one event a call. Both take
 * their lines from next_line(), which cuts them out of a buffer filled from a Source and tracks
 * the file offset and line number. A problem, once set, is kept and ends the reading.
 */
#include "run/recording_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/words.h"
#include "frontend/parts/input.h"
#include "run/daily.h"
#include "screen/cp852.h"

namespace kavrin {

namespace recording {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Bytes written as \xHH: controls, the no-break space, and a blank at the
// end of a line, which editors like to take away.
bool needs_escape(unsigned char b, bool last) { return b < 0x20 || b == 0x7F || b == 0xFF || (last && b == ' '); }

// Goes byte by byte, since each byte of code page 852 is one character. Only the very last blank
// is escaped: "a" and two blanks become "a", a blank and \x20. The backslash is doubled so that
// unescape() can tell a typed one from the start of an escape.
std::string escape(std::string_view cp852) {
    std::string out;
    for (std::size_t k = 0; k < cp852.size(); ++k) {
        const auto b = static_cast<unsigned char>(cp852[k]);
        if (b == '\\') {
            out += "\\\\";
        } else if (needs_escape(b, k + 1 == cp852.size())) {
            out += "\\x";
            out += hex_digits[b >> 4];
            out += hex_digits[b & 0x0F];
        } else {
            out += cp852_to_utf8(cp852.substr(k, 1));
        }
    }
    return out;
}

// Takes small letters too, though escape() writes capitals, so an escape typed by hand is also
// read. The -1 marks a character that is no hex digit.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The typed line back from its written form; nothing when it is not one.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        const auto c = static_cast<unsigned char>(text[k]);
        // A backslash must start either a doubled backslash or \x with two hex digits; anything
        // else, a cut-off escape at the end included, makes the whole line invalid. For example
        // \x20 gives 2 * 16 + 0 = 32, a blank.
        if (c == '\\') {
            if (k + 1 < text.size() && text[k + 1] == '\\') {
                out += '\\';
                k += 2;
                continue;
            }
            if (k + 3 < text.size() && text[k + 1] == 'x') {
                const int hi = hex_value(text[k + 2]);
                const int lo = hex_value(text[k + 3]);
                if (hi >= 0 && lo >= 0) {
                    out += static_cast<char>(hi * 16 + lo);
                    k += 4;
                    continue;
                }
            }
            return std::nullopt;
        }
        // One UTF-8 character, which must be a printable one of code page 852.
        const std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        const std::string_view character = text.substr(k, length);
        const std::string byte = utf8_to_cp852(character);
        // The way back must give the same bytes. This refuses a character that the code page lacks
        // and the conversion replaced by another, and malformed UTF-8, for which the length above
        // is only a guess from the first byte.
        if (byte.size() != 1 || cp852_to_utf8(byte) != character) return std::nullopt;
        out += byte;
        k += character.size();
    }
    return out;
}

// Takes the text only when all of it is a number that fits the type: "12x" stops before the end,
// and a value too large sets the error. from_chars skips no blanks and takes no plus sign, so
// those are refused as well, while a leading minus is read.
template <typename Number>
std::optional<Number> number_in(std::string_view text) {
    Number n{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

// Splits at the first blank only, so further blanks belong to a typed line: "line", two blanks and
// "a" give a blank and "a".
std::optional<Event> event_in(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    // Tells a word alone from a word with an empty rest. "key" followed by a blank is refused,
    // while "line" means an empty typed line with or without the blank.
    const bool bare = space == std::string_view::npos;
    if (word == "key" && bare) return Event{Event::Kind::key, {}, 0};
    if (word == "line") {
        if (std::optional<std::string> text = unescape(rest)) return Event{Event::Kind::line, std::move(*text), 0};
        return std::nullopt;
    }
    if (word == "clock" && !bare) {
        if (const auto n = number_in<std::int64_t>(rest)) return Event{Event::Kind::clock, {}, *n};
        return std::nullopt;
    }
    if (word == "end" && !bare) {
        // Read as an int although the event holds 64 bits, so an exit status outside the range of
        // int makes the line no event.
        if (const auto n = number_in<int>(rest)) return Event{Event::Kind::end, {}, *n};
    }
    return std::nullopt;
}

}  // namespace

std::string header() { return std::string(format_name) + " " + std::to_string(version) + "\n"; }

std::string began_line(std::int64_t seconds) { return "began " + std::to_string(seconds) + "\n"; }

std::string frontend_line(std::string_view frontend) { return "frontend " + std::string(frontend) + "\n"; }

// Leaving out "cs" loses nothing, because a Reader's language() is "cs" until a language line says
// otherwise. The two must stay in agreement.
std::string language_line(std::string_view language) {
    return language == "cs" ? std::string() : "language " + std::string(language) + "\n";
}

// Without a date the result is empty, so a caller can append it unconditionally.
std::string daily_line(std::optional<std::int64_t> date) {
    return date ? "daily " + daily::date_text(*date) + "\n" : std::string();
}

// A typed line is cut before it is escaped, so the limit counts the game's bytes and not the
// longer written form, and no escape is split. The cut also decides which blank is last and needs
// escaping.
std::string format(const Event& e) {
    switch (e.kind) {
    case Event::Kind::key: return "key\n";
    case Event::Kind::line:
        // What the game cannot hold of a longer line is not part of the game.
        return e.text.empty() ? "line\n"
                              : "line " + escape(std::string_view(e.text).substr(0, LineEditor::max_bytes)) + "\n";
    case Event::Kind::clock: return "clock " + std::to_string(e.number) + "\n";
    case Event::Kind::end: return "end " + std::to_string(e.number) + "\n";
    }
    return {};
}

std::string_view describe(Event::Kind kind, std::string_view language) {
    switch (kind) {
    case Event::Kind::key: return word(language, "a key");
    case Event::Kind::line: return word(language, "a typed line");
    case Event::Kind::clock: return word(language, "a clock reading");
    case Event::Kind::end: return word(language, "the end of the game");
    }
    return {};
}

// ---- Reading -------------------------------------------------------------------

Reader::Source Reader::from_bytes(std::string_view bytes) {
    // The position lives in the lambda, hence mutable; a copy of the Source goes on from its own
    // position. Once the bytes are used up, n is 0, which the reader takes as the end.
    return [bytes, at = std::size_t{0}](char* into, std::size_t most) mutable -> std::ptrdiff_t {
        const std::size_t n = std::min(most, bytes.size() - at);
        std::memcpy(into, bytes.data() + at, n);
        at += n;
        return static_cast<std::ptrdiff_t>(n);
    };
}

Reader::Source Reader::from_file(int fd) {
    return [fd](char* into, std::size_t most) -> std::ptrdiff_t {
        for (;;) {
            // A read broken off by a signal is tried again. Any other failure returns -1 with
            // errno untouched, which next_line() turns into words.
            const ssize_t n = ::read(fd, into, most);
            if (n >= 0 || errno != EINTR) return n;
        }
    };
}

// language_of_words_ is the language of the messages; language_, the one the game was played in,
// comes from the file.
Reader::Reader(Source source, std::string_view language) : source_(std::move(source)), language_of_words_(language) {}

// The next line without its end (a carriage return before it too, for a file
// that went through an editor). What is held is one chunk of the file and at
// most one line beyond it.
Reader::Got Reader::next_line(std::string_view& line) {
    // Room for the most that is ever held: before a refill at most longest_line bytes are unread,
    // and chunk more are added. Refills therefore need no new allocation.
    if (buffer_.capacity() < chunk + longest_line + 1) buffer_.reserve(chunk + longest_line + 1);
    for (;;) {
        const std::size_t newline = buffer_.find('\n', at_);
        if (newline != std::string::npos) {
            ++file_line_;
            line = std::string_view(buffer_).substr(at_, newline - at_);
            // Counted from the newline, before a carriage return is dropped, so the offset matches
            // the bytes of the file.
            offset_ += newline + 1 - at_;
            at_ = newline + 1;
            if (line.ends_with('\r')) line.remove_suffix(1);
            return Got::line;
        }
        // With no newline among this many unread bytes, reading stops instead of letting the
        // buffer grow. Nothing is consumed and the line is not counted.
        if (buffer_.size() - at_ > longest_line) return Got::too_long;
        if (at_end_) {
            // Nothing left after the last newline is a proper end. Leftover bytes are a line
            // without its end, handed over once as cut short; the call after that finds none.
            // offset_ stays at the start of such a line.
            if (at_ == buffer_.size()) return Got::none;
            ++file_line_;
            line = std::string_view(buffer_).substr(at_);
            at_ = buffer_.size();
            return Got::cut_short;
        }
        // Moves the unread bytes to the front. A line returned by an earlier call is a view into
        // this buffer, so it must not be used after the next call.
        buffer_.erase(0, at_);
        at_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + chunk);
        const std::ptrdiff_t n = source_(buffer_.data() + had, chunk);
        // Cuts the buffer back to what was really read; a failed read adds nothing.
        buffer_.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(n, 0)));
        if (n < 0) {
            failure_ = error_words(language_of_words_, errno);
            return Got::failed;
        }
        // The loop goes round once more, so bytes still held are delivered before the end is
        // reported.
        if (n == 0) at_end_ = true;
    }
}

// To be called once, before next(). The expected line is header() without its newline, so writer
// and reader cannot drift apart.
Reader::Start Reader::start() {
    const std::string expected = header().substr(0, header().size() - 1);
    const std::string prefix = std::string(format_name) + " ";
    std::string_view line;
    const Got got = next_line(line);
    if (got == Got::none) {
        foreign_ = word(language_of_words_, "it is empty");
        return Start::empty;
    }
    if (got == Got::failed) {
        foreign_ = words(language_of_words_, "reading it failed: {1}", {failure_});
        return Start::foreign;
    }
    // A first line that is right but has no newline still counts as a recording, with a problem
    // set so that next() gives no events.
    if ((got == Got::line || got == Got::cut_short) && line == expected) {
        header_end_ = offset_;
        if (got == Got::cut_short)
            problem_ = Problem{1, std::string(word(language_of_words_, "the line is cut short"))};
        else
            read_header_lines();
        return Start::recording;
    }
    // After too_long no line was set, so it must not be looked at. The version text has to be a
    // number: "kavrin-recording 2" is reported as another version, "kavrin-recording x" as no
    // recording.
    if (got != Got::too_long && line.starts_with(prefix) && number_in<long>(line.substr(prefix.size())))
        foreign_ = words(language_of_words_, "it is a recording of version {1}, and this game reads version {2}",
                         {line.substr(prefix.size()), std::to_string(version)});
    else
        foreign_ =
            words(language_of_words_, "it is not a Kavrin recording (its first line is not \"{1}\")", {expected});
    return Start::foreign;
}

// The lines that describe the game, when the recording has them: right
// after the first, each at most once. Any other line is left to be read as
// an event.
void Reader::read_header_lines() {
    bool began = false;
    bool frontend = false;
    bool language = false;
    bool day = false;
    for (;;) {
        // Kept so that a line that does not describe the game can be put back as if never read.
        const std::uint64_t offset_before = offset_;
        const std::size_t line_before = file_line_;
        std::string_view line;
        const Got got = next_line(line);
        // A line of a kind not seen yet: true when its value is taken, false
        // when it will not do (the problem says so), nothing when the line is
        // of no such kind.
        const auto described = [&](std::string_view prefix, bool& seen, std::string_view not_one,
                                   auto take) -> std::optional<bool> {
            // A second line of the same kind also ends up here: it is put back, and next() then
            // reports it as no event.
            if (got != Got::line || seen || !line.starts_with(prefix)) return std::nullopt;
            if (!take(line.substr(prefix.size()))) {
                problem_ = Problem{file_line_, words(language_of_words_, not_one, {quoted(line)})};
                return false;
            }
            seen = true;
            // Moves on with each accepted line: 19 after "kavrin-recording 1" and its newline, 31
            // after a following "language en".
            header_end_ = offset_;
            return true;
        };
        // A code like those of po/, or a front end's name: never more than a
        // word, so that it can name nothing else.
        const auto word_of = [](std::string_view text, std::string_view letters, std::string& into) {
            if (text.empty() || text.find_first_not_of(letters) != std::string_view::npos) return false;
            into = std::string(text);
            return true;
        };
        std::optional<bool> taken =
            described("daily ", day, W_("{1} is not the date of a day's mine"), [&](std::string_view v) {
                const std::optional<std::int64_t> date = daily::parse_date(v);
                if (date) daily_ = *date;
                return date.has_value();
            });
        // Tests whether there is an answer at all, not whether it is true: a refused value counts
        // as handled, and no other kind is tried.
        if (!taken)
            taken = described("language ", language, W_("{1} is not a language"), [&](std::string_view v) {
                return word_of(v, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@", language_);
            });
        if (!taken)
            taken = described("frontend ", frontend, W_("{1} is not a front end"),
                              [&](std::string_view v) { return word_of(v, "abcdefghijklmnopqrstuvwxyz", frontend_); });
        if (!taken)
            taken = described("began ", began, W_("{1} is not the time a game began"), [&](std::string_view v) {
                const std::optional<std::int64_t> seconds = number_in<std::int64_t>(v);
                if (seconds) began_ = *seconds;
                return seconds.has_value();
            });
        if (taken) {
            if (*taken) continue;
            // The value was refused and problem_ is set, so the line is not put back; next() gives
            // nothing from here on.
            return;
        }
        // Stepping back is possible because a refill drops only bytes before the line, so it is
        // still whole in the buffer. A line cut short did not move offset_, so its own size is
        // used. In the other cases nothing was consumed, and next() meets the same state again.
        if (got == Got::line)
            at_ -= static_cast<std::size_t>(offset_ - offset_before);
        else if (got == Got::cut_short)
            at_ -= line.size();
        offset_ = offset_before;
        file_line_ = line_before;
        return;
    }
}

std::optional<Reader::Read> Reader::next() {
    // A problem is final: later calls neither read on nor replace it.
    if (problem_) return std::nullopt;
    std::string_view line;
    switch (next_line(line)) {
    case Got::none: return std::nullopt;
    case Got::cut_short:
        problem_ = Problem{file_line_, std::string(word(language_of_words_, "the line is cut short"))};
        return std::nullopt;
    case Got::too_long:
        // One more than the lines taken, since next_line() does not count a line it could not
        // deliver; the same holds for a failed read.
        problem_ = Problem{file_line_ + 1,
                           std::string(word(language_of_words_, "the line is longer than any event of a recording"))};
        return std::nullopt;
    case Got::failed:
        problem_ = Problem{file_line_ + 1, words(language_of_words_, "reading the file failed: {1}", {failure_})};
        return std::nullopt;
    case Got::line: break;
    }
    std::optional<Event> e = event_in(line);
    if (!e) {
        problem_ = Problem{file_line_, words(language_of_words_, "{1} is not an event of a recording", {quoted(line)})};
        return std::nullopt;
    }
    // The game holds no more of a line than a player can type.
    if (e->kind == Event::Kind::line && e->text.size() > LineEditor::max_bytes) e->text.resize(LineEditor::max_bytes);
    return Read{std::move(*e), file_line_, offset_};
}

// ---- Quoting ---------------------------------------------------------------------

namespace {

// The length of the UTF-8 character at the start of `s` in its shortest form,
// or 0 when there is none there.
std::size_t utf8_character(std::string_view s, char32_t& cp) {
    // Needs a non-empty `s`. Leads from 0x80 to 0xC1 are continuation bytes or could only start an
    // overlong form, and those from 0xF5 up would pass the last code point.
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || length > s.size()) return 0;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C4 8D gives 4, then 4 * 64 + 0x0D = 0x10D.
    cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, such as E0 80 80, whose value 0 is below 0x800, as well as
    // surrogates and values past the end of Unicode.
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string quoted(std::string_view line) {
    constexpr std::size_t most = 40;  // characters shown
    std::string shown;
    std::size_t k = 0;
    // Counts characters of the line, not what is shown: an escaped character, or a single bad
    // byte, is one of the 40 however many signs it takes.
    for (std::size_t n = 0; k < line.size() && n < most; ++n) {
        char32_t cp = 0;
        const std::size_t length = utf8_character(line.substr(k), cp);
        // A control from 0x80 to 0x9F is valid UTF-8 of two bytes, and both are written out: C2 85
        // becomes \xC2\x85.
        if (length == 0 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
            for (std::size_t b = 0; b < std::max<std::size_t>(length, 1); ++b) {
                const auto byte = static_cast<unsigned char>(line[k + b]);
                shown += "\\x";
                shown += hex_digits[byte >> 4];
                shown += hex_digits[byte & 0x0F];
            }
        } else {
            shown += line.substr(k, length);
        }
        // A bad byte has length 0 but is stepped over as one, or the loop would stay on it.
        k += std::max<std::size_t>(length, 1);
    }
    // The dots stand inside the quotes, and only when part of the line was left out.
    return "\"" + shown + (k < line.size() ? "...\"" : "\"");
}

}  // namespace recording

}  // namespace kavrin
