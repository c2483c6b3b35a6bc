#include "run/watch.h"

#include <cmath>
#include <cstdio>

namespace kavrin {

namespace {

// Below the replay: what the screen shows still reaches the front end, but
// a key, a line or a pause asked of it means the recording has run out (or
// stopped fitting the game), and watching ends there.
class Gate final : public ForwardingFrontend {
public:
    explicit Gate(std::unique_ptr<Frontend> inner) : inner_(std::move(inner)) {}

    bool key() override { return closed(); }
    std::optional<std::string> line(LineEcho&) override {
        closed();
        return std::nullopt;
    }
    bool sleep(int) override { return closed(); }
    int end_status() const override { return closed_ ? 0 : inner_->end_status(); }

private:
    bool closed() {
        closed_ = true;
        return false;
    }
    Frontend& inner() override { return *inner_; }
    const Frontend& inner() const override { return *inner_; }

    std::unique_ptr<Frontend> inner_;
    bool closed_ = false;
};

// Above the replay: holds each wait for as long as a person would take, in
// the front end's own pauses, which also hear Esc and q. The screen goes
// straight to the front end, so that it is seen at every step however the
// replay treats what it shows.
class Watcher final : public ForwardingFrontend {
public:
    Watcher(std::unique_ptr<RecordReplayFrontend> replay, Frontend& screen, WatchPace pace)
        : replay_(std::move(replay)), screen_(screen), pace_(pace) {}

    bool wants_pixels() const override { return screen_.wants_pixels(); }
    bool shows_wait(Wait next) override { return screen_.shows_wait(next); }
    bool show(const Screen& screen) override { return screen_.show(screen); }

    bool key() override { return hold(pace_.key_ms) && replay_->key(); }

    std::optional<std::string> line(LineEcho& echo) override {
        if (!hold(pace_.key_ms)) return std::nullopt;
        TypedSlowly slowly(*this, echo);
        std::optional<std::string> typed = replay_->line(slowly);
        if (stopped_) return std::nullopt;
        return typed;
    }

    bool sleep(int milliseconds) override { return hold(milliseconds) && replay_->sleep(milliseconds); }

    // Stopped by the watcher: 0; by the front end: what it says.
    int end_status() const override {
        if (stopped_) return ended_ ? screen_.end_status() : 0;
        return replay_->end_status();
    }

private:
    // Each character of a replayed line waits its turn before it is echoed.
    class TypedSlowly final : public LineEcho {
    public:
        TypedSlowly(Watcher& watcher, LineEcho& echo) : watcher_(watcher), echo_(echo) {}
        void echo(unsigned char byte) override {
            if (!watcher_.stopped_) watcher_.hold(watcher_.pace_.character_ms);
            echo_.echo(byte);
        }
        void erase() override { echo_.erase(); }
        void end_line() override { echo_.end_line(); }

    private:
        Watcher& watcher_;
        LineEcho& echo_;
    };

    // False when watching ends: Esc or q, or the front end has gone.
    bool hold(int milliseconds) {
        if (stopped_) return false;
        const auto scaled = static_cast<int>(std::lround(std::max(milliseconds, 0) / pace_.speed));
        switch (screen_.watch_pause(scaled)) {
        case Watching::went_on: return true;
        case Watching::stop: stopped_ = true; return false;
        case Watching::ended: break;
        }
        stopped_ = true;
        ended_ = true;
        return false;
    }

    Frontend& inner() override { return *replay_; }
    const Frontend& inner() const override { return *replay_; }

    std::unique_ptr<RecordReplayFrontend> replay_;
    Frontend& screen_;
    WatchPace pace_;
    bool stopped_ = false;
    bool ended_ = false;  // the front end, not the watcher, ended it
};

// The replay's reports, as they read when nobody takes the game over.
void report(const std::string& message) {
    std::string text = message;
    constexpr std::string_view take_over = "; you play on from here";
    if (const std::size_t at = text.find(take_over); at != std::string::npos)
        text.replace(at, take_over.size(), "; watching ends there");
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

std::unique_ptr<Frontend> watching(std::unique_ptr<Frontend> frontend, const std::filesystem::path& recording,
                                   WatchPace pace, RecordReplayFrontend*& recorder) {
    Frontend& screen = *frontend;
    RecordReplayFrontend::Options options;
    options.replay = recording;
    options.report = report;
    auto replay = std::make_unique<RecordReplayFrontend>(std::make_unique<Gate>(std::move(frontend)), options);
    recorder = replay.get();
    return std::make_unique<Watcher>(std::move(replay), screen, pace);
}

}  // namespace kavrin
