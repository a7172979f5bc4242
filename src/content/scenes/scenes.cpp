/*
 * Hands registration over to each scene module's own function, one call after another, so a new
 * module needs its header and its call added here.
 */
#include "content/scenes/scenes.h"

#include "content/scenes/flight_test_scene.h"
#include "content/scenes/home_scene.h"
#include "content/scenes/loading_scene.h"
#include "content/scenes/offline_room_scene.h"
#include "content/scenes/online_match_scene.h"
#include "content/scenes/play_area_scene.h"

void RegisterAllScenes() {
    RegisterFlightTestScene();
    RegisterPlayAreaScenes();
    RegisterOfflineRoomScene();
    RegisterLoadingScene();
    RegisterHomeScene();
    RegisterOnlineMatchScene();
}
