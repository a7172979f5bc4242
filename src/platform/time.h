#pragma once
// The engine clocks. The engine writes these; the game reads them (and sets timeScale).
//
// Game time is real time scaled by timeScale; the fixed step is 0.02 s, so a
// roll of 6 degrees a step turns 300 degrees a second. Inside FixedUpdate,
// time and deltaTime read the fixed clock, as the fixed step's own time.

struct Time {
    static inline float timeScale = 1.f;          // game seconds per real second; 0 stops the game clock
    static inline float fixedDeltaTime = 0.02f;   // game seconds of one fixed step
    static inline float maximumDeltaTime = 0.25f; // a longer real frame counts as this long

    static inline float time = 0.f;               // game seconds since start (fixed clock inside FixedUpdate)
    static inline double timeAsDouble = 0.0;      // the same, without float rounding over long runs
    static inline float deltaTime = 0.f;          // game seconds of this frame (fixedDeltaTime inside FixedUpdate); 0 while stopped
    static inline float unscaledDeltaTime = 0.f;  // real seconds of this frame
    static inline float fixedTime = 0.f;          // game time at the start of the latest fixed step
    static inline double realtimeSinceStartup = 0.0;  // real seconds since the engine started
    static inline int frameCount = 0;             // frames begun since start
    static inline long long fixedStepCount = 0;   // fixed steps run since start
    static inline bool inFixedTimeStep = false;   // true while FixedUpdate or the physics step runs

    // Back to the start values (tests).
    static void ResetForTests() {
        timeScale = 1.f;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 0.25f;
        time = 0.f;
        timeAsDouble = 0.0;
        deltaTime = unscaledDeltaTime = fixedTime = 0.f;
        realtimeSinceStartup = 0.0;
        frameCount = 0;
        fixedStepCount = 0;
        inFixedTimeStep = false;
    }
};
