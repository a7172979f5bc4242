/*
 * Splits each match rig into a local or a remote role once, then refreshes its string every frame.
 * The string is made in Awake, because Start already changes its width on a remote rig. Each
 * Update first settles where the string begins and ends, then turns the reel, the camera and the
 * kite, and last stretches or collapses the string between those ends. The kite's cut flag decides
 * which of the two happens.
 */
#include "flight/camera_follow.h"

#include <optional>

#include "common/flight_state.h"
#include "common/stored_keys.h"
#include "flight/flying_kite.h"
#include "flight/kite_cut_detection_online.h"
#include "flight/player_camera.h"
#include "platform/device.h"
#include "platform/network.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/stored_settings.h"
#include "platform/ui_graphic.h"


void Camera_Follow::Awake() {
    DoriShow = 1;
    line = Player_Camera::AddString(gameObject(), kLocalStringWidthUnits);
}

NetworkView* Camera_Follow::View() const { return gameObject().GetComponentInParent<NetworkView>(); }

// A rig without a network view counts as local, so play without a network takes the local paths.
bool Camera_Follow::IsLocal() const {
    NetworkView* view = View();
    return !view || view->IsMine();
}

FlyingKite* Camera_Follow::Kite() const {
    Transform* kite = LookObj.Get();
    return kite ? kite->GetComponent<FlyingKite>() : nullptr;
}

void Camera_Follow::Start() {
    if (StoredSettings::ReadInt(Keys::ONLINE_MODE) == 1) {
        if (IsLocal()) {
            if (Player_Camera* rig = Player_Camera::instance.Get()) {
                // Only the position is copied here; Update repeats it every frame, so the scene's
                // rig follows when this one is moved.
                rig->transform().SetPosition(transform().position());
                rig->LinePoint1 = LinePoint1;
                rig->LinePoint2 = LinePoint2;
                rig->LookObj = LookObj;
            }
            if (GameObject* flier = Character_Obj.Get()) flier->SetActive(false);
        } else {
            if (LineRenderer* string = line.Get()) {
                string->startWidth = kRemoteStringWidthUnits;
                string->endWidth = kRemoteStringWidthUnits;
            }
            if (GameObject* camera = rigCamera.Get()) camera->SetActive(false);
            if (GameObject* reel = Firki_Obj.Get()) reel->SetActive(false);
            if (FlyingKite* kite = Kite()) {
                // The disabled kite no longer steers itself from this device's input. Its
                // handlers, registered in its Awake, still receive the owner's calls.
                kite->SetEnabled(false);
                // After every start of this frame, so the kite's own dressing cannot cover it.
                Ref<FlyingKite> copy = kite;
                // The callback holds a Ref and tests it again, since the kite may be gone by the
                // time it runs.
                Invoke([copy] {
                    if (FlyingKite* k = copy.Get()) k->WearOwnerLooks();
                }, 0.f);
            }
            if (GameObject* flier = Character_Obj.Get()) flier->SetActive(true);
            if (Transform* start = LinePoint1.Get())
                if (auto* detector = start->GetComponent<kite_cut_detection_Online>()) Destroy(detector);
        }
    }
    if (Text* name = nameOfPlayer.Get()) {
        NetworkView* view = View();
        const NetMember* member = view ? Network::Member(view->owner) : nullptr;
        if (member) name->text = member->nickName;
    }
}

void Camera_Follow::Update() {
    // A remote string starts at the reel in the flier's hands when there is one. The start point
    // is moved before its position is read below, so the length matches what is drawn.
    FlyingKite* kite = Kite();
    const bool dead = kite && kite->isDeath;
    if (!IsLocal())
        if (GameObject* handReel = AI_Firki_Obj.Get())
            if (Transform* start = LinePoint1.Get()) start->SetPosition(handReel->transform().position());
    if (Transform* start = LinePoint1.Get()) startPos = start->position();
    if (Transform* end = LinePoint2.Get()) endPos = end->position();
    if (StoredSettings::ReadInt(Keys::ONLINE_MODE) == 1 && !dead && LevelFlags::CHK_ShowResult == 0 && IsLocal())
        if (GameObject* reel = Firki_Obj.Get()) {
            // Letting out is tested first, so it wins if both flags are set; with neither set the
            // reel stands still.
            if (Player_Camera::Firki_Dhil) {
                reel->transform().Rotate({-kReelDegreesPerFrame, 0, 0});
            } else if (Player_Camera::Firki_Khech) {
                reel->transform().Rotate({kReelDegreesPerFrame, 0, 0});
            }
        }
    Transform* kiteTransform = LookObj.Get();
    if (GameObject* camera = rigCamera.Get())
        if (kiteTransform && camera->activeSelf()) camera->transform().LookAt(*kiteTransform);
    if (IsLocal() && kiteTransform) {
        // The scene's camera rig is what the player looks through; it stands where this rig
        // stands, also after a respawn moved it.
        Transform* viewer = Player_Camera::instance ? &Player_Camera::instance->transform() : nullptr;
        if (viewer) viewer->SetPosition(transform().position());
        Vector3 toKite = viewer ? kiteTransform->position() - viewer->position() : Vector3{0, 0, 0};
        // Without a viewer the vector stays zero, and a zero vector has no direction to look
        // along, so both cases leave the kite's angles alone.
        if (glm::length(toKite) > 1e-6f) {
            Vector3 away = EulerAngles(LookRotation(toKite));
            // Pitch and yaw point the kite away from the viewer, so its own forward axis runs
            // along the string and forward motion lengthens it. The roll is kept, because it
            // belongs to the kite's steering.
            kiteTransform->SetEulerAngles({away.x, away.y, kiteTransform->eulerAngles().z});
        }
    }
    // A cut kite returns here every frame, so the stretching below cannot bring its string back
    // before the kite is reset.
    if (dead) {
        Delete_Dori();
        return;
    }
    if (LevelFlags::CHK_GameOver != 0) return;
    Transform* start = LinePoint1.Get();
    Transform* end = LinePoint2.Get();
    if (!start || !end) return;
    // Takes the length from the positions read earlier in this same Update, so those reads must
    // stay ahead of this call.
    Player_Camera::StretchStringAlong(line.Get(), *start, *end, start->GetComponent<BoxCollider>(),
                                      Distance(startPos, endPos), kVolumeThicknessUnits);
}

void Camera_Follow::Delete_Dori() {
    Transform* end = LinePoint2.Get();
    if (!end) return;
    Transform* start = LinePoint1.Get();
    Player_Camera::CollapseStringInto(line.Get(), *end, start, start ? start->GetComponent<BoxCollider>() : nullptr);
}

// The local rig ignores `reel` and reads the stored choice for the current mode, so its kite can
// pass a plain 1. A number without a colour leaves the string as it is.
void Camera_Follow::Check_Selected_Item(int reel) {
    int number = reel;
    if (IsLocal()) {
        const int mode = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
        number = StoredSettings::ReadInt(Keys::SelectedReelKey(mode));
    }
    std::optional<Color> color = Player_Camera::StringColourFor(number);
    LineRenderer* string = line.Get();
    if (!color || !string) return;
    string->startColor = *color;
    string->endColor = *color;
}

void Camera_Follow::Mobile_Vibrate() {
    // The stored value is inverted: 0 means vibration is on.
    if (StoredSettings::ReadInt(Keys::VIBRATE) == 0) Device::Vibrate();
}
