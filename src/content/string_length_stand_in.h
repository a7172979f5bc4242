#pragma once
// Stands in for the camera rig's own frame routine in the flight test scene: turns
// the rig toward the kite (the boundary turn reads the rig's heading) and measures
// the string from the reel point to the kite into Player_Camera::distance.

#include "platform/behaviour.h"
#include "platform/object.h"

class StringLengthStandIn : public Behaviour {
public:
    Ref<Transform> kite;       // what the rig looks at
    Ref<Transform> reelPoint;  // string start, a child of the rig

    void Update() override;
};
