/*
 * Flies one computer-controlled kite. Two timed sequences that start each other set flags for
 * letting out string, pulling and rolling, and FixedUpdate turns those flags into movement. Start
 * has to come first, as it fetches the body, creates the drawn string and starts the first
 * sequence. While KiteCut is false, each step draws and measures the string and moves the kite;
 * once it is true, the kite falls away. The rig is destroyed past the escape depth or, in the
 * offline room, some seconds after the cut.
 */
#include "ai/ai_flying_kite.h"

#include <array>
#include <optional>

#include "ai/kite_spawner.h"
#include "ai/offline_room_manager.h"
#include "common/flight_state.h"
#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

// Applied per fixed step without a delta time, so a full turn takes 60 steps and the turning rate
// changes with the step length.
constexpr float kRollPerStepDegrees = 6.f;
constexpr float kCutFallForwardFactor = 3.f;     // a cut kite flies off at this many times Val_Dhil
constexpr float kDriftClimbFactor = 0.5f;        // of Val_Khech, while drifting
constexpr float kDriftStringUnits = 70.f;        // a drifting kite hovers from this string length on
constexpr float kShortestStringUnits = 6.f;      // pulling ends at this length or less
constexpr float kFastPullFactor = 2.f;           // pull speed multiple beyond half the limit
constexpr float kLevelBandUnits = 1.f;           // a pulled kite within this height of 0 is levelled
constexpr float kStringVolumeThicknessUnits = 0.1f;
constexpr float kStringVolumeBackOffsetUnits = 0.5f;
constexpr float kRoomRollDegrees = 70.f;
constexpr float kUpsideDownDegrees = 180.f;
constexpr double kRoomReplacementDelaySeconds = 4.0;

constexpr const char* kStringShaderName = "Sprites/Default";
constexpr const char* kHoldingClip = "holding_firki";
constexpr const char* kDancingClip = "dancing";
constexpr const char* kIdleClip = "idle_standing";

const Color kStringRed{1, 0, 0, 1};

struct Rgb {
    int r, g, b;
};
// The AI's own string colours, row n for string index n.
constexpr std::array<Rgb, AI_FlyingKite::kStringColourCount> kStringColours{{
    {197, 197, 197},
    {198, 16, 91},
    {65, 166, 81},
    {184, 102, 44},
    {71, 161, 161},
    {192, 19, 201},
    {48, 124, 184},
    {164, 18, 224},
    {205, 170, 25},
    {89, 56, 182},
    {226, 26, 30},
}};

// A wait of `lowest` to `highest` whole seconds, both ends possible.
double WholeSeconds(int lowest, int highest) {
    // Random::Range leaves out its upper end for whole numbers, hence the + 1: WholeSeconds(3, 5)
    // gives 3, 4 or 5.
    return Random::Range(lowest, highest + 1);
}

bool InOfflineRoom() {
    return StoredSettings::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1;
}

bool OfflineRoomControllerPresent() {
    return Offline_Room_Manager::instance.Get() != nullptr;
}

// The room controller's string index for its opponent; none without a controller.
std::optional<int> OfflineRoomStringIndex() {
    if (Offline_Room_Manager* room = Offline_Room_Manager::instance.Get()) return room->AI_Dori_INDEX;
    return std::nullopt;
}

}  // namespace

void AI_FlyingKite::ResetStatics() {
    // The limit is static, so a changed value would otherwise carry over to later kites.
    distance_Limit = kStringLimitUnits;
}

// ---- Start ----

void AI_FlyingKite::Start() {
    body_ = GetComponent<Rigidbody>();
    if (LinePoint1) stringVolume_ = LinePoint1->GetComponent<BoxCollider>();

    // Hovering puts the kite back at `tempPosition`, so it must hold a real position before the
    // first step.
    tempPosition = transform().position();

    auto* string = gameObject().AddComponent<LineRenderer>();
    string->startWidth = kStringWidthUnits;
    string->endWidth = kStringWidthUnits;
    string->SetPositionCount(2);
    string->SetMaterial(Material::Create(ShaderKind::UnlitSprite, kStringShaderName));
    string->startColor = kStringRed;
    string->endColor = kStringRed;
    line = string;

    LFT_Thumka = true;
    KiteCut = false;

    StartSequence(Delay_AI_Dhil_Khech());

    // Has to follow the assignment of `line`: ColourString gives up without a renderer, and the
    // string would stay red.
    Check_Selected_Item();

    ChooseFlier();

    AI_Patch = 0;
    // The upper end is left out, so each speed is 8 or 9 units per second, drawn separately for
    // letting out and for pulling.
    Val_Dhil = float(Random::Range(8, 10));
    Val_Khech = float(Random::Range(8, 10));

    bool firstLevel = StoredSettings::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Level &&
                      StoredSettings::ReadInt(Keys::LVL_NO) == 1;
    // Level 1 has a fixed strength; otherwise it is drawn from kStrengthLowest to
    // kStrengthHighest, both included.
    AI_DhilKhech_Speed =
        firstLevel ? kLevelOneStrength : float(Random::Range(kStrengthLowest, kStrengthHighest + 1));
}

