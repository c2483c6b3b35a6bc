/*
 * Swaps a front end that is missing or will not open for a second one, and reports when the first
 * frame was shown. Forwarded calls go through inner(), so they reach whichever front end is active
 * at that moment.
 */
#include "frontend/wrappers.h"

#include <chrono>
#include <cstdio>

namespace kavrin {

// The names are kept as views, so their text must outlive this object.
FallbackFrontend::FallbackFrontend(std::unique_ptr<Frontend> first, std::string_view name, Make second,
                                   std::string_view second_name, bool quiet)
    : active_(std::move(first)), name_(name), second_(std::move(second)), second_name_(second_name), quiet_(quiet) {}

std::string_view FallbackFrontend::opened() const {
    if (!fell_back_) return name_;
    // The second may itself have fallen back, so the question is passed down the chain.
    if (const auto* next = dynamic_cast<const FallbackFrontend*>(active_.get())) return next->opened();
    return second_name_;
}

Frontend& FallbackFrontend::inner() {
    if (!active_) {
        active_ = second_();
        fell_back_ = true;
        if (!language_.empty()) active_->set_language(language_);
    }
    return *active_;
}

void FallbackFrontend::set_language(std::string_view code) {
    language_ = code;
    if (active_) active_->set_language(code);
}

// Even a const query may have to make the second, hence the cast.
const Frontend& FallbackFrontend::inner() const { return const_cast<FallbackFrontend*>(this)->inner(); }

bool FallbackFrontend::open() {
    if (!second_) return active_ && active_->open();  // the end of a chain
    if (!fell_back_ && active_ && active_->open()) return true;
    if (!fell_back_) {
        active_.reset();  // whatever the first opened is closed before the second starts
        inner();
    }
    // After a fall-back, another open() comes straight here without retrying the first.
    const bool opened = active_->open();
    // When not quiet, false comes back even if the second opened, and it stays active.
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
