/*
 * Creates the controllers that outlive a scene, each on an object of its own and only while its
 * static instance pointer is null, so a later scene calling it again adds no second copy.
 */
#include "content/scenes/persistent_objects.h"

#include "ads/fb_ads.h"
#include "ads/google_mobile_ads_demo_script.h"
#include "ads/startapp_ads_manager.h"
#include "content/sound/play_area_sound.h"
#include "multiplayer/room_event_hook.h"
#include "platform/object.h"
#include "social/calling_script.h"
#include "social/get_fb_profile.h"

void EnsurePersistentObjects() {
    EnsureSoundObject();
    // Each controller registers itself and survives scene loads from its Awake.
    if (!FBAds::instance) GameObject::Create("FBAds")->AddComponent<FBAds>();
    // The guard reads the static pointer and does not search by object name, so the name given to
    // Create plays no part in it.
    if (!GoogleMobileAdsDemoScript::instance)
        GameObject::Create("GoogleMobileAdsDemoScript")->AddComponent<GoogleMobileAdsDemoScript>();
    if (!StartAPP_AdsManager::instance) GameObject::Create("StartAPP_AdsManager")->AddComponent<StartAPP_AdsManager>();
    if (!RoomEventHook::instance) GameObject::Create("RoomEventHook")->AddComponent<RoomEventHook>();
    if (!Get_FB_Profile::Instance) GameObject::Create("Get_FB_Profile")->AddComponent<Get_FB_Profile>();
    if (!CallingScript::Instance) GameObject::Create("CallingScript")->AddComponent<CallingScript>();
}
