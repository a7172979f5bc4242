#include "flight/player_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/flight_state.h"
#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "flight/flying_kite.h"
#include "flight/rotation_kite.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/saturating_add.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"
#include "platform/time.h"
#include "platform/ui_graphic.h"

namespace {

const std::string kPlayAreaScene = "PlayArea";
constexpr std::string_view kJoystickPressButton = "JoyPress";
constexpr std::string_view kMetresSuffix = "<size=40> MTR</size>";

constexpr int kLastKiteForDeveloperStep = 14;  // the stored kite steps 1..15
constexpr int kLastReelForDeveloperStep = 10;  // the stored reel steps 1..11

constexpr Color kStartStringColor{0, 0, 1, 1};

// String colours by reel number (or level number in level mode), from 1.
constexpr std::array<std::array<int, 3>, 15> kStringColors = {{
    {226, 26, 30},
    {198, 16, 91},
    {65, 166, 81},
    {184, 102, 44},
    {71, 161, 161},
    {192, 19, 201},
    {48, 124, 184},
    {164, 18, 224},
    {205, 170, 25},
    {89, 56, 182},
    {126, 66, 17},
    {79, 71, 121},
    {0, 153, 12},
    {250, 228, 0},
    {254, 225, 151},
}};

// Chosen: halves round away from zero, so a burst peak of 14.5 reads 15.
std::string Rounded(float value) {
    return std::to_string(std::lround(value));
}

// Stores `key` + 1 while it is at most `last`, otherwise 1.
void StepStoredItem(const std::string& key, int last) {
    int current = StoredSettings::ReadInt(key);
    StoredSettings::WriteInt(key, current <= last ? SaturatingAdd(current, 1) : 1);
}

}  // namespace

void Player_Camera::ResetStatics() {
    CameraRigState::ResetStatics();
    instance = nullptr;
}

// Set on creation, so that every start-up routine of the scene already finds the rig.
void Player_Camera::Awake() {
    instance = this;
}

void Player_Camera::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

// ---- Start ----

// Chosen: the string is a LineRenderer the rig adds to its own object, so a scene
// needs to provide nothing for it.
LineRenderer* Player_Camera::AddString(GameObject& rig, float width) {
    auto* string = rig.AddComponent<LineRenderer>();
    string->startWidth = width;
    string->endWidth = width;
    string->SetMaterial(Material::Create(ShaderKind::UnlitSprite, "String"));
    string->startColor = kStartStringColor;
    string->endColor = kStartStringColor;
    string->SetPositionCount(2);
    return string;
}

void Player_Camera::Start() {
    line = AddString(gameObject(), kStringWidthUnits);

    TotalKite_Cutting = 0;
    Offline_AI_score = 0;
    Kite_LVL_Target = 3;
    Health = 100.f;

    Check_Selected_Item();
}

void Player_Camera::Check_Selected_Item() {
    int mode = StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
    int index = StoredSettings::ReadInt(Keys::SelectedReelKey(mode));
    if (StoredSettings::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Level)
        index = StoredSettings::ReadInt(Keys::LVL_NO);
    std::optional<Color> color = StringColourFor(index);
    LineRenderer* string = line.Get();
    if (!color || !string) return;
    string->startColor = *color;
    string->endColor = *color;
}

std::optional<Color> Player_Camera::StringColourFor(int number) {
    if (number < 1 || number > int(kStringColors.size())) return std::nullopt;
    const auto& rgb = kStringColors[size_t(number - 1)];
    return Color::FromBytes(rgb[0], rgb[1], rgb[2]);
}

// ---- The frame ----

void Player_Camera::Update() {
    if (!LookObj) return;
    Swipes();
    HealthBarStep();
    if (StringCut() && !Online()) CollapseString();
    if (LinePoint1) startPos = LinePoint1->position();
    if (LinePoint2) endPos = LinePoint2->position();
    SpinReel();
    FaceTheKite();
    FrameTheKite();
    if (Online()) {
        CollapseString();
    } else if (!StringCut()) {
        StretchString();
    }
    if (LinePoint1 && LinePoint2) distance = Distance(LinePoint1->position(), LinePoint2->position());
    DistanceGauge();
    SpeedGauges();
    CutGauge();
}

