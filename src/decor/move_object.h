#pragma once
// Slides its object back and forth along local x: a timed loop flips `Move` every
// `delay_Time` seconds and each frame eases the position toward one end or the other.

#include "platform/behaviour.h"

class MoveObject : public Behaviour {
public:
    bool Move = true;          // true: easing back toward `st`; false: toward `end`
    float Speed = 5.f;         // easing factor per second of game time
    float Distance = 20.f;     // local x units between the two ends
    float delay_Time = 0.4f;   // game seconds between flips of `Move`
    bool Left = true;          // the far end lies at +Distance
    bool right = false;        // the far end lies at -Distance (only when not Left)
    float st = 0.f;            // local x at start
    float end = 0.f;           // the far end's local x; stays 0 when neither side is set

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    Sequence Flip();
    void StartFlipping();
    bool started_ = false;
};
