#include "menus/loading_script.h"

#include "ads/startapp_ads_manager.h"
#include "common/play_modes.h"
#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "menus/sound_manager.h"
#include "platform/network.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

using S = StoredSettings;

// A background load whose scene waits until the progress sequence releases it.
std::shared_ptr<AsyncOperation> LoadHeld(const std::string& scene) {
    std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(scene);
    if (operation) operation->allowSceneActivation = false;
    return operation;
}

}  // namespace

void Loading_Script::Start() {
    // 1. A scene left while paused would otherwise keep the clock stopped.
    Time::timeScale = 1.f;
    // 2. No native ad over the loading screen:
    if (StartAPP_AdsManager* ads = StartAPP_AdsManager::instance.Get()) ads->Admob_Hide_Native_ADS();
    // 3. The menu music plays on while music is on:
    if (S::ReadInt(Keys::MUSIC) == 0) {
        if (Sound_Manager* manager = Sound_Manager::Find()) manager->BG_Play();
    }
    // 4. Start loading where the player is going: home, a play scene of the theme, the
    // offline room or the online match:
    if (S::ReadInt(Keys::CHK_HOME) == 1) {
        async = SceneManager::LoadSceneAsync(SceneNames::HomeScreen);
    } else if (S::ReadInt(Keys::ONLINE_MODE) == 0) {
        async = LoadHeld(S::ReadInt(Keys::IND_PAK_MODE_SELECT) == Theme::India ? SceneNames::PlayArea
                                                                      : SceneNames::PlayArea_PAK);
    } else if (S::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1) {
        async = LoadHeld(SceneNames::PlayArea_OfflineRoom);
    } else {
        // The service's synchronised load: the room's other players follow the master.
        // Chosen: only the master asks; the others are already on their way by scene sync.
        if (Network::isMasterClient()) Network::LoadLevel(SceneNames::PlayArea_IND_Online);
        async = nullptr;
    }
    // 5. The way home is taken:
    S::WriteInt(Keys::CHK_HOME, 0);
    // 6. Fill the bar step by step, then let the scene in:
    StartSequence(LoadNewScene());
}

void Loading_Script::Update() {
    if (Image* bar = Fill_Bar.Get()) bar->SetFillAmount(counter / kFullBarSteps);
}

Sequence Loading_Script::LoadNewScene() {
    for (;;) {
        co_await Wait(kStepSeconds);
        counter += 1.f;
        if (counter >= kReleaseSteps) {
            if (S::ReadInt(Keys::ONLINE_MODE) == 0 || S::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1) {
                // A scene that could not be found was logged when its load began; there
                // is nothing to release then.
                if (async) async->allowSceneActivation = true;
                S::WriteInt(Keys::ONLINE_MODE, 0);
            }
            co_return;
        }
    }
}
