#include "decor/image_open_close.h"

#include <cmath>

#include "platform/time.h"
#include "platform/ui_graphic.h"

namespace {
// Rises from 0 to `length` and falls back, over and over.
float PingPong(float t, float length) {
    float cycle = std::fmod(t, 2 * length);
    if (cycle < 0) cycle += 2 * length;
    return length - std::fabs(cycle - length);
}
}  // namespace

void Image_Open_Close::Update() {
    float alpha = PingPong(Time::time, 1.f);
    if (RAW_IMG) {
        // Chosen: a plain Image blinks too when the object has no raw picture.
        Graphic* picture = GetComponent<RawImage>();
        if (!picture) picture = GetComponent<Image>();
        if (picture) picture->color = {1, 1, 1, alpha};
    } else if (TXT) {
        if (auto* text = GetComponent<Text>()) text->color = {1, 0, 0, alpha};
    }
}
