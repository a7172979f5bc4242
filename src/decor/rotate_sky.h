#pragma once
// Picks one of the scene's skies at random and turns it slowly with game time.

#include <memory>
#include <vector>

#include "platform/behaviour.h"

class Material;

class RotateSky : public Behaviour {
public:
    static constexpr const char* kRotationProperty = "_Rotation";

    std::vector<std::shared_ptr<Material>> All_skybox;  // the sky materials to choose from
    float RotateSpeed = 1.2f;                           // degrees per second of game time

    void Start() override;
    void Update() override;
};
