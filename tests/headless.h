#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screen/frontend.h"

namespace kavrin {

// A front end for tests and benchmarks: keys and lines come from a script,
// the clock is what the test says, pauses are recorded instead of slept, and
// everything shown stays inspectable. Input is read like standard input in
// plain text: a key takes one byte, a line runs to the next "\n".
class HeadlessFrontend final : public Frontend {
public:
    explicit HeadlessFrontend(std::string input = {}) : input_(std::move(input)) {}

    struct Pause {
        int milliseconds = 0;
        std::size_t at = 0;  // transcript length when the pause began
        bool operator==(const Pause&) const = default;
    };
    struct Frame {
        Screen screen;
        std::size_t at = 0;  // transcript length when it was shown
    };

    // Settings.
    std::function<std::int64_t()> clock = [] { return std::int64_t{0}; };
    bool display_available = true;
    bool keep_frames = false;  // keep a copy of the screen at every wait
    bool pixels = true;        // false: behave like a front end that shows text only
    // While a recording is watched: the pause (counted from 0) at which the
    // watcher presses Esc, if any.
    std::optional<std::size_t> stop_watching_at;
    // end_requested() answers true from its call number `end_asked_at` on
    // (1 is the first; 0: never), and the game then ends with `asked_status`.
    int end_asked_at = 0;
    int asked_status = 0;
    bool clipboard_available = false;  // a desktop's clipboard, which copy_to_clipboard fills

    // What was put on the clipboard last.
    std::string clipboard;

    // What the game did.
    const std::string& transcript_cp852() const { return transcript_; }
    std::string transcript_utf8() const;
    const std::vector<Pause>& pauses() const { return pauses_; }
    const std::vector<Frame>& frames() const { return frames_; }
    const std::vector<int>& watch_pauses() const { return watch_pauses_; }
    std::size_t unread_input() const { return input_.size() - pos_; }
    bool closed() const { return closed_; }
    std::size_t shows() const { return shows_; }
    std::size_t clock_reads() const { return clock_reads_; }
    int end_checks() const { return end_checks_; }

    bool open() override { return display_available; }
    void close() override { closed_ = true; }
    bool wants_pixels() const override { return pixels; }
    bool transcript(std::string_view cp852) override {
        transcript_ += cp852;
        return true;
    }
    bool show(const Screen& screen) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override {
        pauses_.push_back({milliseconds, transcript_.size()});
        return true;
    }
    std::int64_t seconds() override {
        ++clock_reads_;
        return clock();
    }
    bool end_requested() override {
        ++end_checks_;
        asked_ = asked_ || (end_asked_at > 0 && end_checks_ >= end_asked_at);
        return asked_;
    }
    int end_status() const override { return asked_ ? asked_status : 0; }
    bool copy_to_clipboard(std::string_view utf8) override {
        if (clipboard_available) clipboard = utf8;
        return clipboard_available;
    }
    Watching watch_pause(int milliseconds) override {
        watch_pauses_.push_back(milliseconds);
        return stop_watching_at == watch_pauses_.size() - 1 ? Watching::stop : Watching::went_on;
    }
    void watching_ended() override { ++watching_ended_; }
    int watching_ended_count() const { return watching_ended_; }

private:
    std::string input_;
    std::size_t pos_ = 0;
    std::string transcript_;
    std::vector<Pause> pauses_;
    std::vector<Frame> frames_;
    std::vector<int> watch_pauses_;
    int watching_ended_ = 0;
    bool closed_ = false;
    std::size_t shows_ = 0;
    std::size_t clock_reads_ = 0;
    int end_checks_ = 0;
    bool asked_ = false;
};

}  // namespace kavrin
