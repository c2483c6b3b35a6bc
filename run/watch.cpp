#include "run/watch.h"

#include <algorithm>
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

    bool key() override {
        if (!stopped_) screen_.watched_wait(false);
        return hold(pace_.key_ms) && replay_->key();
    }

    std::optional<std::string> line(LineEcho& echo) override {
        if (!stopped_) screen_.watched_wait(true);
        if (!hold(pace_.key_ms)) return std::nullopt;
        TypedSlowly slowly(*this, echo);
        std::optional<std::string> typed = replay_->line(slowly);
        if (stopped_) return std::nullopt;
        return typed;
    }

    bool sleep(int milliseconds) override { return hold(milliseconds) && replay_->sleep(milliseconds); }

    // The screen goes once watching is over: the front end first says that
    // the recording has no more, unless the watcher or the front end ended it.
    void close() override {
        if (!stopped_) screen_.watching_ended();
        replay_->close();
    }

    // Stopped by the watcher or by the front end, the game has not ended
    // where the recording does, and that is no news to anybody.
    void game_ended(int status) override {
        if (stopped_) replay_->cut_short();
        replay_->game_ended(status);
    }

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
        const double wanted = std::max(milliseconds, 0) / pace_.speed;
        const auto scaled = static_cast<int>(std::lround(std::min(wanted, 1e9)));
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

}  // namespace

std::unique_ptr<Frontend> watching(std::unique_ptr<Frontend> frontend, RecordReplayFrontend::Options options,
                                   WatchPace pace, RecordReplayFrontend*& recorder) {
    Frontend& screen = *frontend;
    options.record.reset();
    options.watched = true;
    auto replay =
        std::make_unique<RecordReplayFrontend>(std::make_unique<Gate>(std::move(frontend)), std::move(options));
    recorder = replay.get();
    return std::make_unique<Watcher>(std::move(replay), screen, pace);
}

}  // namespace kavrin
