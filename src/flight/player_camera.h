#pragma once
// The player's camera rig: for now only its share of the flight state and the
// objects the kite's flight model reads. Its own frame routine (string, gauges,
// swipes, respawn countdown) comes with the rig's own work.

#include <array>

#include "platform/behaviour.h"
#include "platform/object.h"

class Player_Camera : public Behaviour {
public:
    static constexpr float kStringLimitUnits = 200.f;

    // Shared flight state of the rig.
    static inline float distance = 0.f;                      // string length in world units
    static inline float distance_Limit = kStringLimitUnits;  // letting out stops at this length
    static inline int TotalKite_Cutting = 0;    // kites cut since the play scene started
    static inline int Kite_LVL_Target = 5;      // kites to cut for the current level
    static inline int Offline_AI_score = 0;     // kites lost by the player
    static inline bool Firki_Dhil = false;      // the reel is paying out
    static inline bool Firki_Khech = false;     // the reel is winding in
    static inline float Health = 100.f;         // offline health of the player's kite, 0..100
    static inline Ref<Player_Camera> instance;  // the scene's rig, null when there is none
    // Back to the initial values (tests).
    static void ResetStatics();

    Ref<Transform> LinePoint1;  // string start at the reel
    Ref<Transform> LinePoint2;  // string end at the kite
    Ref<Transform> LookObj;     // the player's kite
    Ref<GameObject> joystick;   // the joystick's direction object; its world roll is the tug angle
    std::array<Ref<GameObject>, 3> Kite_Speed_Obj;  // speed indicators: 0 let-out, 1 pull, 2 idle
    Ref<GameObject> M_Joystic;  // the joystick itself; off and on again releases the stick

    void Awake() override;
    void OnDestroy() override;
};
