/*
 * Moves two things in the painted scenes: a sky dome that is placed and turned from the main
 * camera and the sky material, and a shimmer built as a looping clip whose callback writes
 * straight to the object's material and scale.
 */
#include "content/art/art_motion.h"

#include <cmath>

#include "content/art/art_painter.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/rendering.h"

namespace {
constexpr float kTwoPi = 6.28318531f;
}  // namespace

void ArtSkyDome::LateUpdate() {
    // Only the position is copied, so looking around does not swing the sky with the view.
    if (Camera* camera = Camera::main()) transform().SetPosition(camera->transform().position());
    float degrees = RenderSettings::skybox ? RenderSettings::skybox->GetFloat("_Rotation") : 0.f;
    transform().SetEulerAngles({0, degrees, 0});
}

namespace ArtMotion {

void AddShimmerClip(Animation& animation, const char* name, float lengthSeconds, float pulseScale) {
    AnimationClip clip;
    clip.lengthSeconds = lengthSeconds;
    clip.loop = true;
    clip.sample = [pulseScale](GameObject& object, float t) {
        // The texture tiles at whole offsets, so one sweep per loop runs on seamlessly.
        if (auto* renderer = object.GetComponent<MeshRenderer>())
            if (Material* material = renderer->material()) {
                material->mainTextureOffset = {t, 0};
                material->color = ArtColour::FromHsv(360.f * t, 0.45f, 1.f, material->color.a);
            }
        // Cosine easing starts and ends the loop at scale 1: with pulseScale 1.2, t = 0.25 gives
        // 1.1 and t = 0.5 gives 1.2.
        float pulse = 1.f + (pulseScale - 1.f) * 0.5f * (1.f - std::cos(kTwoPi * t));
        object.transform().SetLocalScale(Vectors::one * pulse);
    };
    animation.AddClip(name, std::move(clip));
    animation.playAutomatically = name;
}

}  // namespace ArtMotion
