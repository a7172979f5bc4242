/*
 * Sends or replays a kite's pose, depending on who owns its network view. Incoming poses pass from
 * Network::onPose through RouteToStream to Receive, which queues them in time order; Update on a
 * remote copy then asks PoseAt for a moment slightly in the past. Sending is paced by the local
 * clock, replay by network time.
 */
#include "flight/kite_pose_stream.h"


#include "platform/math.h"
#include "platform/time.h"

namespace {

void RouteToStream(NetworkView& view, const NetEvents::PoseReceived& pose) {
    if (auto* stream = view.gameObject().GetComponentInChildren<KitePoseStream>(true)) stream->Receive(pose);
}

NetworkView* ViewOf(const GameObject& object) { return object.GetComponentInParent<NetworkView>(); }

}  // namespace

// Each stream installs the same stateless function, so the order in which they start does not
// matter.
void KitePoseStream::Start() { Network::onPose = RouteToStream; }

void KitePoseStream::Receive(const NetEvents::PoseReceived& pose) {
    // Sequenced by the service, but a sample older than the newest kept is dropped anyway.
    if (!samples_.empty() && pose.time < samples_.back().time) return;
    // Samples with equal times are both kept. At 20 a second, 32 samples cover about 1.6 s.
    samples_.push_back({pose.time, pose.pose});
    while (samples_.size() > kKeptPoses) samples_.pop_front();
}

bool KitePoseStream::PoseAt(double at, KitePose& pose) const {
    if (samples_.empty()) return false;
    if (at <= samples_.front().time) {
        pose = samples_.front().pose;
        return true;
    }
    for (size_t i = 1; i < samples_.size(); ++i) {
        const Sample& a = samples_[i - 1];
        const Sample& b = samples_[i];
        // The first pair ending at or after the moment surrounds it. Between samples at 10.00 and
        // 10.05, a moment of 10.02 gives t = 0.4.
        if (at > b.time) continue;
        const float t = b.time > a.time ? float((at - a.time) / (b.time - a.time)) : 1.f;
        pose.position = Lerp(a.pose.position, b.pose.position, t);
        pose.stringAnchor = Lerp(a.pose.stringAnchor, b.pose.stringAnchor, t);
        pose.rotation = glm::slerp(a.pose.rotation, b.pose.rotation, t);
        return true;
    }
    // Past the newest: hold it rather than guess ahead.
    pose = samples_.back().pose;
    return true;
}

void KitePoseStream::Update() {
    NetworkView* view = ViewOf(gameObject());
    if (!view || view->viewId == 0) return;
    if (view->IsMine()) {
        const double now = Time::realtimeSinceStartup;
        if (now < nextSend_) return;
        // Counted from now, not from the missed due time, so a long frame causes no burst of
        // catch-up sends.
        nextSend_ = now + kSendIntervalSeconds;
        KitePose pose;
        pose.position = transform().position();
        pose.rotation = transform().rotation();
        if (Transform* anchor = stringAnchor.Get()) pose.stringAnchor = anchor->position();
        Network::SendPose(*view, pose);
        return;
    }
    KitePose shown;
    // The delay spans two send intervals, which usually leaves a newer sample to interpolate
    // towards. Until one arrives the copy stays where it is.
    if (!PoseAt(Network::time() - kShownBehindSeconds, shown)) return;
    transform().SetPosition(shown.position);
    transform().SetRotation(shown.rotation);
    if (Transform* anchor = stringAnchor.Get()) anchor->SetPosition(shown.stringAnchor);
}
