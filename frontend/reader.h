#pragma once

#include "frontend/parts/announcer.h"
#include "frontend/plain.h"

namespace kavrin {

// For screen readers and braille displays: lines of text on standard output
// and keys and lines from standard input, as in plain text, but what is
// printed is what has settled on the screen at each wait for the player
// (Announcer), not every frame that passed. At the chart's key wait, H
// prints the history as a table and the wait goes on.
class ReaderFrontend final : public PlainFrontend {
public:
    bool transcript(std::string_view cp852) override;
    bool show(const Screen& screen) override;
    bool key() override;
    std::optional<std::string> line(LineEcho& echo) override;
    bool sleep(int milliseconds) override {
        announcer_.paused();
        return PlainFrontend::sleep(milliseconds);
    }
    Watching watch_pause(int milliseconds) override {
        announcer_.paused();
        return PlainFrontend::watch_pause(milliseconds);
    }
    void chart_drawn(const ChartHistory& chart) override { announcer_.chart_drawn(chart); }
    void watched_wait(bool line) override {
        tell(announcer_.news(line ? Announcer::Next::replayed_line : Announcer::Next::key));
    }

private:
    bool tell(const std::string& lines);

    Announcer announcer_;
};

}  // namespace kavrin
