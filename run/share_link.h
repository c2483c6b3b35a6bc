#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavrin::share_link {

// A whole game in a link to the browser page, with no server in between:
// the recording, compressed (raw deflate, as the browser's
// CompressionStream("deflate-raw") makes it) and in base64url, stands in
// the link's fragment after "#hra1=", the 1 being the version of this way
// of writing it:
//
//     https://example.org/kavrin/#hra1=BcExCoAwDAXQPaf4F...
//
// The page watches the game when the link is opened; `kavrin --watch=LINK`
// does the same here.

inline constexpr std::string_view prefix = "#hra";
inline constexpr int version = 1;

// Whether the text is a link to a game rather than the name of a file.
bool is_link(std::string_view text);

// The recording a link holds, or why there is none: the link is damaged,
// or of another version; `problem` is said in `language`.
struct Opened {
    std::optional<std::string> recording;
    std::string problem;
};
Opened open(std::string_view link, std::string_view language = "en");

// The fragment, from "#", for a recording: what the page makes.
std::string fragment(std::string_view recording);

}  // namespace kavrin::share_link