void AI_FlyingKite::Check_Selected_Item() {
    int index = Random::Range(1, kStringColourCount + 1);
    if (InOfflineRoom()) {
        // The room controller's index replaces the random one; without a controller the random one
        // stands.
        if (std::optional<int> room = OfflineRoomStringIndex()) index = *room;
    }
    ColourString(index);
}

void AI_FlyingKite::ColourString(int index) {
    // An index outside 1..11 leaves the colour as it is. Index 1 reads the first row and 11 the
    // last, so the test also keeps the array access in range.
    if (!line || index < 1 || index > kStringColourCount) return;
    const Rgb& row = kStringColours[size_t(index - 1)];
    line->startColor = Color::FromBytes(row.r, row.g, row.b);
    line->endColor = line->startColor;
}

void AI_FlyingKite::ChooseFlier() {
    if (!ALL_Character_Obj.empty()) {
        if (InOfflineRoom()) {
            AI_Character = ALL_Character_Obj.front();
            if (AI_Firki_Obj) AI_Firki_Obj->SetActive(true);
        } else {
            AI_Character = ALL_Character_Obj[size_t(Random::Range(0, int(ALL_Character_Obj.size())))];
        }
    }
    // With an empty list, a character assigned beforehand is still used; the kite goes without a
    // flier only when there is none at all.
    if (!AI_Character) return;
    AI_Character->SetActive(true);
    PlayFlier(kHoldingClip);
    // Gives 0 or 1, and CutFall later plays the dancing clip for 0 and the idle clip for 1.
    CH_ID = Random::Range(0, 2);
}

// ---- The fixed step ----

void AI_FlyingKite::FixedUpdate() {
    // Comes before the pause test, so a kite beyond the limit is removed even while the pause
    // alert is open.
    EscapeCheck();
    if (LevelFlags::CHK_PauseALERT_OPEN != 0) return;
    if (KiteCut) {
        CutFall();
    } else {
        WholeStringStep();
    }
    Roll();
}

void AI_FlyingKite::EscapeCheck() {
    if (transform().position().z <= kEscapeDepthUnits) return;
    // The rig goes with this request, and a kite being destroyed gets no further steps,
    // so the spawner is asked once.
    if (GameObject* flier = AI_Character.Get()) {
        Destroy(flier);
        if (GameObject* spawnerObject = Re_Generate_POS.Get()) {
            if (auto* spawner = spawnerObject->GetComponent<Kite_Spawner>()) spawner->Re_instantiate_Kite();
        }
    }
    // Runs with or without a flier, whereas a replacement is requested only when a flier was there
    // to remove.
    DestroyRig();
}

void AI_FlyingKite::CutFall() {
    if (LinePoint2) {
        Vector3 end = LinePoint2->position();
        // Both ends at one point leave the line without length, so the cut string is no longer
        // seen.
        DrawString(end, end);
    }
    SetStringVolume({0, 0, 0}, {0, 0, 0});

    // Set again on each step because the sequences keep running after the cut and would otherwise
    // change the roll.
    LFT_Thumka = true;
    RIT_Thumka = false;

    // With Val_Dhil at 8 this is 24 units per second, three times the speed of letting out string.
    transform().Translate({0, 0, Val_Dhil * kCutFallForwardFactor * Time::deltaTime});
    tempPosition = transform().position();
    if (body_) body_->useGravity = true;

    if (AI_Character) {
        PlayFlier(CH_ID == 0 ? kDancingClip : kIdleClip);
        if (AI_Firki_Obj) AI_Firki_Obj->SetActive(false);
    }

    if (AI_Respawn && InOfflineRoom() && OfflineRoomControllerPresent()) {
        // Lowered at once because CutFall runs on every step; otherwise each step would start
        // another delayed replacement.
        AI_Respawn = false;
        StartSequence(Delay_AI_Respan_Offline_Room());
    }
}