void Player_Camera::Swipes() {
    for (const Touch& touch : Input::touches()) {
        if (touch.phase == TouchPhase::Began) {
            fp = touch.position;
            lp = touch.position;
            swipe_UP = true;
            // A touch that starts on the joystick is no swipe.
            if (Input::GetButtonDown(kJoystickPressButton)) swipe_UP = false;
        } else if (touch.phase == TouchPhase::Ended) {
            lp = touch.position;
            // Screen y grows upward, so an upward swipe has a negative dy.
            float dy = fp.y - lp.y;
            if (dy < -kSwipePixels && swipe_UP) {
                swipe_UP = false;
                BT_DHIL_Button();
            } else if (dy > kSwipePixels && swipe_UP) {
                swipe_UP = false;
                BT_KHECH_Button();
            }
        }
    }
}

void Player_Camera::HealthBarStep() const {
    if (Online()) {
        FlyingKite* kite = Kite();
        if (GameObject* bar = HealthBar_Obj.Get()) bar->SetActive(kite && kite->IS_KITE_PATCH == 1);
        if (Image* fill = HealthFillBar.Get())
            if (kite) fill->SetFillAmount(kite->Health / 100.f);
        if (GameObject* spark = SparkParticle.Get()) spark->SetActive(false);
        return;
    }
    if (GameObject* bar = HealthBar_Obj.Get()) bar->SetActive(FlyingKite::KitePatch == 1);
    if (Image* fill = HealthFillBar.Get()) fill->SetFillAmount(Health / 100.f);
}

bool Player_Camera::Online() const { return StoredSettings::ReadInt(Keys::ONLINE_MODE) == 1; }

bool Player_Camera::StringCut() const {
    return Health <= 0.f || LevelFlags::CHK_GameOver == 1;
}

// The string vanishes into the kite and can no longer touch anything.
void Player_Camera::CollapseString() {
    if (Transform* end = LinePoint2.Get()) CollapseStringInto(line.Get(), *end, LinePoint1.Get(), StringVolume());
}

// Per frame, not per second.
void Player_Camera::SpinReel() const {
    if (LevelFlags::CHK_GameOver != 0 || LevelFlags::CHK_ShowResult != 0) return;
    GameObject* reel = Firki_Obj.Get();
    if (!reel) return;
    if (Firki_Dhil) {
        reel->transform().Rotate({-kReelDegreesPerFrame, 0, 0});
    } else if (Firki_Khech) {
        reel->transform().Rotate({kReelDegreesPerFrame, 0, 0});
    }
}

// The rig looks at the kite, and the kite turns its back on the rig, keeping its roll.
void Player_Camera::FaceTheKite() {
    Transform& kite = *LookObj;
    transform().LookAt(kite);
    Vector3 toKite = kite.position() - transform().position();
    if (glm::length(toKite) < 1e-6f) return;  // no direction to face along
    Vector3 away = EulerAngles(LookRotation(toKite));
    kite.SetEulerAngles({away.x, away.y, kite.eulerAngles().z});
}

// Chosen: the view narrows as the kite goes out, so the kite and the fights round it keep
// one readable size on screen at every string length instead of shrinking to a speck.
float Player_Camera::ViewDegreesFor(float unitsAway) {
    if (unitsAway <= 0.f) return kWidestViewDegrees;
    float degrees = 2.f * glm::degrees(std::atan(kFramedSpanUnits * 0.5f / unitsAway));
    return Clamp(degrees, kNarrowestViewDegrees, kWidestViewDegrees);
}

// A lost kite's view opens out again, slowly, so its fall is watched against the city
// rather than zoomed on wherever it lands.
void Player_Camera::FrameTheKite() const {
    Camera* view = gameObject().GetComponent<Camera>();
    if (!view) return;
    if (StringCut()) {
        view->fieldOfViewDegrees =
            std::min(kWidestViewDegrees, view->fieldOfViewDegrees + kOpeningDegreesPerSecond * Time::deltaTime);
        return;
    }
    view->fieldOfViewDegrees = ViewDegreesFor(Distance(transform().position(), LookObj->position()));
}

void Player_Camera::StretchString() {
    Transform* start = LinePoint1.Get();
    Transform* end = LinePoint2.Get();
    if (!start || !end) return;
    StretchStringAlong(line.Get(), *start, *end, StringVolume(), Distance(startPos, endPos), kVolumeThicknessUnits);
}

