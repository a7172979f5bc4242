#pragma once
// The player's camera rig, one per play scene: every frame it turns toward the
// player's kite, turns the kite to face away from the player, draws the string
// from the reel to the kite with a thin collision volume stretched along it,
// measures the string into `distance`, spins the reel while string runs, reads
// vertical swipes as let-out and pull taps, and shows the gauges. It also owns
// its share of the shared flight state. Online the networked rigs draw the strings,
// so this rig collapses its own; it runs the respawn countdown and re-chooses the
// spawn points after the player's kite was cut.

#include <array>
#include <optional>
#include <string>

#include "common/flight_state.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/network_service.h"
#include "platform/object.h"
#include "platform/sequence.h"

class BoxCollider;
class FlyingKite;
class Image;
class LineRenderer;
class Text;

// The rig's shared flight state (distance, TotalKite_Cutting, ...) is inherited from CameraRigState.
class Player_Camera : public Behaviour, public CameraRigState {
public:
    static inline Ref<Player_Camera> instance;  // the scene's rig, null when there is none
    // Back to the initial values (tests).
    static void ResetStatics();
    // The string colour of reel `number` (the level number in level mode), 1 to 15; none outside.
    static std::optional<Color> StringColourFor(int number);
    // The string a rig draws from the reel to the kite: a two-point line on `rig`, `width` wide,
    // in the colour strings start with.
    static LineRenderer* AddString(GameObject& rig, float width);
    // Draws `string` (may be null) from `start` to `end`, turns `start` toward `end`, and lays
    // `volume` (may be null) along it, `lengthUnits` long and `thicknessUnits` wide and high,
    // its centre kVolumeBackOffsetUnits back from the middle.
    static void StretchStringAlong(LineRenderer* string, Transform& start, Transform& end, BoxCollider* volume,
                                   float lengthUnits, float thicknessUnits);
    // Draws `string` (may be null) as a point at `end`, turns `start` (may be null) toward it,
    // and shrinks `volume` (may be null) to nothing, so the string can touch nothing.
    static void CollapseStringInto(LineRenderer* string, Transform& end, Transform* start, BoxCollider* volume);

    static constexpr float kSwipePixels = 30.f;         // a touch must move further to be a swipe
    static constexpr float kReelDegreesPerFrame = 10.f;  // reel spin while string runs
    static constexpr float kMetresPerUnit = 5.f;         // string lengths are shown in metres
    static constexpr float kShownMetresLimit = 1000.f;   // the distance gauge stops here
    static constexpr float kStringWidthUnits = 0.015f;
    static constexpr float kVolumeThicknessUnits = 0.07f;  // width and height of the string volume
    static constexpr float kVolumeBackOffsetUnits = 0.5f;  // the volume's centre is moved back this far
    static constexpr float kWidestViewDegrees = 60.f;      // the view with the kite close by
    static constexpr float kNarrowestViewDegrees = 5.f;    // the view at the longest string
    static constexpr float kFramedSpanUnits = 16.f;        // the view's height at the kite, between those two
    static constexpr float kOpeningDegreesPerSecond = 15.f;  // the view widening after the kite is lost

    Ref<Transform> LinePoint1;     // string start at the reel; carries the string's BoxCollider
    Ref<Transform> LinePoint2;     // string end at the kite
    Ref<Transform> LookObj;        // the player's kite; while null the rig and its buttons do nothing
    Ref<LineRenderer> line;        // the string, added to the rig's own object at start
    Vector3 startPos{0, 0, 0};     // LinePoint1's world position this frame
    Vector3 endPos{0, 0, 0};       // LinePoint2's world position this frame
    Ref<Text> Distance_TXT;        // distance gauge
    Ref<Text> SwipeUP_Speed_TXT;   // burst-peak let-out speed
    Ref<Text> SwipeDown_Speed_TXT; // burst-peak pull speed
    Ref<Text> Total_Cut_Value_TXT; // cut count (and target in level mode)
    Ref<GameObject> Firki_Obj;     // the reel model
    Ref<GameObject> HealthBar_Obj; // shown only during a string fight
    Ref<Image> HealthFillBar;      // fill of the health bar, 0..1
    Ref<GameObject> SparkParticle; // spark at the string crossing, switched by the cut detector
    Ref<GameObject> joystick;      // the joystick's direction object; its world roll is the tug angle
    std::array<Ref<GameObject>, 3> Kite_Speed_Obj;  // speed indicators: 0 let-out, 1 pull, 2 idle
    Ref<GameObject> M_Joystic;     // the joystick itself; off and on again releases the stick
    Ref<GameObject> Respawning_Wait_Dialog;  // optional: shown during the online respawn countdown
    Ref<Text> Respawning_info_TXT;           // optional: the countdown text in that dialog
    int Respan_Delay_TIME = 0;     // seconds left in the online respawn countdown
    static constexpr int kRespawnSeconds = 4;
    Vector2 fp{0, 0};              // screen pixels where the last touch began
    Vector2 lp{0, 0};              // screen pixels where the last touch ended
    bool swipe_UP = false;         // the current touch may still count as a swipe

    // On-screen Dhil and Khech buttons (and swipes): one tap on the kite.
    void BT_DHIL_Button();
    void BT_KHECH_Button();
    // Puts the kite back at its launch point.
    void BT_RESET_Button();
    // Press and release of the two spin buttons, forwarded to the kite's spin.
    void EVE_Rotate_Left();
    void EVE_Rotate_Left_STOP();
    void EVE_Rotate_Right();
    void EVE_Rotate_Right_STOP();
    // Reloads the level play scene.
    void BT_Restart();
    // Developer buttons: step the stored kite (1..15) or reel (1..11) and reload the play scene.
    void BT_Kite_Inc();
    void BT_Reel_Inc();
    // Colours the string by the selected reel, or by the level in level mode.
    void Check_Selected_Item();
    // The vertical field of view that frames a kite `unitsAway` from the rig.
    static float ViewDegreesFor(float unitsAway);

    // Online: starts the respawn countdown; a second start while one runs restarts it at 4.
    void Delay_PlayerRepan();
    // Online: re-chooses the spawn points of local player `playerL` and the other player
    // `playerO` and places the objects; `val` when both kites are dead.
    void changePositionLocalPlayer(NetPlayer playerL, NetPlayer playerO, GameObject* rootLocalObj,
                                   GameObject* otherPlayerObject, bool val);
    // The countdown's text for `seconds` left.
    static std::string RespawnText(int seconds);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Sequence RespawnCountdown();
    void Respawn();
    bool Online() const;
    void Swipes();
    void HealthBarStep() const;
    bool StringCut() const;
    void CollapseString();
    void SpinReel() const;
    void FaceTheKite();
    void FrameTheKite() const;
    void StretchString();
    void DistanceGauge() const;
    void SpeedGauges() const;
    void CutGauge() const;
    // LinePoint1's string volume, or null.
    BoxCollider* StringVolume() const;
    // The kite's flight model, or null.
    FlyingKite* Kite() const;

    SequenceId respawnCountdown_ = 0;
};
