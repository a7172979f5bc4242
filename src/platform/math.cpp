#include "platform/math.h"

#include <cmath>

namespace {

constexpr float kGimbalLimit = 0.99999f;

Quaternion AxisAngle(float degrees, Vector3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

}  // namespace

float WrapAngle360(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    if (wrapped < 0) wrapped += 360.f;
    // fmod of a tiny negative number plus 360 rounds to 360 in float.
    if (wrapped >= 360.f) wrapped = 0.f;
    return wrapped;
}

Quaternion Euler(float x, float y, float z) {
    return AxisAngle(y, Vectors::up) * AxisAngle(x, Vectors::right) * AxisAngle(z, Vectors::forward);
}

Vector3 EulerAngles(Quaternion q) {
    // R = Ry * Rx * Rz. Its forward column is (cos x sin y, -sin x, cos x cos y) and
    // its second row is (cos x sin z, cos x cos z, -sin x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    float sinX = -m[2][1];
    float x, y, z;
    if (std::fabs(sinX) < kGimbalLimit) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll and yaw turn about the same axis, so
        // the roll is folded into the yaw. R = Ry * Rx puts right at (cos y, 0, -sin y).
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapAngle360(glm::degrees(x)), WrapAngle360(glm::degrees(y)),
            WrapAngle360(glm::degrees(z))};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    float length = glm::length(forward);
    if (length < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = forward / length;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward along up: yaw is undefined, so keep the world right axis.
        r = Vectors::right;
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}
