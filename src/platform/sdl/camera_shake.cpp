#include "platform/sdl/camera_shake.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace {

// Chosen: a few incommensurate wobbles instead of noise, so every shake looks alike and
// tests can repeat it; 17 to 29 Hz reads as a buzz in the hand rather than a sway.
constexpr float kSideHz = 23.f, kUpHz = 29.f, kRollHz = 17.f;
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

}  // namespace

void CameraShake::Start(double nowSeconds) {
    started_ = true;
    startSeconds_ = nowSeconds;
}

bool CameraShake::IsShaking(double nowSeconds) const {
    double since = nowSeconds - startSeconds_;
    return started_ && since >= 0.0 && since < kDurationSeconds;
}

CameraShake::Offset CameraShake::At(double nowSeconds) const {
    if (!IsShaking(nowSeconds)) return {};
    const float t = float(nowSeconds - startSeconds_);
    const float left = 1.f - t / float(kDurationSeconds);
    const float envelope = left * left;  // dies away without a last jolt
    // Sines start at zero, so the first frame of a shake does not jump.
    return {{kOffsetUnits * envelope * std::sin(kTwoPi * kSideHz * t),
             kOffsetUnits * envelope * std::sin(kTwoPi * kUpHz * t) * 0.8f, 0.f},
            kRollDegrees * envelope * std::sin(kTwoPi * kRollHz * t)};
}

glm::mat4 CameraShake::ViewOffsetAt(double nowSeconds) const {
    if (!IsShaking(nowSeconds)) return glm::mat4(1.f);
    Offset o = At(nowSeconds);
    glm::mat4 m = glm::translate(glm::mat4(1.f), o.positionUnits);
    return glm::rotate(m, glm::radians(o.rollDegrees), glm::vec3(0, 0, 1));
}
