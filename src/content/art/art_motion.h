#pragma once
// Small motions of the play scenes: the sky dome and the shimmer clip
// of the animated kite. Ribbons and flags flutter through their renderer's VertexWave.

#include "platform/behaviour.h"
#include "platform/math.h"

class Animation;

// Keeps a sky dome centred on the main camera and turned as the scene's sky material's
// "_Rotation" says, so the painted sky turns the way the game turns the sky.
class ArtSkyDome : public Behaviour {
public:
    void LateUpdate() override;
};

namespace ArtMotion {
// Adds the looping clip `name` that scrolls the renderer's main texture along u once per
// `lengthSeconds`, turns its colour once round the hues and pulses the object's scale by
// `pulseScale`; it plays whenever the object is shown.
void AddShimmerClip(Animation& animation, const char* name, float lengthSeconds, float pulseScale);
}  // namespace ArtMotion
