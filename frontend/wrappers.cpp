/*
 * Decides which front end gets the forwarded calls when the first cannot open, and stops a game
 * after its first shown frame.
 */
#include "frontend/wrappers.h"

#include <chrono>
#include <cstdio>

namespace kavrin {

FallbackFrontend::FallbackFrontend(std::unique_ptr<Frontend> first, Make second, bool quiet)
    : active_(std::move(first)), second_(std::move(second)), quiet_(quiet) {}

Frontend& FallbackFrontend::inner() {
    // An absent first is replaced on whichever call comes first, so open() may already find
    // fell_back_ set.
    if (!active_) {
        active_ = second_();
        fell_back_ = true;
    }
    return *active_;
}

const Frontend& FallbackFrontend::inner() const { return const_cast<FallbackFrontend*>(this)->inner(); }

bool FallbackFrontend::open() {
    if (!fell_back_ && active_ && active_->open()) return true;
    if (!fell_back_) {
        active_.reset();  // whatever the first opened is closed before the second starts
        inner();
    }
    const bool opened = active_->open();
    // Without quiet_, false comes back even though the second is open, and later calls still reach
    // it.
    return quiet_ && opened;
}

bool FirstFrameFrontend::show(const Screen& screen) {
    if (!inner_->show(screen)) return false;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "first frame presented at %lld ns\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    return false;
}

}  // namespace kavrin
