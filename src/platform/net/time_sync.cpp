#include "platform/net/time_sync.h"

#include <algorithm>

namespace kite::net {

void TimeSync::Seed(double serverTime, double localNow) {
    if (!samples_.empty()) return;
    target_ = serverTime - localNow;
}

void TimeSync::AddSample(double sentAt, double serverTime, double receivedAt) {
    double roundTrip = receivedAt - sentAt;
    if (roundTrip < 0) return;
    samples_.push_back({roundTrip, serverTime + roundTrip / 2 - receivedAt});
    if (samples_.size() > kSampleWindow) samples_.pop_front();
    auto best = std::min_element(
        samples_.begin(), samples_.end(),
        [](const Sample& a, const Sample& b) { return a.roundTrip < b.roundTrip; });
    target_ = best->offset;
    bestRoundTrip_ = best->roundTrip;
}

double TimeSync::Now(double localNow) {
    double target = localNow + target_;
    if (!shownAny_) {
        shownAny_ = true;
        lastLocal_ = localNow;
        lastShown_ = target;
        return target;
    }
    double elapsed = std::max(0.0, localNow - lastLocal_);
    double slowed = lastShown_ + elapsed * (1 - kSlewFraction);
    // Ahead of the slowed clock: take the target (a forward step or simply on track);
    // behind it: run slow, never below what was already shown.
    double shown = std::max({target, slowed, lastShown_});
    lastLocal_ = std::max(lastLocal_, localNow);
    lastShown_ = shown;
    return shown;
}

}  // namespace kite::net
