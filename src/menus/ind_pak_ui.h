#pragma once
// An interface element dressed for the chosen theme each time it is enabled: a
// picture, a sprite or a text colour. The home screen disables and enables these
// after a theme change, so they read the theme again.

#include <vector>

#include "common/play_modes.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/ui_graphic.h"

// What a theme sprite needs of the touch joystick's sprite animator, when the element
// carries one: its resting look, so that pressing the stick keeps the theme's sprite.
class JoystickSpriteAnimator {
public:
    virtual ~JoystickSpriteAnimator() = default;
    // The sprites shown while the stick rests, untouched and pressed.
    virtual void SetNeutralSprites(SpriteRef neutral, SpriteRef neutralPressed) = 0;
    // The tint while the stick rests.
    virtual void SetNeutralColor(Color color) = 0;
};

class IND_PAK_UI : public Behaviour {
public:

    bool M_RawImage = false;  // the element is a picture (RawImage)
    bool M_Image = false;     // the element is a sprite image (Image)
    bool M_TEXT = false;      // the element is a text
    // 0 theme 1, 1 theme 2; a third picture, where present, marks a selected settings page.
    std::vector<SpriteRef> All_Img;
    std::vector<SpriteRef> All_Sprite;  // 0 theme 1, 1 theme 2
    Color Color_For_IND{1, 1, 1, 1};
    Color Color_For_PAK{1, 1, 1, 1};

    void OnEnable() override;
};
