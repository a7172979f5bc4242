#pragma once
// The small physics the game needs: bodies with gravity and a kinematic switch,
// oriented box colliders, trigger boxes reporting what enters them, collision
// enter against solid colliders, and a push-out so a falling body rests on the
// ground. No solver.
//
// Each fixed step: dynamic bodies (not kinematic) integrate gravity and
// velocity; each box's world form is worked out once, and a sweep over their
// world bounds finds the pairs near enough to touch; each dynamic body's solid
// colliders are pushed out of the solid colliders of other objects (velocity
// into the contact removed); then the near pairs are tested: a trigger and any
// other collider overlapping report OnTriggerEnter once per entry to both
// objects' behaviours, and a dynamic body's solid collider newly touching
// another solid collider reports OnCollisionEnter to both. A pair that stops overlapping may enter again.

#include "platform/behaviour.h"
#include "platform/math.h"

class Collider;

class Rigidbody : public Component {
public:
    bool useGravity = true;  // gravity acts while not kinematic
    Vector3 velocity{0, 0, 0};  // world units per second

    bool isKinematic() const { return isKinematic_; }
    // A kinematic body is moved only by its transform; switching to kinematic discards velocity.
    void SetKinematic(bool kinematic);

protected:
    void OnAttached() override;
    void OnDetaching() override;

private:
    bool isKinematic_ = false;
};

class Collider : public Component {
public:
    bool enabled = true;     // a disabled collider touches nothing
    bool isTrigger = false;  // reports entries instead of touching

    // The body on this object or the nearest ancestor, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
};

// A box in its object's axes: `center` and `size` are in local units (scaled by the object).
class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

protected:
    void OnAttached() override;
    void OnDetaching() override;
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other collider
    Vector3 normal{0, 1, 0};           // world direction pushing this object out of the other
};

class Physics {
public:
    static inline Vector3 gravity{0, -9.81f, 0};

    // Engine: one fixed step of `seconds`.
    static void Step(float seconds);
    // Whether two box colliders overlap now (separating-axis test on the oriented boxes).
    static bool Overlap(const BoxCollider& a, const BoxCollider& b);
    // Forgets the remembered contacts (tests).
    static void ResetForTests();
};
