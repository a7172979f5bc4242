#pragma once
// The picture of a kite prize: on start it shows the current theme's kite for the
// level being played. Sits on an element with a RawImage (or an Image).

#include <vector>

#include "platform/behaviour.h"
#include "platform/ui_graphic.h"

class NEW_Reward_Kite_Reel : public Behaviour {
public:
    // Kite pictures per theme, kite n at index n-1.
    std::vector<SpriteRef> Kite_Texture_Img_India, Kite_Texture_Img_Pakistan;

    void Start() override;
};
