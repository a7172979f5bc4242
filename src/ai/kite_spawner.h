#pragma once
// Keeps one AI kite alive at its place: creates a rig from the template when it starts
// and a fresh one whenever the kite it made asks for its replacement.

#include <string>

#include "platform/behaviour.h"

class Kite_Spawner : public Behaviour {
public:
    std::string Kite_Prefeb;  // name of the AI kite rig template

    // Creates one rig at the spawner's position and rotation and tells its kite who made it.
    // The simulated room's own replacement comes with the room's controller.
    void Re_instantiate_Kite();

    void Start() override;
};
