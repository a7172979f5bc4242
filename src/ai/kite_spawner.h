#pragma once
// Keeps one AI kite alive at its place: creates a rig from the template when it starts
// and a fresh one whenever the kite it made asks for its replacement. In the simulated
// room the replacement stands at one of the room's first two AI positions instead.

#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

class Kite_Spawner : public Behaviour {
public:
    std::string Kite_Prefeb;  // name of the AI kite rig template

    // Creates one rig at the spawner's position and rotation and tells its kite who made it.
    void Re_instantiate_Kite();
    // The simulated room's replacement: only while the room's controller exists, one rig at
    // its AI position 0 or 1 (drawn, and stored as its AI_Spawn_ID), then the room's arrow
    // towards it.
    void Re_instantiate_Kite_Offline_Room();

    void Start() override;

private:
    void MakeRig(Vector3 position, Quaternion rotation);
};
