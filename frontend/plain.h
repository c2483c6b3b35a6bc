#pragma once

#include "screen/frontend.h"

namespace kavrin {

// Plain text on standard output, keys and lines from standard input: for
// pipes, scripts and screen readers. Output is UTF-8; clears are form feeds.
class PlainFrontend final : public Frontend {
public:
    PlainFrontend();
    ~PlainFrontend() override;

    bool wants_pixels() const override { return false; }
    bool transcript(std::string_view cp852) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override;

private:
    bool flush();
};

}  // namespace kavrin
