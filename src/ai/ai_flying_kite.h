#pragma once
// A computer-flown kite. Two timed sequences that hand over to each other switch its
// let-out, pull and roll flags at random whole-second intervals; every fixed step turns
// those flags into motion in the kite's own axes, draws the string from the flier to
// the kite and keeps the string's trigger volume stretched along it for the cut
// detector. A cut kite falls away and is replaced through the spawner that made it.
//
// The kite sits inside a rig (its parent): the string points, the fliers and the reel
// are the rig's, and removing the kite removes the whole rig.

#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

class BoxCollider;
class LineRenderer;
class Rigidbody;

class AI_FlyingKite : public Behaviour {
public:
    static constexpr float kStringLimitUnits = 200.f;
    static constexpr float kEscapeDepthUnits = 500.f;    // a kite past this z is removed
    static constexpr float kLevelOneStrength = 11.f;     // fight strength on the first level
    static constexpr int kStrengthLowest = 17;           // fight strength elsewhere, both ends
    static constexpr int kStrengthHighest = 29;
    static constexpr float kStringWidthUnits = 0.07f;
    static constexpr int kStringColourCount = 11;        // rows of the string colour table

    Ref<Transform> LinePoint1;  // string start at the flier; carries the string's trigger volume
    Ref<Transform> LinePoint2;  // string end at the kite
    Ref<LineRenderer> line;     // the string, created at start
    float distance = 0.f;       // string length in world units, measured while the string is whole
    static inline float distance_Limit = kStringLimitUnits;  // longest string any AI lets out
    Vector3 tempPosition{0, 0, 0};  // last saved world position; a hovering kite is held here
    bool Bool_Dhil = false;     // letting string out
    bool Bool_Khech = false;    // pulling string in
    float Val_Dhil = 8.f;       // forward speed while letting out, units per second
    float Val_Khech = 8.f;      // pull speed, units per second
    bool LFT_Thumka = false;    // roll +6 degrees a step about the kite's forward axis
    bool RIT_Thumka = false;    // roll -6 degrees a step
    bool KiteCut = false;       // the string has been cut: the kite falls away
    Ref<GameObject> AI_Character;                // the flier shown on the roof
    std::vector<Ref<GameObject>> ALL_Character_Obj;  // candidate fliers
    int CH_ID = 0;              // after the cut the flier plays 0 "dancing", 1 "idle_standing"
    Ref<GameObject> Re_Generate_POS;  // the spawner object that made this kite
    int AI_Patch = 0;           // 1 while a string fight runs on this kite's string
    float AI_DhilKhech_Speed = 10.f;  // fight strength, compared with the player's speeds
    bool AI_Respawn = true;     // the simulated-room replacement is still to be scheduled
    bool Offline_Room_AI = false;     // template flag: the simulated room's ±70 degree pull rolls
    Ref<GameObject> AI_Firki_Obj;     // the reel in the flier's hands; may be absent

    // Back to the initial values (tests).
    static void ResetStatics();

    // Draws the string index and colours the string.
    void Check_Selected_Item();
    // Colours both string ends from row `index` (1..11) of the table; any other index leaves
    // the string red.
    void ColourString(int index);

    // Sequences that switch the flags; each starts the other when it ends.
    Sequence Delay_AI_Dhil_Khech();
    Sequence Delay_AI_Dhil_Khech_2();
    // The simulated room's replacement 4 s after the cut.
    Sequence Delay_AI_Respan_Offline_Room();

    // Manual controls, for binding to buttons.
    void BT_Dhil_Down();
    void BT_Dhil_UP();
    void BT_Khech_Down();
    void BT_Khech_UP();
    void BT_LeftThumka();
    void BT_RightThumka();
    void BT_Sthir();
    // Back to the world origin with angles (0, 0, 0) and no roll.
    void Reset_Kite();

    void Start() override;
    void FixedUpdate() override;

private:
    // Removes the rig once the kite has flown past the escape depth, with a replacement.
    void EscapeCheck();
    void CutFall();
    void WholeStringStep();
    void Roll();
    // Puts the string's two points on the line and turns LinePoint1 toward the kite.
    void DrawString(Vector3 start, Vector3 end);
    void SetStringVolume(Vector3 center, Vector3 size);
    // Plays `clip` on the flier unless it is already playing it.
    void PlayFlier(const char* clip);
    void ChooseFlier();
    // The kite's orientation, in world angles.
    void SetOrientation(Vector3 degrees);
    // The simulated room's extra roll applies: a room template flown in the room.
    bool RoomRoll() const;
    // Makes the body kinematic and at once dynamic again, which drops its velocity.
    void StopBodyMotion();
    // Destroys the rig (the kite's parent), or the kite itself when it has none.
    void DestroyRig();

    Ref<BoxCollider> stringVolume_;
    Ref<Rigidbody> body_;
};
