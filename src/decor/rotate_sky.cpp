/*
 * Start may replace the global skybox with a random entry, and Update writes an angle computed
 * from game time into whichever skybox is current.
 */
#include "decor/rotate_sky.h"

#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/time.h"

void RotateSky::Start() {
    if (All_skybox.empty()) return;  // keep the scene's own sky
    RenderSettings::skybox = All_skybox[size_t(Random::Range(0, int(All_skybox.size())))];
}

void RotateSky::Update() {
    if (!RenderSettings::skybox) return;
    RenderSettings::skybox->SetFloat(kRotationProperty, Time::time * RotateSpeed);
}
