#pragma once
// Flies its object forward along its own facing. A bird turns round at either edge
// of the sky; a Tukkal (a loose kite drifting up) drops back below the roofs once it
// has risen out of sight.

#include "platform/behaviour.h"

class BirdFly : public Behaviour {
public:
    static constexpr float kTurnInnerX = 301.f;    // a bird turns once past this x (either side)...
    static constexpr float kTurnOuterX = 350.f;    // ...and before this one
    static constexpr float kTukkalTopY = 301.f;    // a Tukkal above this height starts again
    static constexpr int kTukkalRestartLowY = -30; // lowest restart height, included
    static constexpr int kTukkalRestartHighY = -4; // highest restart height, included

    float speed = 4.f;     // world units per second of game time
    bool Tukkal = false;   // a drifting kite rather than a bird

    void Update() override;
};
