#pragma once

#include <array>
#include <string>

#include <signal.h>

#include "screen/frontend.h"

namespace kavrin {

// Plain text on standard output, keys and lines from standard input: for
// pipes, scripts and screen readers. Output is UTF-8; clears are form feeds.
class PlainFrontend : public Frontend {
public:
    PlainFrontend();
    ~PlainFrontend() override;

    void set_language(std::string_view code) override { language_ = code; }
    bool wants_pixels() const override { return false; }
    bool transcript(std::string_view cp852) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override;
    Watching watch_pause(int milliseconds) override;
    // 3 after a write error other than a reader gone away (EPIPE); 0 else.
    int end_status() const override { return end_status_; }

    static constexpr int write_error_status = 3;

protected:
    // The next byte of standard input as a key, or EOF: a terminal gives
    // it without waiting for a line or echoing it.
    int read_key();
    // UTF-8 to standard output; false when the output has gone.
    bool write(std::string_view utf8);
    bool flush();

private:
    bool output_failed();

    int end_status_ = 0;
    std::string language_ = "cs";
    // What the signals that end the game had before this front end, put
    // back when it goes, so that a program (or a test) running on is as it
    // was. SIGPIPE stays ignored: what is written after the game to a reader
    // gone away fails instead of killing the program.
    static constexpr std::array<int, 4> handled_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    std::array<struct sigaction, handled_signals.size()> previous_{};
};

}  // namespace kavrin
