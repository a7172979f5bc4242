#include "content/scenes/ai_kite_template.h"

#include <array>
#include <cmath>

#include "ai/ai_flying_kite.h"
#include "content/art/art_kites.h"
#include "content/art/art_meshes.h"
#include "flight/kite_cut_detection.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace {

// Chosen layout, in the rig's axes (the rig stands where its spawner is, on a roof):
// the flier at the rig's origin, the string starting at the flier's hands, and the
// kite launched a little above and in front, so it drifts up and away from there.
constexpr Vector3 kFlierSize{0.5f, 1.7f, 0.3f};
constexpr Vector3 kFlierLocalPosition{0, kFlierSize.y * 0.5f, 0};
constexpr Vector3 kHandsLocalPosition{0.25f, 1.2f, 0.4f};
constexpr Vector3 kReelLocalPosition{0.25f, 1.1f, 0.35f};
constexpr float kReelWidthUnits = 0.16f;
constexpr Vector3 kKiteLocalPosition{0, 4.f, 6.f};
constexpr Vector3 kBridleLocalPosition{0, -0.2f, 0};
constexpr float kKiteWidthUnits = 1.f;
constexpr float kKiteHeightUnits = kAiKiteHeightUnits;
constexpr Vector3 kKiteColliderSize{1.f, 1.2f, 0.1f};

constexpr float kHoldSwayDegrees = 4.f;
constexpr float kHoldClipSeconds = 2.f;
constexpr float kDanceBounceUnits = 0.25f;
constexpr float kDanceTurnDegrees = 30.f;
constexpr float kDanceClipSeconds = 0.8f;
constexpr float kIdleClipSeconds = 3.f;
constexpr float kIdleBreathScale = 0.02f;
constexpr float kTwoPi = 6.28318531f;
// Arm poses, degrees about the shoulders' x axis (negative swings them forward and up).
constexpr float kHoldArmsDegrees = -62.f;
constexpr float kHoldTugDegrees = 6.f;
constexpr float kDanceArmsDegrees = -165.f;
constexpr float kDanceWaveDegrees = 20.f;
constexpr float kIdleArmsDegrees = -4.f;
constexpr const char* kArmsName = "Arms";

constexpr Color kSkin{0.78f, 0.56f, 0.4f, 1};
constexpr Color kHair{0.08f, 0.06f, 0.05f, 1};
constexpr Color kTrousers{0.92f, 0.9f, 0.84f, 1};

void PoseArms(GameObject& flier, float degrees, float waveDegrees) {
    if (Transform* arms = flier.transform().Find(kArmsName)) arms->SetLocalEulerAngles({degrees + waveDegrees, 0, 0});
}

// The three flier clips: holding the reel sways gently, dancing bounces and turns,
// idle standing only breathes. Each puts the flier back on its spot at every sample.
void AddFlierClips(Animation& animation, Vector3 basePosition) {
    AnimationClip hold;
    hold.lengthSeconds = kHoldClipSeconds;
    hold.loop = true;
    hold.sample = [basePosition](GameObject& flier, float t) {
        flier.transform().SetLocalPosition(basePosition);
        flier.transform().SetLocalEulerAngles({0, kHoldSwayDegrees * std::sin(kTwoPi * t), 0});
        flier.transform().SetLocalScale(Vectors::one);
        PoseArms(flier, kHoldArmsDegrees, kHoldTugDegrees * std::sin(2.f * kTwoPi * t));
    };
    animation.AddClip("holding_firki", hold);

    AnimationClip dance;
    dance.lengthSeconds = kDanceClipSeconds;
    dance.loop = true;
    dance.sample = [basePosition](GameObject& flier, float t) {
        float bounce = kDanceBounceUnits * std::fabs(std::sin(kTwoPi * t));
        flier.transform().SetLocalPosition(basePosition + Vector3{0, bounce, 0});
        flier.transform().SetLocalEulerAngles({0, kDanceTurnDegrees * std::sin(kTwoPi * t), 0});
        flier.transform().SetLocalScale(Vectors::one);
        PoseArms(flier, kDanceArmsDegrees, kDanceWaveDegrees * std::sin(2.f * kTwoPi * t));
    };
    animation.AddClip("dancing", dance);

    AnimationClip idle;
    idle.lengthSeconds = kIdleClipSeconds;
    idle.loop = true;
    idle.sample = [basePosition](GameObject& flier, float t) {
        flier.transform().SetLocalPosition(basePosition);
        flier.transform().SetLocalEulerAngles({0, 0, 0});
        float breath = 1.f + kIdleBreathScale * std::sin(kTwoPi * t);
        flier.transform().SetLocalScale({1, breath, 1});
        PoseArms(flier, kIdleArmsDegrees, 0);
    };
    animation.AddClip("idle_standing", idle);
}

