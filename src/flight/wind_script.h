#pragma once
// The wind reading on the wind label: a speed that changes every one to two and a
// half seconds, and an arrow pointing left or right. Display only: no flight rule
// reads it.

#include "platform/behaviour.h"
#include "platform/object.h"

class Text;

class Wind_Script : public Behaviour {
public:
    float minChangeSpeed = 2.5f;  // range of the reading, km/h
    float maxChangeSpeed = 5.f;
    float minChangeTime = 1.f;    // range of the seconds until the next change
    float maxChangeTime = 2.5f;
    float changeSpeed = 0.f;      // current reading, km/h
    Ref<GameObject> Wind_Arrow;   // the arrow image; may be null

    // Picks a new reading and schedules the next change.
    void ChangeWind();

    void Start() override;
    void Update() override;
};
