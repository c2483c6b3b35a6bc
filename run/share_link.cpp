/*
 * Packs a recorded game into a link fragment and unpacks it again. Writing deflates, encodes in
 * base64url, then puts prefix and version in front; open() finds that marker, checks its version,
 * decodes and inflates. A failed step comes back as an empty optional, which open() turns into a
 * message. Both directions share one alphabet and raw deflate without a zlib header, so neither
 * may change on one side only.
 */
#include "run/share_link.h"

#include <zlib.h>

#include <array>
#include <charconv>

#include "base/words.h"
#include "run/recording_file.h"

namespace kavrin::share_link {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Where "#hraN=" stands, and N; nothing when the text holds no such thing.
struct Marker {
    std::size_t data = 0;  // the first character after "="
    long long number = 0;
};
std::optional<Marker> marker(std::string_view text) {
    for (std::size_t at = text.find(prefix); at != std::string_view::npos; at = text.find(prefix, at + 1)) {
        const char* digits = text.data() + at + prefix.size();
        const char* end = text.data() + text.size();
        long long n = 0;
        const auto [stop, error] = std::from_chars(digits, end, n);
        // from_chars takes a minus sign and refuses a number too big for long long, so "#hra-1="
        // is a marker with number -1, while "#hra=" is none and the search goes on.
        if (error == std::errc() && stop != digits && stop != end && *stop == '=')
            return Marker{static_cast<std::size_t>(stop + 1 - text.data()), n};
    }
    return std::nullopt;
}

int value_of(char c) {
    for (int k = 0; k < 64; ++k)
        if (alphabet[k] == c) return k;
    return -1;
}

std::optional<std::string> from_base64url(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);  // padding, should a tool add it
    // Four characters carry three bytes, so a single one left over has only 6 bits, too few for a
    // byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    unsigned bits = 0;
    int held = 0;
    for (char c : text) {
        const int v = value_of(c);
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned>(v);
        held += 6;
        // "QUI" has the values 16, 20 and 8: after two of them 12 bits are held and the top 8 give
        // 65, "A"; the third gives 66, "B", and the last 2 bits are dropped.
        if (held >= 8) {
            held -= 8;
            out += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return out;
}

std::string to_base64url(std::string_view bytes) {
    std::string out;
    unsigned bits = 0;
    int held = 0;
    for (char c : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += alphabet[(bits >> held) & 0x3F];
        }
    }
    // The 2 or 4 bits left are filled up with zeros on the right: the byte 65 gives "Q", then 1040
    // & 63 = 16, "Q" again.
    if (held > 0) out += alphabet[(bits << (6 - held)) & 0x3F];
    return out;
}

std::optional<std::string> inflate_raw(std::string_view packed) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    std::array<char, 65536> buffer;
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.append(buffer.data(), buffer.size() - z.avail_out);
        // This replaces Z_STREAM_END too, so an oversized game is refused even when its stream is
        // complete.
        if (out.size() > recording::largest_recording) result = Z_MEM_ERROR;              // a bomb stops here
        // With the buffer full, inflate may still hold output from input it has taken; only spare
        // room shows that it wants more bytes.
        if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0) result = Z_BUF_ERROR;  // cut short
    }
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;  // and nothing after it
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

std::string deflate_raw(std::string_view bytes) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    // deflateBound covers the worst case, so a single call with Z_FINISH has room for everything.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

bool is_link(std::string_view text) { return marker(text).has_value(); }

Opened open(std::string_view link, std::string_view language) {
    const std::optional<Marker> m = marker(link);
    if (!m) return {std::nullopt, words(language, "it is not a link to a game (it has no \"#hra1=\")")};
    if (m->number != version)
        return {std::nullopt,
                words(language, "the link is of another version of the game (version {1}; this game reads version {2})",
                      {std::to_string(m->number), std::to_string(version)})};
    std::string_view data = link.substr(m->data);
    // Without "&", find gives npos and substr keeps everything; the alphabet has no "&", so the
    // cut takes no game data.
    data = data.substr(0, data.find('&'));  // anything a site adds after it is not the game's
    const std::optional<std::string> packed = from_base64url(data);
    std::optional<std::string> recording = packed ? inflate_raw(*packed) : std::nullopt;
    if (!recording)
        return {std::nullopt, std::string(word(language, "the link is damaged (its game cannot be unpacked)"))};
    return {std::move(recording), {}};
}

std::string fragment(std::string_view recording) {
    return std::string(prefix) + std::to_string(version) + "=" + to_base64url(deflate_raw(recording));
}

}  // namespace kavrin::share_link
