#pragma once
// Small motions of the play scenes' cloth and paper: a ribbon or flag that flutters by
// bending its own mesh, and the shimmer clip of the animated kite.

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

class Animation;

// Bends the mesh of its object's MeshRenderer each frame while it is seen: every vertex
// moves along `swayAxis` by a travelling wave that grows from the fixed edge (distance 0
// along `alongAxis`) to the free end at `lengthUnits`. The mesh must be this object's own.
class ArtFlutter : public Behaviour {
public:
    Vector3 alongAxis{0, -1, 0};   // from the fixed edge toward the free end (mesh space)
    Vector3 swayAxis{1, 0, 0};     // the direction the cloth moves (mesh space)
    float lengthUnits = 1.f;       // fixed edge to free end
    float amplitudeUnits = 0.1f;   // sway at the free end
    float wavesAlong = 1.f;        // waves standing along the length
    float cyclesPerSecond = 1.f;   // of game time
    float phase = 0.f;             // radians, so neighbours do not move in step

    void Start() override;
    void Update() override;

private:
    std::vector<Vector3> rest_;
};

// Keeps a sky dome centred on the main camera and turned as the scene's sky material's
// "_Rotation" says, so the painted sky turns the way the game turns the sky.
class ArtSkyDome : public Behaviour {
public:
    void LateUpdate() override;
};

// Switches its object's camera off while the main camera, drawn after it, clears and
// covers the whole screen, so a view nobody can see is not drawn; on again otherwise.
class SkipCoveredCamera : public Behaviour {
public:
    void LateUpdate() override;
};

namespace ArtMotion {
// Adds the looping clip `name` that scrolls the renderer's main texture along u once per
// `lengthSeconds`, turns its colour once round the hues and pulses the object's scale by
// `pulseScale`; it plays whenever the object is shown.
void AddShimmerClip(Animation& animation, const char* name, float lengthSeconds, float pulseScale);
}  // namespace ArtMotion
