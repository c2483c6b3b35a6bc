#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "screen/frontend.h"

namespace kavrin {

// A front end that passes every call on to another; wrappers that change one
// thing derive from it and override only that.
class ForwardingFrontend : public Frontend {
public:
    void set_language(std::string_view code) override { inner().set_language(code); }
    bool open() override { return inner().open(); }
    void close() override { inner().close(); }
    void game_started() override { inner().game_started(); }
    bool wants_pixels() const override { return inner().wants_pixels(); }
    bool shows_wait(Wait next) override { return inner().shows_wait(next); }
    bool transcript(std::string_view cp852) override { return inner().transcript(cp852); }
    bool show(const Screen& screen) override { return inner().show(screen); }
    bool key() override { return inner().key(); }
    std::optional<std::string> line(LineEcho& echo) override { return inner().line(echo); }
    bool sleep(int milliseconds) override { return inner().sleep(milliseconds); }
    std::int64_t seconds() override { return inner().seconds(); }
    bool copy_to_clipboard(std::string_view utf8) override { return inner().copy_to_clipboard(utf8); }
    bool end_requested() override { return inner().end_requested(); }
    int end_status() const override { return inner().end_status(); }
    void day_began(int day) override { inner().day_began(day); }
    void final_score(int days, int ore, int score) override { inner().final_score(days, ore, score); }
    void chart_drawn(const ChartHistory& chart) override { inner().chart_drawn(chart); }
    void watched_wait(bool line) override { inner().watched_wait(line); }
    Watching watch_pause(int milliseconds) override { return inner().watch_pause(milliseconds); }
    void watching_ended() override { inner().watching_ended(); }
    void game_ended(int status) override { inner().game_ended(status); }

protected:
    virtual Frontend& inner() = 0;
    virtual const Frontend& inner() const = 0;
};

// A front end with another behind it: when the first cannot open (or could
// not even be made), the second takes over the whole game. Quietly, so that
// the game goes on there; or not, and then the game reports, through the
// second, that no graphics hardware was found. Each has a name, and once
// open() has been called, opened() says which one the game plays on (down
// a chain of these, the one at its end).
class FallbackFrontend final : public ForwardingFrontend {
public:
    using Make = std::function<std::unique_ptr<Frontend>()>;
    FallbackFrontend(std::unique_ptr<Frontend> first, std::string_view name, Make second, std::string_view second_name,
                     bool quiet);

    void set_language(std::string_view code) override;
    bool open() override;
    std::string_view opened() const;

private:
    Frontend& inner() override;
    const Frontend& inner() const override;

    std::unique_ptr<Frontend> active_;
    std::string_view name_;
    Make second_;
    std::string_view second_name_;
    bool quiet_;
    std::string language_;  // for the second, made later
    bool fell_back_ = false;
};

// Ends the game right after the first frame has been shown and says when, in
// nanoseconds of the system clock, on standard error: for measuring start-up.
class FirstFrameFrontend final : public ForwardingFrontend {
public:
    explicit FirstFrameFrontend(std::unique_ptr<Frontend> inner) : inner_(std::move(inner)) {}
    bool show(const Screen& screen) override;

private:
    Frontend& inner() override { return *inner_; }
    const Frontend& inner() const override { return *inner_; }
    std::unique_ptr<Frontend> inner_;
};

}  // namespace kavrin
