/*
 * Turns room membership callbacks into stored flags that other code can read later, and keeps a
 * copy of the last leaver in a static. An arrival writes one flag. A departure branches on the
 * active scene: the match scene gets the leaver's details stored and the room closed, the home
 * scene gets one flag, and other scenes get only the copy. Joining a room clears that copy.
 */
#include "multiplayer/room_event_hook.h"

#include "common/scene_names.h"
#include "common/stored_keys.h"
#include "multiplayer/score_extensions.h"
#include "platform/debug.h"
#include "platform/persistent_instance.h"
#include "platform/scene.h"
#include "platform/stored_settings.h"

using S = StoredSettings;

void RoomEventHook::Awake() { ClaimPersistentInstance(instance, this); }

void RoomEventHook::OnDestroy() {
    // Only the registered object clears the pointer, so the end of a second hook leaves the first
    // one reachable.
    if (instance.Get() == this) instance = nullptr;
}

void RoomEventHook::OnPlayerEnteredRoom(const NetMember& member) {
    Debug::Log("New player : " + member.nickName);
    S::WriteInt(Keys::Connnected, 1);
}

void RoomEventHook::OnPlayerLeftRoom(const NetMember& member) {
    Debug::Log("lEFT PLAYER : " + member.nickName);
    // Copied before the scene checks, so a departure is remembered whichever scene is showing.
    lastLeft = member;
    const std::string& scene = SceneManager::ActiveSceneName();
    if (scene == SceneNames::PlayArea_IND_Online) StoreLeaver(member);
    if (scene == SceneNames::HomeScreen) S::WriteInt(Keys::ChangeMasterPosition, 1);
}

void RoomEventHook::StoreLeaver(const NetMember& member) {
    // Chosen: a property the leaver no longer carries is stored as 0, so the result
    // screens show nothing rather than a value from an earlier match.
    const NetProperties& left = member.customProperties;
    S::WriteInt(Keys::LeavingOtherPlayer, 1);
    S::WriteString(Keys::LeavePlayerName, member.nickName);
    S::WriteInt(Keys::LeavingPlayerCountry, ScoreExtensions::IntOf(left, PlayerProps::Country));
    S::WriteInt(Keys::LeavingPlayerScore, ScoreExtensions::IntOf(left, PlayerProps::score));
    S::WriteInt(Keys::LeavingPlayerAvtar, ScoreExtensions::IntOf(left, PlayerProps::Avtar));
    Network::SetRoomFlags(false, false);
}

void RoomEventHook::OnJoinedRoom() { lastLeft.reset(); }
