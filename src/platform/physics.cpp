#include "platform/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "platform/engine_internal.h"

namespace {

// Solid boxes closer than this still count as touching, so a body resting where
// the push-out left it does not leave and re-enter its contact every step.
constexpr float kContactSkin = 0.005f;
constexpr float kParallelAxisEpsilon = 1e-6f;

struct PhysicsState {
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::set<std::pair<uint64_t, uint64_t>> contacts;  // instance ids, smaller first
};

PhysicsState& State() {
    static PhysicsState state;
    return state;
}

struct WorldBox {
    Vector3 center;
    std::array<Vector3, 3> axes;
    Vector3 half;
};

WorldBox ToWorld(const BoxCollider& box) {
    const Transform& t = box.transform();
    Quaternion r = t.rotation();
    Vector3 scale = glm::abs(t.lossyScale());
    return {t.TransformPoint(box.center),
            {r * Vectors::right, r * Vectors::up, r * Vectors::forward},
            glm::abs(box.size) * scale * 0.5f};
}

bool Degenerate(const BoxCollider& box) { return box.size == Vector3(0, 0, 0); }

// Separating-axis test; on overlap gives the axis and depth that push `a` out of `b`.
bool Separated(const WorldBox& a, const WorldBox& b, float skin, Vector3* pushAxis, float* depth) {
    std::array<Vector3, 15> axes;
    int n = 0;
    for (auto& ax : a.axes) axes[size_t(n++)] = ax;
    for (auto& ax : b.axes) axes[size_t(n++)] = ax;
    for (auto& ax : a.axes)
        for (auto& bx : b.axes) axes[size_t(n++)] = glm::cross(ax, bx);
    Vector3 between = b.center - a.center;
    float bestDepth = INFINITY;
    Vector3 bestAxis{0, 1, 0};
    for (Vector3 axis : axes) {
        float length = glm::length(axis);
        if (length < kParallelAxisEpsilon) continue;
        axis /= length;
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(glm::dot(a.axes[size_t(i)], axis));
            rb += b.half[i] * std::fabs(glm::dot(b.axes[size_t(i)], axis));
        }
        float gap = std::fabs(glm::dot(between, axis)) - (ra + rb);
        if (gap > skin) return true;
        float overlap = -gap;
        if (overlap < bestDepth) {
            bestDepth = overlap;
            // Point from b toward a: the direction a must move to get out.
            bestAxis = glm::dot(between, axis) > 0 ? -axis : axis;
        }
    }
    if (pushAxis) *pushAxis = bestAxis;
    if (depth) *depth = std::max(0.f, bestDepth);
    return false;
}

bool Live(const Collider& c) {
    return c.enabled && c.gameObject().activeInHierarchy() && !c.gameObject().destroyPending();
}

bool Dynamic(const Rigidbody* body) {
    return body && !body->isKinematic() && body->gameObject().activeInHierarchy();
}

std::pair<uint64_t, uint64_t> PairKey(const Collider& a, const Collider& b) {
    uint64_t x = a.InstanceId(), y = b.InstanceId();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

// The collider's own object, and its body's object when that is another one.
template <class Fn>
void Notify(Collider& c, Fn&& fn) {
    GameObject& own = c.gameObject();
    detail::ForEachActiveBehaviourOn(own, fn);
    if (Rigidbody* body = c.attachedRigidbody(); body && &body->gameObject() != &own)
        detail::ForEachActiveBehaviourOn(body->gameObject(), fn);
}

void Integrate(float seconds) {
    for (Rigidbody* body : State().bodies) {
        if (!Dynamic(body)) continue;
        if (body->useGravity) body->velocity += Physics::gravity * seconds;
        if (body->velocity != Vector3(0, 0, 0))
            body->transform().SetPosition(body->transform().position() + body->velocity * seconds);
    }
}

void PushOut() {
    auto& colliders = State().colliders;
    for (Collider* c : colliders) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        Rigidbody* body = c->attachedRigidbody();
        if (!box || c->isTrigger || !Live(*c) || !Dynamic(body) || Degenerate(*box)) continue;
        for (Collider* o : colliders) {
            auto* other = dynamic_cast<BoxCollider*>(o);
            if (!other || o == c || o->isTrigger || !Live(*o) || Degenerate(*other)) continue;
            if (o->attachedRigidbody() == body) continue;
            Vector3 axis;
            float depth;
            if (Separated(ToWorld(*box), ToWorld(*other), 0.f, &axis, &depth) || depth <= 0) continue;
            Transform& moved = body->transform();
            moved.SetPosition(moved.position() + axis * depth);
            float into = glm::dot(body->velocity, axis);
            if (into < 0) body->velocity -= axis * into;
        }
    }
}

