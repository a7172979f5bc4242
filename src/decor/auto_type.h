#pragma once
// Types the text of its object out one letter at a time each time it is shown, then
// shows the button that leads on.

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"

class AutoType : public Behaviour {
public:
    float letterPause = 0.03f;  // times the frame time: game seconds after each letter
    Ref<GameObject> NextBT;     // optional: hidden while typing, shown after the last letter
    std::string message;        // the full text, taken from the text the first time

    void OnEnable() override;

private:
    Sequence TypeText();
    bool messageTaken_ = false;
};