// The parts every flier shares: they never change once made.
struct FlierParts {
    std::shared_ptr<Mesh> torso, body, arms;
    std::shared_ptr<Material> vertexColoured;
};
const FlierParts& SharedFlierParts() {
    static const FlierParts parts{ArtMeshes::FlierTorso(kFlierSize.y),
                                  ArtMeshes::FlierBody(kFlierSize.y, kSkin, kHair, kTrousers),
                                  ArtMeshes::FlierArms(kFlierSize.y, kSkin), Material::Create(ShaderKind::Lit, "Flier")};
    return parts;
}

}  // namespace

GameObject* BuildFlier(const char* name, Color clothes, Transform& rig) {
    const FlierParts& parts = SharedFlierParts();
    GameObject* flier = GameObject::Create(name, &rig);
    flier->transform().SetLocalPosition(kFlierLocalPosition);
    auto* model = flier->AddComponent<MeshRenderer>();
    model->mesh = parts.torso;
    model->SetMaterial(Material::Create(ShaderKind::Lit, name, clothes));
    GameObject* body = GameObject::Create("Body", &flier->transform());
    auto* bodyModel = body->AddComponent<MeshRenderer>();
    bodyModel->mesh = parts.body;
    bodyModel->SetMaterial(parts.vertexColoured);
    GameObject* arms = GameObject::Create(kArmsName, &flier->transform());
    arms->transform().SetLocalPosition({0, kFlierSize.y * ArtMeshes::kFlierShoulderFraction, 0});
    auto* armsModel = arms->AddComponent<MeshRenderer>();
    armsModel->mesh = parts.arms;
    armsModel->SetMaterial(parts.vertexColoured);
    AddFlierClips(*flier->AddComponent<Animation>(), kFlierLocalPosition);
    // Hidden until the kite chooses its flier.
    flier->SetActive(false);
    return flier;
}

namespace {

GameObject* BuildAiKiteRig(bool offlineRoom) {
    GameObject* rig = GameObject::Create("AI_Kite_Rig");

    GameObject* kiteObject = GameObject::Create("AI_Kite", &rig->transform());
    kiteObject->transform().SetLocalPosition(kKiteLocalPosition);
    auto* model = kiteObject->AddComponent<MeshRenderer>();
    static const std::shared_ptr<Mesh> kiteMesh = ArtMeshes::Kite(kKiteWidthUnits, kKiteHeightUnits);
    model->mesh = kiteMesh;
    auto kiteLook = Material::Create(ShaderKind::Unlit, "AI_Kite");
    kiteLook->mainTexture = ArtKites::KiteTexture(1, 1);
    model->SetMaterial(kiteLook);
    auto* body = kiteObject->AddComponent<Rigidbody>();
    body->useGravity = false;  // only a cut kite falls
    kiteObject->AddComponent<BoxCollider>()->size = kKiteColliderSize;
    GameObject* bridle = GameObject::Create("LinePoint2", &kiteObject->transform());
    bridle->transform().SetLocalPosition(kBridleLocalPosition);

    std::array<GameObject*, 2> fliers = {
        BuildFlier("AI_Character_1", Color::FromBytes(200, 40, 40), rig->transform()),
        BuildFlier("AI_Character_2", Color::FromBytes(40, 90, 200), rig->transform()),
    };

    GameObject* reel = GameObject::Create("AI_Firki", &rig->transform());
    reel->transform().SetLocalPosition(kReelLocalPosition);
    auto* reelModel = reel->AddComponent<MeshRenderer>();
    static const std::shared_ptr<Mesh> reelMesh = ArtMeshes::Reel(kReelWidthUnits);
    reelModel->mesh = reelMesh;
    auto reelLook = Material::Create(ShaderKind::Lit, "AI_Firki");
    reelLook->mainTexture = ArtKites::ReelTexture(1);
    reelModel->SetMaterial(reelLook);
    reel->SetActive(false);  // shown in the simulated room only

    // The string's flier end; the kite stretches its volume each step.
    GameObject* hands = BuildStringStart(rig->transform(), kHandsLocalPosition);

    auto* kite = kiteObject->AddComponent<AI_FlyingKite>();
    kite->LinePoint1 = &hands->transform();
    kite->LinePoint2 = &bridle->transform();
    for (GameObject* flier : fliers) kite->ALL_Character_Obj.push_back(flier);
    kite->AI_Firki_Obj = reel;
    kite->Offline_Room_AI = offlineRoom;

    hands->AddComponent<kite_cut_detection>()->AI_Kite = kite;
    return rig;
}

}  // namespace

// Chosen: the string's volume is a trigger, so that it reports crossings and never pushes a
// kite out of the string.
GameObject* BuildStringStart(Transform& rig, Vector3 localPosition) {
    GameObject* start = GameObject::Create("LinePoint1", &rig);
    start->transform().SetLocalPosition(localPosition);
    auto* volume = start->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    volume->size = {0, 0, 0};
    return start;
}

void RegisterAiKiteTemplate() {
    Templates::Register(kAiKiteTemplate, [] { return BuildAiKiteRig(false); });
    Templates::Register(kAiKiteOfflineRoomTemplate, [] { return BuildAiKiteRig(true); });
}
