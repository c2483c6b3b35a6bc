#pragma once

#include "screen/frontend.h"

namespace kavrin {

// Plain text on standard output, keys and lines from standard input: for
// pipes, scripts and screen readers. Output is UTF-8; clears are form feeds.
class PlainFrontend final : public Frontend {
public:
    PlainFrontend();
    ~PlainFrontend() override;

    void transcript(std::string_view cp852) override;
    std::optional<unsigned char> key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    void sleep(int milliseconds) override;
    std::int64_t seconds() override;

private:
    void flush();
};

}  // namespace kavrin
