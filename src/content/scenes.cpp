#include "content/scenes.h"

#include "content/flight_test_scene.h"
#include "content/play_area_scene.h"

void RegisterAllScenes() {
    RegisterFlightTestScene();
    RegisterPlayAreaScenes();
}
