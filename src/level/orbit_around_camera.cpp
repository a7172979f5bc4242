/*
 * Update eases the distance and height toward their settled values, and LateUpdate places the
 * camera from them.
 */
#include "level/orbit_around_camera.h"

#include "platform/math.h"
#include "platform/time.h"

void OrbitAroundCamera::LVL_Complete_Cam_Value() {
    distance = kLevelCompleteDistance;
    height = kLevelCompleteHeight;
}

void OrbitAroundCamera::Start() {
    if (Transform* t = target.Get()) distance = glm::length(transform().position() - t->position());
}

void OrbitAroundCamera::Update() {
    if (!target)
        if (GameObject* player = GameObject::FindWithTag("Player")) target = &player->transform();
    // At 60 frames per second this is about 0.013, taking a distance of 8 to about 7.95.
    const float share = Time::deltaTime * kSettleRatePerSecond;
    distance = Lerp(distance, kSettledDistance, share);
    height = Lerp(height, kSettledHeight, share);
}

void OrbitAroundCamera::LateUpdate() {
    Transform* t = target.Get();
    if (!t) return;
    x = t->eulerAngles().y;
    // Only yaw is used, so the target's pitch and roll never swing the camera.
    const Quaternion heading = Euler({0, x, 0});
    transform().SetPosition(t->position() + heading * Vector3{0, height, -distance});
    transform().SetRotation(heading);
    transform().LookAt(*t);
}
