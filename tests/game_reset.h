/*
 * Gathers the static resets of the engine, the settings store and the game's classes into one
 * call, which LevelTest makes both before and after a test. Nothing registers itself here: static
 * state added to another class carries over between tests until its own reset joins the list.
 * AdMediation is not in the list, so LevelTest resets it separately, and a fixture that uses it
 * without LevelTest has to do the same.
 */
#pragma once
// Puts the engine, the stored settings and every shared game value back to their start,
// so no test leaks state into the next.

#include "ads/fb_ads.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/startapp_ads_manager.h"
#include "ai/ai_flying_kite.h"
#include "ai/offline_room_manager.h"
#include "flight/flying_kite.h"
#include "flight/player_camera.h"
#include "level/playarea.h"
#include "menus/sound_manager.h"
#include "multiplayer/countdown_timer.h"
#include "multiplayer/player_spawner.h"
#include "multiplayer/delegate_handler.h"
#include "multiplayer/photon_manager.h"
#include "multiplayer/room_event_hook.h"
#include "multiplayer/share_room_code.h"
#include "platform/engine.h"
#include "platform/stored_settings.h"

inline void ResetGameWorld() {
    Engine::ResetForTests();
    StoredSettings::ResetForTests();
    FlyingKite::ResetStatics();
    Player_Camera::ResetStatics();
    Playarea::ResetStatics();
    Sound_Manager::ResetStatics();
    AI_FlyingKite::ResetStatics();
    Offline_Room_Manager::ResetStatics();
    FBAds::ResetStatics();
    GoogleMobileAdsDemoScript::ResetStatics();
    StartAPP_AdsManager::ResetStatics();
    RoomEventHook::ResetStatics();
    CountdownTimer::ResetStatics();
    Player_Spawner::ResetStatics();
    PhotonManager::ResetStatics();
    DelegateHandler::ResetStatics();
    Share_Room_Code::ResetStatics();
}
