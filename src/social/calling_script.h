#pragma once
// The tournament client: registers the signed-in player with the tournament service, keeps
// the service's latest events, winner lists and user record, and reports the cut counts of
// finished offline matches. It lives for the whole run. Its requests go through the social
// network's session, so every one carries the account's token.

#include <string>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/object.h"
#include "social/tournament_records.h"

class SocialNetwork;

class CallingScript : public Behaviour {
public:
    // ButtonCalling's values. Chosen: 1 registers, 2 fetches the events, 3 the events and
    // the winner lists (what the ranking screens ask for).
    static constexpr int kRegister = 1, kEvents = 2, kEventsAndWinners = 3;
    static constexpr int kLoginRewardCoins = 500;
    static constexpr const char* kGuestName = "GUEST";

    static inline Ref<CallingScript> Instance;  // the live client, null before it wakes
    static void ResetStatics();

    std::string userId;  // the registered tournament user id, "" before registration
    std::string signUpLink = "/tournament/signup";
    std::string eventDataLink = "/tournament/events";
    std::string winnerLink = "/tournament/winners";
    std::string SendDataLink = "/tournament/score";
    UserDataFinal user;
    EventDataTest evnt;
    GetWinnerTest winner;
    int tc = 0;  // not used

    Event<> onRefreshed;  // the events or the winner lists changed

    // Asks the service for what `value` names; the answer replaces the records later.
    void ButtonCalling(int value);
    // Reports a finished offline match: `cuts` over `seconds` of play in `mode`
    // ("classic", "level", "offline_room").
    void SendScore(const std::string& mode, int cuts, int seconds);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Register();
    // Asks `link` and keeps its answer in `record`.
    template <class Record>
    void Fetch(SocialNetwork& network, const std::string& link, Record CallingScript::*record, const char* what);
    void OnGameCuts(int cuts);
    SubscriptionId cutsSubscription_ = 0;
    std::string sceneSeen_;
    float sceneStartTime_ = 0.f;  // game seconds when the active scene began
    std::string registeringFor_;  // the session's user id a registration is asked for
};
