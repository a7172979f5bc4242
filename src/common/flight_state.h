#pragma once
// The process-wide values that the player's kite, its camera rig and the level
// controller write and that flight, AI, level and online code poll every frame or
// step. They live here, below every game folder, so a reader includes them without
// depending on the folder that writes them. The owning behaviours inherit them, so
// `FlyingKite::Val_Dhil`, `Player_Camera::distance` and `Playarea::CHK_GameOver` are
// these same values. One copy per running game; game thread only.

// The player's kite (owned by FlyingKite).
struct KiteFlightState {
    static constexpr float kRestSpeed = 10.f;  // units per second

    static inline float Val_Dhil = kRestSpeed;   // let-out speed, units per second
    static inline float Val_Khech = kRestSpeed;  // pull speed, units per second
    static inline float TEMP_Val_Dhil = 0.f;     // highest Val_Dhil since the last fall-back
    static inline float TEMP_Val_Khech = 0.f;    // highest Val_Khech since the last fall-back
    static inline int KitePatch = 0;             // 1 while the player's kite is in a string fight

    // Back to the initial values (tests).
    static void ResetStatics();
};

// The camera rig's share (owned by Player_Camera; its scene instance stays there).
struct CameraRigState {
    static constexpr float kStringLimitUnits = 200.f;
    static constexpr int kDefaultLevelTarget = 5;
    static constexpr float kFullHealth = 100.f;

    static inline float distance = 0.f;                      // string length in world units
    static inline float distance_Limit = kStringLimitUnits;  // letting out stops at this length
    static inline int TotalKite_Cutting = 0;                 // kites cut since the play scene started
    static inline int Kite_LVL_Target = kDefaultLevelTarget;  // kites to cut for the current level
    static inline int Offline_AI_score = 0;                  // kites lost by the player
    static inline bool Firki_Dhil = false;                   // the reel is paying out
    static inline bool Firki_Khech = false;                  // the reel is winding in
    static inline float Health = kFullHealth;                // offline health of the player's kite, 0..100

    // Back to the initial values (tests).
    static void ResetStatics();
};

// The level flags (owned by Playarea; its scene instance stays there). Flags are 0 or 1.
struct LevelFlags {
    static constexpr float kDefaultTimeLeftSeconds = 300.f;
    static constexpr int kDefaultEarnCoin = 100;

    static inline int CHK_ALERT_OPEN = 0;       // 1: a dialog, countdown or result shows; flight frozen
    static inline int CHK_PauseALERT_OPEN = 0;  // 1: the pause or objective dialog shows
    static inline int CHK_LEVEL_Complete = 0;   // 1: the level is complete
    static inline int CHK_GameOver = 0;         // 1: the player's kite is lost
    static inline int CHK_ShowResult = 0;       // 1: the result sequence is requested
    static inline float timeLeft = kDefaultTimeLeftSeconds;  // seconds left on the level clock
    static inline float timeCount = 0.f;                     // seconds played
    static inline int LVL_Earn_Coin = kDefaultEarnCoin;      // coins the level pays

    // Back to the initial values (tests).
    static void ResetStatics();
};
