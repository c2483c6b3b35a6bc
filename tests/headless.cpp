/*
 * Plays the scripted input through one read position that key() and line() share, so the order of
 * calls decides which bytes each gets. Once the script is used up, both report the end of input.
 */
#include "tests/headless.h"

#include "screen/cp852.h"

namespace kavrin {

std::string HeadlessFrontend::transcript_utf8() const { return cp852_to_utf8(transcript_); }

bool HeadlessFrontend::show(const Screen& screen) {
    ++shows_;
    if (keep_frames) frames_.push_back(Frame{screen, transcript_.size()});
    return true;
}

bool HeadlessFrontend::key() {
    if (pos_ >= input_.size()) return false;
    ++pos_;
    return true;
}

std::optional<std::string> HeadlessFrontend::line(LineEcho& echo) {
    if (pos_ >= input_.size()) return std::nullopt;
    std::string line;
    while (pos_ < input_.size() && input_[pos_] != '\n') line += input_[pos_++];
    // Skips the newline; a last line without one still counts.
    if (pos_ < input_.size()) ++pos_;
    // Shown as typed, like a player's line on the screen.
    for (char c : line) echo.echo(static_cast<unsigned char>(c));
    echo.end_line();
    return line;
}

}  // namespace kavrin
