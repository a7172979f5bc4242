#pragma once
// Blinks a picture (white) or a text (red) by fading its alpha up and down every
// two seconds of game time.

#include "platform/behaviour.h"

class Image_Open_Close : public Behaviour {
public:
    bool RAW_IMG = true;  // blink the picture on this object
    bool TXT = false;     // otherwise blink the text on this object

    void Update() override;
};