void ReportContacts() {
    PhysicsState& s = State();
    std::set<std::pair<uint64_t, uint64_t>> touching;
    struct Entered {
        Ref<Collider> a, b;
        bool trigger;
        Vector3 normal;
    };
    std::vector<Entered> entered;
    auto& colliders = s.colliders;
    for (size_t i = 0; i < colliders.size(); ++i) {
        auto* a = dynamic_cast<BoxCollider*>(colliders[i]);
        if (!a || !Live(*a) || Degenerate(*a)) continue;
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            auto* b = dynamic_cast<BoxCollider*>(colliders[j]);
            if (!b || !Live(*b) || Degenerate(*b)) continue;
            Rigidbody* ra = a->attachedRigidbody();
            Rigidbody* rb = b->attachedRigidbody();
            if (ra && ra == rb) continue;  // parts of one body
            bool trigger = a->isTrigger || b->isTrigger;
            if (!trigger && !Dynamic(ra) && !Dynamic(rb)) continue;
            Vector3 axis;
            float skin = trigger ? 0.f : kContactSkin;
            if (Separated(ToWorld(*a), ToWorld(*b), skin, &axis, nullptr)) continue;
            auto key = PairKey(*a, *b);
            touching.insert(key);
            if (!s.contacts.count(key)) entered.push_back({a, b, trigger, axis});
        }
    }
    s.contacts = std::move(touching);
    // Callbacks after the scan: they may move, disable or destroy what was scanned.
    for (Entered& e : entered) {
        if (!e.a || !e.b) continue;
        Collider& a = *e.a;
        Collider& b = *e.b;
        if (e.trigger) {
            Notify(a, [&](Behaviour& beh) { beh.OnTriggerEnter(b); });
            if (e.a && e.b) Notify(b, [&](Behaviour& beh) { beh.OnTriggerEnter(a); });
        } else {
            Collision forA{&b.gameObject(), &b, e.normal};
            Collision forB{&a.gameObject(), &a, -e.normal};
            Notify(a, [&](Behaviour& beh) { beh.OnCollisionEnter(forA); });
            if (e.a && e.b) Notify(b, [&](Behaviour& beh) { beh.OnCollisionEnter(forB); });
        }
    }
}

}  // namespace

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic) velocity = {0, 0, 0};
    isKinematic_ = kinematic;
}

void Rigidbody::OnAttached() { State().bodies.push_back(this); }
void Rigidbody::OnDetaching() { std::erase(State().bodies, this); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void Collider::OnAttached() { State().colliders.push_back(this); }
void Collider::OnDetaching() { std::erase(State().colliders, this); }

void Physics::Step(float seconds) {
    Integrate(seconds);
    PushOut();
    ReportContacts();
}

bool Physics::Overlap(const BoxCollider& a, const BoxCollider& b) {
    if (Degenerate(a) || Degenerate(b)) return false;
    return !Separated(ToWorld(a), ToWorld(b), 0.f, nullptr, nullptr);
}

void Physics::ResetForTests() {
    State().contacts.clear();
    gravity = {0, -9.81f, 0};
}
