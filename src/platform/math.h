#pragma once
// Vectors, rotations and the engine's angle conventions.
//
// Space is left-handed: +X right, +Y up, +Z forward (away from the viewer).
// Euler angles are degrees; a rotation from (x, y, z) applies z about Z, then x
// about X, then y about Y, all about the fixed world axes: q = qY * qX * qZ.
// Positive y turns +Z toward +X, positive x turns +Z toward -Y (nose down),
// positive z turns +Y toward -X. Angles read back lie in [0, 360), with x taken
// from [-90, 90] before wrapping (looking 55 degrees up reads x = 305).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    // From 0..255 channels, the way colour tables are written.
    static Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
};

namespace Vectors {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 right{1, 0, 0};
}  // namespace Vectors

// The rotation for Euler angles in degrees (x, y, z), q = qY * qX * qZ.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vector3 angles) { return Euler(angles.x, angles.y, angles.z); }
// The Euler angles of a rotation, each in [0, 360), x from [-90, 90].
Vector3 EulerAngles(Quaternion q);
// The rotation turning +Z toward `forward` with +Y as near `up` as it can be;
// identity for a zero forward.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vectors::up);
// Wraps any angle in degrees into [0, 360).
float WrapAngle360(float degrees);

// a + (b - a) * t with t clamped to [0, 1]: easing toward a target never overshoots.
inline float Lerp(float a, float b, float t) { return a + (b - a) * glm::clamp(t, 0.f, 1.f); }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * glm::clamp(t, 0.f, 1.f); }
inline float Distance(Vector3 a, Vector3 b) { return glm::length(a - b); }
inline float Clamp(float v, float lo, float hi) { return glm::clamp(v, lo, hi); }
