/*
 * Adds a relative step each frame; with both flags off the picture stays still.
 */
#include "decor/rotate_image.h"

void Rotate_Image::Update() {
    if (Left) {
        transform().Rotate({0, 0, speed});
    } else if (Right) {
        transform().Rotate({0, 0, -speed});
    }
}
