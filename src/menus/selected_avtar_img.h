#pragma once
// An avatar picture: on start the chosen avatar; with Random_Change, while enabled, a
// shuffle through every avatar four times a second (shown while an opponent is sought).
// Sits on an element with a RawImage (or an Image).

#include <vector>

#include "platform/behaviour.h"
#include "platform/sequence.h"
#include "platform/ui_graphic.h"

class Selected_Avtar_IMG : public Behaviour {
public:
    static constexpr float kShuffleStepSeconds = 0.25f;

    std::vector<SpriteRef> All_Avtar_Image;  // avatar n at index n-1
    bool Random_Change = false;              // shuffle while enabled
    int TEMP_ID = 0;                         // index of the next picture of the shuffle

    void Start() override;
    void OnEnable() override;

private:
    Sequence Shuffle();
    void Show(const SpriteRef& picture);
};
