/*
 * Each frame corrects the heading or height first, then moves the object along its local z.
 */
#include "decor/bird_fly.h"

#include "platform/random.h"
#include "platform/time.h"

void BirdFly::Update() {
    Vector3 position = transform().position();
    // The turn sets an absolute heading, so repeating it on every frame spent inside the band
    // changes nothing.
    if (!Tukkal) {
        if (position.x > kTurnInnerX && position.x < kTurnOuterX) {
            transform().SetEulerAngles({0, -90, 0});
        } else if (position.x > -kTurnOuterX && position.x < -kTurnInnerX) {
            transform().SetEulerAngles({0, 90, 0});
        }
    } else if (position.y > kTukkalTopY && position.x < kTurnOuterX) {
        // The + 1 is there because the integer range excludes its upper bound.
        position.y = float(Random::Range(kTukkalRestartLowY, kTukkalRestartHighY + 1));
        transform().SetPosition(position);
    }
    transform().Translate({0, 0, speed * Time::deltaTime});
}
