/*
 * Widens a camera's view so that fighting kites stay on screen, and keeps the spark where the
 * strings cross. Each Update recovers the angle the camera was framed at, asks ViewForTheFights
 * how wide the fights need it, eases toward that and writes the result back. PlaceTheSpark comes
 * last because it needs the final angle. Without a camera on the same object, Update does nothing.
 */
#include "content/scenes/play_area_fight_look.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_flying_kite.h"
#include "flight/player_camera.h"
#include "platform/particles.h"
#include "platform/rendering.h"
#include "platform/time.h"

namespace {

// Every AI kite flying; an AI kite carries its own model, so the renderers lead to each.
template <class F>
void ForEachAiKite(F visit) {
    for (Renderer* model : Renderer::All())
        if (AI_FlyingKite* kite = model->gameObject().GetComponent<AI_FlyingKite>()) visit(*kite);
}

}  // namespace

// Returns the midpoint between the nearest points of segments a0-a1 and b0-b1. For (0,0,0)-(2,0,0)
// and (1,-1,1)-(1,1,1), s and t both come to 0.5, giving (1,0,0.5).
Vector3 NearestBetween(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1) {
    const Vector3 u = a1 - a0, v = b1 - b0, w = a0 - b0;
    const float a = glm::dot(u, u), b = glm::dot(u, v), c = glm::dot(v, v), d = glm::dot(u, w), e = glm::dot(v, w);
    const float denominator = a * c - b * b;
    float s = denominator > 1e-6f ? Clamp((b * e - c * d) / denominator, 0.f, 1.f) : 0.f;
    float t = c > 1e-6f ? Clamp((b * s + e) / c, 0.f, 1.f) : 0.f;
    // Clamping t can shift the best place on the first segment, so s is solved again from the
    // final t.
    s = a > 1e-6f ? Clamp((b * t - d) / a, 0.f, 1.f) : 0.f;
    return ((a0 + u * s) + (b0 + v * t)) * 0.5f;
}

// Doubled because the view spreads equally to both sides of its axis: a kite 20 degrees off needs
// 40 plus two margins.
float FightView::ViewDegreesToKeep(float degreesOffAxis) {
    return std::min(kMostViewDegrees, 2.f * (std::max(0.f, degreesOffAxis) + kMarginDegrees));
}

void FightView::Update() {
    Camera* view = gameObject().GetComponent<Camera>();
    if (!view) return;
    // The rig frames its kite afresh each frame, but not while its kite is lost: then the
    // framing is the one it last gave, not what this wrote over it.
    if (view->fieldOfViewDegrees != writtenDegrees_) framedDegrees_ = view->fieldOfViewDegrees;
    const float framed = framedDegrees_;
    const float wanted = ViewForTheFights(framed) - framed;
    // Capping the share at 1 makes a long frame land on the target, not overshoot it.
    widenedDegrees_ += (wanted - widenedDegrees_) * std::min(1.f, kEasePerSecond * Time::deltaTime);
    view->fieldOfViewDegrees =
        std::min({kMostViewDegrees, framed * kMostWidening, framed + std::max(0.f, widenedDegrees_)});
    writtenDegrees_ = view->fieldOfViewDegrees;
    PlaceTheSpark(view->fieldOfViewDegrees);
}

float FightView::ViewForTheFights(float framed) {
    const Vector3 eye = transform().position();
    const Vector3 ahead = transform().forward();
    const double now = Time::timeAsDouble;
    std::erase_if(cutSince_, [](const auto& entry) { return !entry.first; });
    float wanted = framed;
    ForEachAiKite([&](AI_FlyingKite& kite) {
        bool follow = kite.AI_Patch == 1;
        if (kite.KiteCut) {
            auto it = std::find_if(cutSince_.begin(), cutSince_.end(),
                                   [&](const auto& entry) { return entry.first.Get() == &kite; });
            if (it == cutSince_.end()) it = cutSince_.insert(cutSince_.end(), {Ref<AI_FlyingKite>(&kite), now});
            // A cut kite is followed for kFollowCutSeconds from the frame it was first seen cut,
            // whatever its AI_Patch.
            follow = now - it->second < kFollowCutSeconds;
        }
        const Vector3 toKite = kite.transform().position() - eye;
        if (!follow || glm::length(toKite) < 1e-4f) return;
        // Rounding can push the dot product just past 1, where acos gives NaN.
        const float offAxis = glm::degrees(std::acos(Clamp(glm::dot(glm::normalize(toKite), ahead), -1.f, 1.f)));
        wanted = std::max(wanted, ViewDegreesToKeep(offAxis));
    });
    return wanted;
}

// While the spark shows: at the crossing of the player's string and the one in the fight.
void FightView::PlaceTheSpark(float viewDegrees) {
    Player_Camera* rig = gameObject().GetComponent<Player_Camera>();
    GameObject* spark = rig ? rig->SparkParticle.Get() : nullptr;
    if (!spark || !spark->activeInHierarchy() || !rig->LinePoint1 || !rig->LinePoint2) return;
    bool placed = false;
    ForEachAiKite([&](const AI_FlyingKite& kite) {
        if (placed || kite.AI_Patch != 1 || !kite.LinePoint1 || !kite.LinePoint2) return;
        spark->transform().SetPosition(NearestBetween(rig->LinePoint1->position(), rig->LinePoint2->position(),
                                                      kite.LinePoint1->position(), kite.LinePoint2->position()));
        placed = true;
    });
    auto* sparks = spark->GetComponent<ParticleSystem>();
    if (!sparks) return;
    const float away = Distance(transform().position(), spark->transform().position());
    // The world height visible at the spark's distance: 10 away at 60 degrees shows about 11.5.
    // Sizing by it keeps the spark a constant share of the screen.
    const float viewHeight = 2.f * away * std::tan(glm::radians(viewDegrees) * 0.5f);
    sparks->startSize = viewHeight * kSparkScreenShare;
    sparks->startSpeed = viewHeight * kSparkScreenShare * 4.f;
}
