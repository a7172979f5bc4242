#include "platform/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine_internal.h"

namespace {

// Solid boxes closer than this still count as touching, so a body resting where
// the push-out left it does not leave and re-enter its contact every step.
constexpr float kContactSkin = 0.005f;
constexpr float kParallelAxisEpsilon = 1e-6f;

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
// The axes are tried in a fixed order (a's, b's, then their cross products), each made
// only when the ones before it did not separate the boxes.
bool Separated(const WorldBox& a, const WorldBox& b, float skin, Vector3* pushAxis, float* depth) {
    Vector3 between = b.center - a.center;
    float bestDepth = INFINITY;
    Vector3 bestAxis{0, 1, 0};
    auto separates = [&](Vector3 axis) {
        float length = glm::length(axis);
        if (length < kParallelAxisEpsilon) return false;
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
        return false;
    };
    for (const Vector3& ax : a.axes)
        if (separates(ax)) return true;
    for (const Vector3& bx : b.axes)
        if (separates(bx)) return true;
    for (const Vector3& ax : a.axes)
        for (const Vector3& bx : b.axes)
            if (separates(glm::cross(ax, bx))) return true;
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

// A collider taking part in this step, with what the pair tests read of it worked out
// once: its body, its world box and the box's world-axis bounds.
struct Entry {
    BoxCollider* box;
    Rigidbody* body;
    bool dynamic;
    WorldBox world;
    Vector3 low, high;
    bool moved = false;  // pushed out since the bounds were swept
};

// The bounds hold the box grown by the contact skin in its own axes: a pair the
// separating-axis test finds within the skin then overlaps the grown box, whose bounds
// overlap; the margin covers the float rounding of the two computations.
constexpr float kBoundsMarginUnits = 1e-3f;

void SetWorld(Entry& e) {
    e.world = ToWorld(*e.box);
    Vector3 reach{kBoundsMarginUnits};
    for (size_t i = 0; i < 3; ++i) reach += glm::abs(e.world.axes[i]) * (e.world.half[int(i)] + kContactSkin);
    e.low = e.world.center - reach;
    e.high = e.world.center + reach;
}

struct SweptBounds {
    Vector3 low, high;
    uint32_t entry;
};

template <class Bounds>
bool BoundsOverlap(const Bounds& a, const Bounds& b) {
    return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y &&
           a.low.z <= b.high.z && b.low.z <= a.high.z;
}

using Pair = std::pair<uint32_t, uint32_t>;  // entry indices, smaller first

// What a sweep works in, kept between steps so a step reuses its memory.
struct SweepMemory {
    std::vector<uint32_t> order;
    std::vector<SweptBounds> bounds;
    std::vector<uint32_t> start;
    std::vector<Pair> found;
};

// Sweep and prune: the pairs whose bounds overlap, in entry order. Chosen: one sweep,
// along the axis where the bounds cover the least of the span of the centres, worked
// out afresh each step, rather than a grid: the strings' volumes are long and lean
// every way, so no one cell size suits them, while across the line of fliers their
// bounds are narrow.
void SweepPairs(const std::vector<Entry>& entries, SweepMemory& memory, std::vector<Pair>& pairs) {
    auto& [order, bounds, start, found] = memory;
    pairs.clear();
    const size_t n = entries.size();
    if (n < 2) return;
    Vector3 first = entries.front().world.center, last = first, covered{0};
    for (const Entry& e : entries) {
        first = glm::min(first, e.world.center);
        last = glm::max(last, e.world.center);
        covered += e.high - e.low;
    }
    const Vector3 crowding = covered / glm::max(last - first, Vector3{kBoundsMarginUnits});
    const int axis = crowding.x <= crowding.y && crowding.x <= crowding.z ? 0 : crowding.y <= crowding.z ? 1 : 2;
    order.resize(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return entries[a].low[axis] < entries[b].low[axis]; });
    // The bounds side by side in that order, so the scan below reads them in a row.
    bounds.resize(n);
    for (size_t at = 0; at < n; ++at) bounds[at] = {entries[order[at]].low, entries[order[at]].high, order[at]};
    // Each box meets the ones starting after it along the axis, up to its own end there.
    found.clear();
    for (size_t at = 0; at < n; ++at) {
        const SweptBounds& e = bounds[at];
        for (size_t next = at + 1; next < n && bounds[next].low[axis] <= e.high[axis]; ++next)
            if (BoundsOverlap(e, bounds[next])) found.push_back(std::minmax(e.entry, bounds[next].entry));
    }
    // In entry order: grouped by the first entry, then by the second within each group.
    start.assign(n + 1, 0);
    for (const Pair& p : found) ++start[p.first + 1];
    for (size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    pairs.resize(found.size());
    for (const Pair& p : found) pairs[start[p.first]++] = p;
    for (auto from = pairs.begin(); from != pairs.end();) {
        auto to = std::find_if(from, pairs.end(), [&](const Pair& p) { return p.first != from->first; });
        std::sort(from, to);
        from = to;
    }
}

struct PhysicsState {
    std::vector<Rigidbody*> bodies;
    std::vector<BoxCollider*> boxes;
    std::vector<std::pair<uint64_t, uint64_t>> contacts;  // instance ids, smaller first; sorted
    // Kept between steps so a step reuses their memory.
    std::vector<Entry> entries;
    SweepMemory sweep;
    std::vector<uint32_t> partners, moved, fill, candidates;
    std::vector<Pair> pairs;
    std::vector<uint32_t> pairStart;  // for each entry, where its partners begin in `partners`
};

PhysicsState& State() {
    static PhysicsState state;
    return state;
}

void Gather() {
    PhysicsState& s = State();
    s.entries.clear();
    for (BoxCollider* box : s.boxes) {
        if (!Live(*box) || Degenerate(*box)) continue;
        Rigidbody* body = box->attachedRigidbody();
        Entry& e = s.entries.emplace_back(Entry{box, body, Dynamic(body), {}, {}, {}, false});
        SetWorld(e);
    }
    SweepPairs(s.entries, s.sweep, s.pairs);
}

void Integrate(float seconds) {
    for (Rigidbody* body : State().bodies) {
        if (!Dynamic(body)) continue;
        if (body->useGravity) body->velocity += Physics::gravity * seconds;
        if (body->velocity != Vector3(0, 0, 0))
            body->transform().SetPosition(body->transform().position() + body->velocity * seconds);
    }
}

// Every collider under the moved body's object has a new world box.
void MarkMoved(const Transform& moved) {
    PhysicsState& s = State();
    for (uint32_t i = 0; i < s.entries.size(); ++i) {
        Entry& e = s.entries[i];
        for (const Transform* t = &e.box->transform(); t; t = t->parent())
            if (t == &moved) {
                SetWorld(e);
                if (!e.moved) s.moved.push_back(i);
                e.moved = true;
                break;
            }
    }
}

// Pushes solid `c`'s body out of solid `o`; true when it moved.
bool PushOutOf(Entry& c, const Entry& o) {
    if (&o == &c || o.box->isTrigger || o.body == c.body || !BoundsOverlap(c, o)) return false;
    Vector3 axis;
    float depth;
    if (Separated(c.world, o.world, 0.f, &axis, &depth) || depth <= 0) return false;
    Transform& moved = c.body->transform();
    moved.SetPosition(moved.position() + axis * depth);
    float into = glm::dot(c.body->velocity, axis);
    if (into < 0) c.body->velocity -= axis * into;
    MarkMoved(moved);
    return true;
}

// Each dynamic body's solid boxes against every other solid box, in collider order, as
// a plain double loop would: the swept pairs while neither side has moved, every box
// after this one's body was pushed, and the boxes pushed earlier in the step besides.
void PushOut() {
    PhysicsState& s = State();
    auto& entries = s.entries;
    const uint32_t n = uint32_t(entries.size());
    s.moved.clear();
    s.pairStart.assign(n + 1, 0);
    for (const Pair& p : s.pairs) ++s.pairStart[p.first + 1], ++s.pairStart[p.second + 1];
    for (uint32_t i = 0; i < n; ++i) s.pairStart[i + 1] += s.pairStart[i];
    s.partners.resize(s.pairs.size() * 2);
    s.fill.assign(s.pairStart.begin(), s.pairStart.end() - 1);
    for (const Pair& p : s.pairs) s.partners[s.fill[p.first]++] = p.second, s.partners[s.fill[p.second]++] = p.first;

    std::vector<uint32_t>& candidates = s.candidates;
    for (uint32_t c = 0; c < n; ++c) {
        Entry& e = entries[c];
        if (e.box->isTrigger || !e.dynamic) continue;
        uint32_t from = 0;
        if (!e.moved) {
            candidates.assign(s.partners.begin() + s.pairStart[c], s.partners.begin() + s.pairStart[c + 1]);
            candidates.insert(candidates.end(), s.moved.begin(), s.moved.end());
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            from = n;
            for (uint32_t o : candidates)
                if (PushOutOf(e, entries[o])) {
                    from = o + 1;
                    break;
                }
        }
        for (uint32_t o = from; o < n; ++o) PushOutOf(e, entries[o]);
    }
    if (!s.moved.empty()) SweepPairs(entries, s.sweep, s.pairs);
}

void ReportContacts() {
    PhysicsState& s = State();
    std::vector<std::pair<uint64_t, uint64_t>> touching;
    struct Entered {
        Ref<Collider> a, b;
        bool trigger;
        Vector3 normal;
    };
    std::vector<Entered> entered;
    for (const Pair& p : s.pairs) {
        const Entry& ea = s.entries[p.first];
        const Entry& eb = s.entries[p.second];
        if (ea.body && ea.body == eb.body) continue;  // parts of one body
        BoxCollider* a = ea.box;
        BoxCollider* b = eb.box;
        bool trigger = a->isTrigger || b->isTrigger;
        if (!trigger && !ea.dynamic && !eb.dynamic) continue;
        Vector3 axis;
        float skin = trigger ? 0.f : kContactSkin;
        if (Separated(ea.world, eb.world, skin, &axis, nullptr)) continue;
        auto key = PairKey(*a, *b);
        touching.push_back(key);
        if (!std::binary_search(s.contacts.begin(), s.contacts.end(), key)) entered.push_back({a, b, trigger, axis});
    }
    std::sort(touching.begin(), touching.end());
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

void BoxCollider::OnAttached() { State().boxes.push_back(this); }
void BoxCollider::OnDetaching() { std::erase(State().boxes, this); }

void Physics::Step(float seconds) {
    Integrate(seconds);
    Gather();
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