void Player_Camera::DistanceGauge() const {
    Text* gauge = Distance_TXT.Get();
    if (!gauge) return;
    float metres = distance * kMetresPerUnit;
    if (metres > kShownMetresLimit) {
        gauge->text = Rounded(kShownMetresLimit) + std::string(kMetresSuffix);
        return;
    }
    // Chosen: a kite whose health has run out counts as lost here too, as it does for
    // the flight model, so the gauge freezes as soon as the string is cut.
    bool alive = LevelFlags::CHK_GameOver == 0 && Health > 0.f;
    if (Online()) {
        FlyingKite* kite = Kite();
        alive = kite && !kite->isDeath;
    }
    if (alive) gauge->text = Rounded(metres) + std::string(kMetresSuffix);
}

void Player_Camera::SpeedGauges() const {
    if (Text* up = SwipeUP_Speed_TXT.Get()) up->text = Rounded(FlyingKite::TEMP_Val_Dhil);
    if (Text* down = SwipeDown_Speed_TXT.Get()) down->text = Rounded(FlyingKite::TEMP_Val_Khech);
}

void Player_Camera::CutGauge() const {
    Text* gauge = Total_Cut_Value_TXT.Get();
    if (!gauge) return;
    std::string count = std::to_string(TotalKite_Cutting);
    if (StoredSettings::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Classic) {
        gauge->text = count;
    } else {
        gauge->text = count + "/" + std::to_string(Kite_LVL_Target);
    }
}

// ---- Buttons ----

void Player_Camera::BT_DHIL_Button() {
    if (FlyingKite* kite = Kite()) kite->BT_TAP_Dhil();
}

void Player_Camera::BT_KHECH_Button() {
    if (FlyingKite* kite = Kite()) kite->BT_TAP_Khech();
}

void Player_Camera::BT_RESET_Button() {
    if (FlyingKite* kite = Kite()) kite->Reset_Kite();
}

namespace {
Rotation_Kite* SpinOf(const Ref<Transform>& kite) {
    return kite ? kite->GetComponent<Rotation_Kite>() : nullptr;
}
}  // namespace

void Player_Camera::EVE_Rotate_Left() {
    if (Rotation_Kite* spin = SpinOf(LookObj)) spin->Rotate_Left();
}

void Player_Camera::EVE_Rotate_Left_STOP() {
    if (Rotation_Kite* spin = SpinOf(LookObj)) spin->Rotate_Left_STOP();
}

void Player_Camera::EVE_Rotate_Right() {
    if (Rotation_Kite* spin = SpinOf(LookObj)) spin->Rotate_Right();
}

void Player_Camera::EVE_Rotate_Right_STOP() {
    if (Rotation_Kite* spin = SpinOf(LookObj)) spin->Rotate_Right_STOP();
}

void Player_Camera::BT_Restart() {
    if (!LookObj) return;
    SceneManager::LoadScene(kPlayAreaScene);
}

void Player_Camera::BT_Kite_Inc() {
    if (!LookObj) return;
    StepStoredItem(Keys::Selected_Kite, kLastKiteForDeveloperStep);
    SceneManager::LoadScene(kPlayAreaScene);
}

void Player_Camera::BT_Reel_Inc() {
    if (!LookObj) return;
    StepStoredItem(Keys::Selected_Reel, kLastReelForDeveloperStep);
    SceneManager::LoadScene(kPlayAreaScene);
}

// ---- Helpers ----

// The length comes from the caller: the rigs measure it where their frame took the positions,
// before the kite was turned.
void Player_Camera::StretchStringAlong(LineRenderer* string, Transform& start, Transform& end, BoxCollider* volume,
                                       float lengthUnits, float thicknessUnits) {
    if (string) {
        string->SetPosition(0, start.position());
        string->SetPosition(1, end.position());
    }
    start.LookAt(end);
    if (volume) {
        volume->center = {0, 0, lengthUnits * 0.5f - kVolumeBackOffsetUnits};
        volume->size = {thicknessUnits, thicknessUnits, lengthUnits};
    }
}

void Player_Camera::CollapseStringInto(LineRenderer* string, Transform& end, Transform* start, BoxCollider* volume) {
    if (string) {
        string->SetPosition(0, end.position());
        string->SetPosition(1, end.position());
    }
    if (start) start->LookAt(end);
    if (volume) {
        volume->center = {0, 0, 0};
        volume->size = {0, 0, 0};
    }
}

BoxCollider* Player_Camera::StringVolume() const {
    Transform* start = LinePoint1.Get();
    return start ? start->GetComponent<BoxCollider>() : nullptr;
}

FlyingKite* Player_Camera::Kite() const {
    Transform* kite = LookObj.Get();
    return kite ? kite->GetComponent<FlyingKite>() : nullptr;
}
