/*
 * Keeps the player registered with the tournament service and holds its latest answers for the
 * screens. Update watches the login session and starts a registration when the user id changes;
 * the answer fills the user record and the stored settings, then triggers a fetch of events and
 * winners. Recorded cut counts arrive through the subscription made in Awake and become a score
 * post, and a successful post fetches the lists again. Reply callbacks look the client up through
 * a Ref and do nothing when it is gone.
 */
#include "social/calling_script.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "common/stored_keys.h"
#include "menus/stored_settings_routines.h"
#include "platform/debug.h"
#include "platform/persistent_instance.h"
#include "platform/saturating_add.h"
#include "platform/scene.h"
#include "platform/social_network.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {
using S = StoredSettings;
}

void CallingScript::ResetStatics() { Instance = nullptr; }

void CallingScript::Awake() {
    // A second client that fails to claim the instance leaves before subscribing, so one recorded
    // game is not reported twice.
    if (!ClaimPersistentInstance(Instance, this)) return;
    Ref<CallingScript> self = this;
    cutsSubscription_ = StoredSettingsRoutines::GameCutsRecorded().Subscribe([self](int cuts) {
        if (CallingScript* client = self.Get()) client->OnGameCuts(cuts);
    });
}

void CallingScript::OnDestroy() {
    // A duplicate never subscribed and must not clear the live client's Instance, so only the
    // claimed one cleans up.
    if (Instance.Get() != this) return;
    StoredSettingsRoutines::GameCutsRecorded().Unsubscribe(cutsSubscription_);
    Instance = nullptr;
}

// Chosen: the player is registered as soon as a session exists and becomes a guest again
// when it ends, so "User_Name" always tells which of the two the player is.
void CallingScript::Update() {
    if (SceneManager::ActiveSceneName() != sceneSeen_) {
        sceneSeen_ = SceneManager::ActiveSceneName();
        sceneStartTime_ = Time::time;
    }
    SocialNetwork* network = SocialNetwork::Installed();
    const bool session = network && network->IsLoggedIn() && !network->UserId().empty();
    if (!session) {
        // Forgetting the id makes the same account register again when it logs back in.
        registeringFor_.clear();
        userId.clear();
        // This branch runs on every frame without a session, so the name is written only when it
        // differs.
        if (S::ReadString(Keys::User_Name) != kGuestName) S::WriteString(Keys::User_Name, kGuestName);
        return;
    }
    if (registeringFor_ != network->UserId()) Register();
}

void CallingScript::ButtonCalling(int value) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network || !network->IsLoggedIn()) return;
    if (value == kRegister) return Register();
    if (value != kEvents && value != kEventsAndWinners) return;
    // These are separate requests: each answer invokes onRefreshed on its own, so a listener can
    // see new events beside old winners.
    Fetch(*network, eventDataLink, &CallingScript::evnt, "Tournament events: ");
    if (value == kEventsAndWinners) Fetch(*network, winnerLink, &CallingScript::winner, "Tournament winners: ");
}

template <class Record>
void CallingScript::Fetch(SocialNetwork& network, const std::string& link, Record CallingScript::*record,
                          const char* what) {
    Ref<CallingScript> self = this;
    network.API(link, [self, record, what](const GraphResult& result) {
        CallingScript* client = self.Get();
        if (!client) return;
        // A failed request keeps the previous record and raises no event.
        if (!result.error.empty()) return Debug::LogWarning(what + result.error);
        client->*record = Record::FromJson(result.rawResult);
        client->onRefreshed.Invoke();
    });
}

void CallingScript::Register() {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    // Set before the post, so Update finds the id handled and does not post again each frame while
    // the answer is pending.
    registeringFor_ = network->UserId();
    Ref<CallingScript> self = this;
    network->Post(signUpLink, "{}", [self](const GraphResult& result) {
        CallingScript* client = self.Get();
        if (!client) return;
        if (!result.error.empty()) {
            client->registeringFor_.clear();  // asked again next frame the session holds
            return Debug::LogWarning("Tournament sign-up: " + result.error);
        }
        client->user = UserDataFinal::FromJson(result.rawResult);
        const UserData& data = client->user.user_data;
        if (data.user_id.empty()) return Debug::LogWarning("Tournament sign-up: no user id in the answer");
        client->userId = data.user_id;
        S::WriteString(Keys::User_Name, data.user_name.empty() ? data.user_fname : data.user_name);
        S::WriteString(Keys::USER_ID_GET, data.user_id);
        // With exceptions turned off, malformed text gives a discarded value that is not an
        // object, so the reward becomes 0.
        const nlohmann::json body = nlohmann::json::parse(result.rawResult, nullptr, false);
        const int reward = body.is_object() ? body.value("login_reward", 0) : 0;
        // The answer only decides whether coins are given: a login_reward of 1 or of 50 adds the
        // same 500.
        if (reward > 0) S::WriteInt(Keys::TOTAL_COIN, SaturatingAdd(S::ReadInt(Keys::TOTAL_COIN), kLoginRewardCoins));
        // The account has had its reward, here or on another device.
        S::WriteInt(Keys::OneTimeLogin_Reward, 1);
        Debug::Log("Tournament user registered");
        client->ButtonCalling(kEventsAndWinners);
    });
}

// Online matches are scored by the server's own arbiter, so only offline ones are sent.
void CallingScript::OnGameCuts(int cuts) {
    if (S::ReadInt(Keys::ONLINE_MODE) == 1) return;
    // The room setting is tested first, so a joined offline room counts as "offline_room" even
    // while MODE_SELECT is 2.
    const char* mode = S::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1 ? "offline_room"
                       : S::ReadInt(Keys::MODE_SELECT) == 2    ? "level"
                                                               : "classic";
    SendScore(mode, cuts, int(std::ceil(Time::time - sceneStartTime_)));
}

void CallingScript::SendScore(const std::string& mode, int cuts, int seconds) {
    SocialNetwork* network = SocialNetwork::Installed();
    // OnGameCuts rounds the time up, so 12.2 seconds is sent as 13, while exactly 0 stays 0 and is
    // dropped here.
    if (!network || !network->IsLoggedIn() || seconds < 1) return;
    const nlohmann::json body{{"mode", mode}, {"cuts", cuts}, {"seconds", seconds}};
    Ref<CallingScript> self = this;
    network->Post(SendDataLink, body.dump(), [self](const GraphResult& result) {
        if (!result.error.empty()) return Debug::LogWarning("Tournament score: " + result.error);
        if (CallingScript* client = self.Get()) client->ButtonCalling(kEventsAndWinners);
    });
}
