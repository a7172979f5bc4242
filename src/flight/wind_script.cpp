#include "flight/wind_script.h"

#include <cstdio>

#include "platform/random.h"
#include "platform/ui_graphic.h"

void Wind_Script::Start() {
    ChangeWind();
    if (GameObject* arrow = Wind_Arrow.Get()) {
        float horizontal = Random::Range(0, 2) == 0 ? -1.f : 1.f;
        arrow->transform().SetLocalScale({horizontal, 1, 1});
    }
}

void Wind_Script::ChangeWind() {
    changeSpeed = Random::Range(minChangeSpeed, maxChangeSpeed);
    Invoke([this] { ChangeWind(); }, Random::Range(minChangeTime, maxChangeTime));
}

// Chosen: the label is the Text on the script's own object; without one nothing shows.
void Wind_Script::Update() {
    auto* label = GetComponent<Text>();
    if (!label) return;
    char reading[32];
    std::snprintf(reading, sizeof reading, "%.2f KM/H", double(changeSpeed));
    label->text = reading;
}
