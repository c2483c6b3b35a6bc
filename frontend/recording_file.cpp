/*
 * Turns events into lines of text and a whole file back into events. format() builds one line,
 * with escape() for typed text; parse() checks the header, then splits the file and gives each
 * line to event_in(), which undoes the writing through unescape() and number_in(). Reading is
 * strict: the first line that does not fit ends it, and the events before it are kept with their
 * offsets, so that a caller can cut the file just after any of them.
 */
#include "frontend/recording_file.h"

#include <charconv>

#include "screen/cp852.h"

namespace kavrin {

namespace recording {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Bytes written as \xHH: controls, the no-break space, and a blank at the
// end of a line, which editors like to take away.
bool needs_escape(unsigned char b, bool last) { return b < 0x20 || b == 0x7F || b == 0xFF || (last && b == ' '); }

// Works byte by byte on code page 852 text. A blank is escaped only in last place: "10 20" stays
// as it is, while "10 " becomes "10\x20". The backslash is doubled, so that a typed "\x20" is not
// read back as a blank.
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
        if (c == '\\') {
            if (k + 1 < text.size() && text[k + 1] == '\\') {
                out += '\\';
                k += 2;
                continue;
            }
            // All four characters must be there: in "\x2" the test 3 < 3 fails and the text is
            // refused. For "\x20" the digits 2 and 0 give 2 * 16 + 0 = 32, a blank.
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
        // Converting back must give the same character, so one that came out as some other byte is
        // refused instead of silently changed.
        if (byte.size() != 1 || cp852_to_utf8(byte) != character) return std::nullopt;
        out += byte;
        k += character.size();
    }
    return out;
}

// The whole text must be the number. "12x" stops before the x, and a value too large for Number
// sets an error; both give nothing.
template <typename Number>
std::optional<Number> number_in(std::string_view text) {
    Number n{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

std::optional<Event> event_in(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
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
        if (const auto n = number_in<int>(rest)) return Event{Event::Kind::end, {}, *n};
    }
    return std::nullopt;
}

// A line of the file as a message may quote it: short, and readable.
std::string quoted(std::string_view line) {
    constexpr std::size_t most = 40;
    std::string shown;
    for (char c : line.substr(0, most)) {
        const auto b = static_cast<unsigned char>(c);
        // The comparison is on the unsigned byte, so the bytes of accented letters, 0x80 and up,
        // pass unchanged and only controls become question marks.
        shown += b < 0x20 || b == 0x7F ? '?' : c;
    }
    return "\"" + shown + (line.size() > most ? "...\"" : "\"");
}

}  // namespace

std::string header() { return std::string(format_name) + " " + std::to_string(version) + "\n"; }

std::string format(const Event& e) {
    switch (e.kind) {
    case Event::Kind::key: return "key\n";
    // An empty line is written without the blank after the word, as an editor might strip it.
    case Event::Kind::line: return e.text.empty() ? "line\n" : "line " + escape(e.text) + "\n";
    case Event::Kind::clock: return "clock " + std::to_string(e.number) + "\n";
    case Event::Kind::end: return "end " + std::to_string(e.number) + "\n";
    }
    return {};
}

// Each text has its article, to fit after "the game waits for" and "the recording has".
std::string_view describe(Event::Kind kind) {
    switch (kind) {
    case Event::Kind::key: return "a key";
    case Event::Kind::line: return "a typed line";
    case Event::Kind::clock: return "a clock reading";
    case Event::Kind::end: return "the end of the game";
    }
    return {};
}

// `foreign` means that the header did not match and no events were read; a `problem` without it
// leaves the events before it usable.
Parsed parse(std::string_view file) {
    Parsed p;
    std::size_t at = 0;
    std::size_t file_line = 0;
    // The next line without its end (a carriage return before it too, for a
    // file that went through an editor); nothing when the file has no more
    // complete lines.
    auto next_line = [&](std::string_view& line) {
        if (at >= file.size()) return false;
        ++file_line;
        const std::size_t end = file.find('\n', at);
        if (end == std::string_view::npos) {
            line = file.substr(at);
            at = file.size();
            // A last line without its line feed is not used even if it looks complete: "clock 17"
            // may be the start of a longer number.
            p.problem = "line " + std::to_string(file_line) + " is cut short";
            return false;
        }
        line = file.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        at = end + 1;
        return true;
    };

    std::string_view line;
    const bool whole = next_line(line);
    // next_line() gives lines without their end, so the header is compared without its line feed.
    const std::string expected = header().substr(0, header().size() - 1);
    const std::string prefix = std::string(format_name) + " ";
    // An empty file has no first line at all and counts as foreign too. For any mismatch the
    // message about a cut line gives way to one about the header.
    if (file_line == 0 || line != expected) {
        p.problem.reset();
        p.foreign = true;
        if (line.starts_with(prefix) && number_in<long>(line.substr(prefix.size())))
            p.problem = "it is a recording of version " + std::string(line.substr(prefix.size())) +
                        ", and this game reads version " + std::to_string(version);
        else
            p.problem = "it is not a Kavrin recording (its first line is not \"" + expected + "\")";
        return p;
    }
    if (!whole) return p;  // the header itself is cut short
    p.header_end = at;
    while (next_line(line)) {
        std::optional<Event> e = event_in(line);
        if (!e) {
            p.problem = "line " + std::to_string(file_line) + ", " + quoted(line) + ", is not an event of a recording";
            return p;
        }
        p.events.push_back(Parsed::Read{std::move(*e), file_line, at});
    }
    return p;
}

}  // namespace recording

}  // namespace kavrin
