#pragma once
// What the online kite, its rig and the respawn need from the match controller, which
// sits above them: the spawn points, the player objects and the direction arrows. The
// controller installs itself while it lives; with none the online paths skip the steps
// that use it.

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class OnlineMatchHost {
public:
    // The live match controller, null outside the match scene.
    static inline OnlineMatchHost* current = nullptr;

    virtual ~OnlineMatchHost() = default;
    // Spawn point `index` (0..2), null outside the list.
    virtual Transform* SpawnPoint(int index) const = 0;
    // The roots of the player objects, as last collected.
    virtual std::vector<GameObject*> Players() const = 0;
    // The local player's point as this device last chose it.
    virtual int& SpanId() = 0;
    // Arrow 1 when `val` is not 0, else arrow 0, for 5 s.
    virtual void Show_AI_Hint_Arrow(int val) = 0;
};
