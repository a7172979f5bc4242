#pragma once
// Keeps a model held in front of a camera (the reel in the player's hand) at the same
// place and size on screen while the camera's field of view narrows or widens: its local
// place across the view and its scale follow the view's width. Put it on a child of the
// camera's object.

#include "platform/behaviour.h"
#include "platform/math.h"

class Camera;

// How much narrower `view` is than a view of `baseViewDegrees`: the ratio of the tangents
// of their half angles (1 for the same view, below 1 for a narrower one).
float ViewNarrowing(const Camera& view, float baseViewDegrees);

class ViewAnchoredModel : public Behaviour {
public:
    float baseViewDegrees = 60.f;  // the field of view its built place and scale are for

    void Start() override;
    void LateUpdate() override;

private:
    Vector3 basePosition_{0, 0, 0};
    Vector3 baseScale_{1, 1, 1};
};
