#pragma once
// Shows the flag of the chosen theme when it starts: India for theme 1, Pakistan otherwise.

#include <array>

#include "platform/behaviour.h"
#include "platform/object.h"

class Selected_Country_Flag : public Behaviour {
public:
    std::array<Ref<GameObject>, 2> Ind_Pak_Flag;  // 0 the India flag, 1 the Pakistan flag

    void Start() override;
};
