#pragma once
// The kite's pose on the network. This device's kite sends its position, rotation and
// string anchor 20 times a second; a remote copy shows the poses it receives about 100 ms
// behind the sender, interpolated between the two that surround that moment, so its kite
// and string are where the other player sees them (the death fall and the respawn too).

#include <deque>

#include "platform/behaviour.h"
#include "platform/network.h"
#include "platform/object.h"

class KitePoseStream : public Behaviour {
public:
    static constexpr double kSendIntervalSeconds = 0.05;  // 20 a second
    static constexpr double kShownBehindSeconds = 0.1;
    static constexpr size_t kKeptPoses = 32;

    Ref<Transform> stringAnchor;  // where the string is tied (the rig's LinePoint1)

    // Keeps a received pose for the copy (called through Network::onPose).
    void Receive(const NetEvents::PoseReceived& pose);
    // The pose shown at network time `at`, interpolated; false before any arrived.
    bool PoseAt(double at, KitePose& pose) const;

    // Before the rig, which draws the string from where this puts its ends.
    int ExecutionOrder() const override { return 50; }
    void Start() override;
    void Update() override;

private:
    struct Sample {
        double time;
        KitePose pose;
    };
    std::deque<Sample> samples_;
    double nextSend_ = 0;
};
