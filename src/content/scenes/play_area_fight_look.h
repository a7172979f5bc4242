#pragma once
// How a string fight shows in the play scenes, at every string length: the view widens
// as far as it must to keep a kite in a fight, and a cut kite for a while as it falls, in
// sight, and the rig's spark sits where the two strings meet, sized for that view.

#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

class AI_FlyingKite;

// The middle between the nearest points of the segments a0-a1 and b0-b1.
Vector3 NearestBetween(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1);

// On the rig, after its own frame (which frames the player's kite) and before anything
// that sizes itself by the view in the late frame.
class FightView : public Behaviour {
public:
    static constexpr float kFollowCutSeconds = 2.5f;  // a cut kite is kept in sight this long
    static constexpr float kMarginDegrees = 6.f;      // between that kite and the view's edge
    static constexpr float kMostViewDegrees = 60.f;
    static constexpr float kMostWidening = 2.f;       // times the kite's framing: the kite stays readable
    static constexpr float kEasePerSecond = 3.f;      // how fast the view widens and comes back
    static constexpr float kSparkScreenShare = 0.05f; // a glint's size, of the view's height

    // The vertical view that keeps a point `degreesOffAxis` from the view's middle inside it.
    static float ViewDegreesToKeep(float degreesOffAxis);

    int ExecutionOrder() const override { return 100; }  // after the rig's frame
    void Update() override;

private:
    // The widest view a kite in a fight, or just cut, needs; `framed` when none.
    float ViewForTheFights(float framed);
    void PlaceTheSpark(float viewDegrees);

    float widenedDegrees_ = 0.f;  // eased widening beyond the kite's framing
    float framedDegrees_ = 0.f;   // the rig's framing of its kite
    float writtenDegrees_ = -1.f; // the view this last gave the camera
    std::vector<std::pair<Ref<AI_FlyingKite>, double>> cutSince_;  // cut kites and when first seen cut
};
