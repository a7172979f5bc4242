/*
 * Gathers the separate scene registrations into one call, sparing callers each scene's own header.
 */
#include "content/scenes.h"

#include "content/flight_test_scene.h"
#include "content/home_scene.h"
#include "content/loading_scene.h"
#include "content/play_area_scene.h"

void RegisterAllScenes() {
    RegisterFlightTestScene();
    RegisterPlayAreaScenes();
    RegisterLoadingScene();
    RegisterHomeScene();
}
