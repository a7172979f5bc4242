/*
 * Height is computed afresh from the clock each step rather than accumulated, and the starting y
 * is not used.
 */
#include "decor/moving_bird.h"

#include <cmath>

#include "platform/time.h"

void MovingBird::Start() { tempPosition = transform().position(); }

void MovingBird::FixedUpdate() {
    float y = amplitude * float(std::sin(Time::realtimeSinceStartup * double(verticalSpeed)));
    transform().SetPosition({tempPosition.x, y, tempPosition.z});
}