void AI_FlyingKite::WholeStringStep() {
    float dt = Time::deltaTime;
    // DrawString also turns LinePoint1 toward LinePoint2, and the volume set next stretches along
    // the Z axis of LinePoint1. At distance 20 that volume is centred at 9.5 and reaches from -0.5
    // to 19.5.
    if (LinePoint1 && LinePoint2) DrawString(LinePoint1->position(), LinePoint2->position());
    // The volume follows the length measured in the previous step.
    SetStringVolume({0, 0, distance * 0.5f - kStringVolumeBackOffsetUnits},
                    {kStringVolumeThicknessUnits, kStringVolumeThicknessUnits, distance});
    if (LinePoint1 && LinePoint2) distance = Distance(LinePoint1->position(), LinePoint2->position());

    if (Bool_Dhil) {
        // At the limit the flag is cleared before the next test reads it, so drifting or hovering
        // takes over in this same step unless the kite is being pulled.
        if (distance >= distance_Limit) {
            Bool_Dhil = false;
        } else {
            if (AI_Patch == 0) transform().Translate({0, 0, Val_Dhil * dt});
            tempPosition = transform().position();
        }
    }

    if (!Bool_Dhil && !Bool_Khech) {
        // Below 70 units the kite moves forward and climbs at half of Val_Khech, so 8 gives 4
        // units per second. A nonzero AI_Patch stops the climb but not the forward drift.
        if (distance < kDriftStringUnits) {
            if (AI_Patch == 0) transform().Translate({0, Val_Khech * kDriftClimbFactor * dt, 0});
            transform().Translate({0, 0, Val_Dhil * dt});
            tempPosition = transform().position();
        } else {
            LFT_Thumka = false;
            RIT_Thumka = false;
            // Writing the stored position back on each step undoes any movement physics has given
            // the kite, which keeps it hovering.
            transform().SetPosition(tempPosition);
        }
    }

    if (Bool_Khech) {
        if (distance <= kShortestStringUnits) {
            Bool_Khech = false;
        } else {
            if (AI_Patch == 0) {
                // Beyond half the limit the backward speed doubles: Val_Khech 9 gives 18 units per
                // second, while the climb below stays at 9.
                float back = distance > distance_Limit * 0.5f ? Val_Khech * kFastPullFactor : Val_Khech;
                transform().Translate({0, 0, -back * dt});
                transform().Translate({0, Val_Khech * dt, 0});
            }
            tempPosition = transform().position();
            float height = transform().position().y;
            // From height -1 to 1, each pulling step keeps the X angle, zeroes the other two and
            // drops the body's own motion.
            if (height >= -kLevelBandUnits && height <= kLevelBandUnits) {
                StopBodyMotion();
                SetOrientation({transform().eulerAngles().x, 0, 0});
            }
        }
    }
}

void AI_FlyingKite::Roll() {
    if (AI_Patch != 0) return;
    // Left is tested first, so it wins should both flags be up.
    if (LFT_Thumka) {
        transform().Rotate({0, 0, kRollPerStepDegrees});
    } else if (RIT_Thumka) {
        transform().Rotate({0, 0, -kRollPerStepDegrees});
    }
}

void AI_FlyingKite::DrawString(Vector3 start, Vector3 end) {
    if (line) {
        line->SetPosition(0, start);
        line->SetPosition(1, end);
    }
    if (LinePoint1 && LinePoint2) LinePoint1->LookAt(*LinePoint2);
}

void AI_FlyingKite::SetStringVolume(Vector3 center, Vector3 size) {
    if (!stringVolume_) return;
    stringVolume_->center = center;
    stringVolume_->size = size;
}

// ---- Sequences ----

Sequence AI_FlyingKite::Delay_AI_Dhil_Khech() {
    // The order is opening roll, level flight, letting out, level flight, pull, rest and letting
    // out again. WholeStringStep may clear Bool_Dhil or Bool_Khech before a wait ends, when the
    // string reaches its longest or shortest length.
    co_await Wait(WholeSeconds(3, 5));

    LFT_Thumka = false;
    RIT_Thumka = false;
    SetOrientation({0, 0, 0});
    co_await Wait(WholeSeconds(3, 6));

    RIT_Thumka = true;
    LFT_Thumka = false;
    Bool_Dhil = true;
    co_await Wait(WholeSeconds(3, 6));

    LFT_Thumka = false;
    RIT_Thumka = false;
    Bool_Dhil = false;
    SetOrientation({0, 0, 0});
    co_await Wait(WholeSeconds(3, 7));

    // The body is stilled and levelled first, so that the pull starts from a known motion and
    // angle.
    StopBodyMotion();
    SetOrientation({0, 0, 0});
    // An offline-room AI pulls while rolled by 70 degrees; for others the level orientation set
    // above stands.
    if (RoomRoll()) SetOrientation({0, 0, kRoomRollDegrees});
    Bool_Khech = true;
    co_await Wait(WholeSeconds(3, 4));

    // With both string flags down, the kite drifts or hovers through the next wait.
    Bool_Khech = false;
    co_await Wait(WholeSeconds(3, 6));

    RIT_Thumka = true;
    LFT_Thumka = false;
    Bool_Dhil = true;
    co_await Wait(WholeSeconds(3, 6));

    Bool_Dhil = false;
    SetOrientation({0, 0, 0});
    // Each sequence starts the other as its last act and then ends, so the two alternate without a
    // loop and do not overlap.
    StartSequence(Delay_AI_Dhil_Khech_2());
}

