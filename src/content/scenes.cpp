#include "content/scenes.h"

#include "content/flight_test_scene.h"

void RegisterAllScenes() { RegisterFlightTestScene(); }
