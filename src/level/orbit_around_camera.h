#pragma once
// The result screen's camera: settles behind the player's kite, closing in on it and
// coming down to its height, turned with the kite's heading.

#include "platform/behaviour.h"
#include "platform/object.h"

class OrbitAroundCamera : public Behaviour {
public:
    static constexpr float kSettledDistance = 4.f;  // units behind the target it closes in to
    static constexpr float kSettledHeight = 0.f;    // units above the target it comes down to
    static constexpr float kSettleRatePerSecond = 0.8f;  // share of the gap closed per second
    static constexpr float kLevelCompleteDistance = 8.f;
    static constexpr float kLevelCompleteHeight = 5.f;

    Ref<Transform> target;  // what it looks at; the object tagged "Player" when missing
    float distance = 7.f;   // units behind the target
    float height = 1.f;     // units above the target
    float x = 0.f;          // the target's yaw this frame, degrees

    // Pulls the camera out and up for the level-complete presentation.
    void LVL_Complete_Cam_Value();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};