Sequence AI_FlyingKite::Delay_AI_Dhil_Khech_2() {
    co_await Wait(WholeSeconds(3, 5));

    StopBodyMotion();
    SetOrientation({0, 0, kUpsideDownDegrees});
    Bool_Khech = true;
    co_await Wait(WholeSeconds(3, 6));

    Bool_Khech = false;
    SetOrientation({0, 0, 0});
    // The offline-room AI leans the other way here, by -70 degrees instead of the first sequence's
    // 70.
    if (RoomRoll()) SetOrientation({0, 0, -kRoomRollDegrees});
    co_await Wait(WholeSeconds(3, 6));

    LFT_Thumka = false;
    RIT_Thumka = true;
    Bool_Dhil = true;
    co_await Wait(WholeSeconds(3, 6));

    Bool_Dhil = false;
    SetOrientation({0, 0, 0});
    StartSequence(Delay_AI_Dhil_Khech());
}

Sequence AI_FlyingKite::Delay_AI_Respan_Offline_Room() {
    co_await Wait(kRoomReplacementDelaySeconds);
    // Read after the wait and not before it, because EscapeCheck may have destroyed the flier in
    // those four seconds.
    if (GameObject* flier = AI_Character.Get()) {
        Destroy(flier);
        if (GameObject* spawnerObject = Re_Generate_POS.Get()) {
            if (auto* spawner = spawnerObject->GetComponent<Kite_Spawner>()) spawner->Re_instantiate_Kite_Offline_Room();
        }
    }
    DestroyRig();
}

// ---- Manual controls ----

void AI_FlyingKite::BT_Dhil_Down() { Bool_Dhil = true; }
// The manual controls write the same flags as the sequences, so a running sequence can overrule a
// held button when its next wait ends.
void AI_FlyingKite::BT_Dhil_UP() { Bool_Dhil = false; }
void AI_FlyingKite::BT_Khech_Down() { Bool_Khech = true; }
void AI_FlyingKite::BT_Khech_UP() { Bool_Khech = false; }

void AI_FlyingKite::BT_LeftThumka() {
    StopBodyMotion();
    LFT_Thumka = true;
    RIT_Thumka = false;
}

void AI_FlyingKite::BT_RightThumka() {
    StopBodyMotion();
    LFT_Thumka = false;
    RIT_Thumka = true;
}

void AI_FlyingKite::BT_Sthir() {
    StopBodyMotion();
    LFT_Thumka = false;
    RIT_Thumka = false;
}

void AI_FlyingKite::Reset_Kite() {
    // The body is kinematic during the move, so physics does not act on the jump to the origin.
    if (body_) body_->SetKinematic(true);
    transform().SetPosition({0, 0, 0});
    SetOrientation({0, 0, 0});
    if (body_) body_->SetKinematic(false);
    LFT_Thumka = false;
    RIT_Thumka = false;
}

// ---- Helpers ----

void AI_FlyingKite::PlayFlier(const char* clip) {
    GameObject* flier = AI_Character.Get();
    auto* animation = flier ? flier->GetComponent<Animation>() : nullptr;
    if (!animation) return;
    // Play starts a clip over from its first frame; asked every step after the cut, the
    // flier would never get past it.
    if (!animation->IsPlaying(clip)) animation->Play(clip);
}

// Chosen: orientations are world angles, like the player's kite's, so every AI kite
// flies away from the player along +Z whatever the spawner's own rotation.
void AI_FlyingKite::SetOrientation(Vector3 degrees) {
    transform().SetEulerAngles(degrees);
}

bool AI_FlyingKite::RoomRoll() const {
    return Offline_Room_AI && InOfflineRoom();
}

void AI_FlyingKite::StopBodyMotion() {
    if (!body_) return;
    // Making a body kinematic and then dynamic again drops its velocity. It ends up non-kinematic
    // whatever it was before.
    body_->SetKinematic(true);
    body_->SetKinematic(false);
}

void AI_FlyingKite::DestroyRig() {
    // Chosen: a kite placed without a rig removes itself.
    if (Transform* rig = transform().parent()) {
        // Destroying the parent object takes this kite and the rest of the rig with it.
        Destroy(&rig->gameObject());
    } else {
        Destroy(&gameObject());
    }
}
