#pragma once
// The persistent holder of profile pictures: the player's own (for the waiting room and
// the score boards) and the current opponent's, fetched by social user id. It also hands
// the social network's finished answers to the game once a frame.

#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class Get_FB_Profile : public Behaviour {
public:
    // Chosen: the opponent may not have named this player as its opponent yet when the
    // picture is asked for, so a refused fetch is asked again, every half second, ten times.
    static constexpr float kRetrySeconds = 0.5f;
    static constexpr int kRetries = 10;

    static inline Ref<Get_FB_Profile> Instance;  // the one persistent holder, null before it starts
    static void ResetStatics();
    // The held pictures, null when there is no holder or no picture (for the score boards).
    static SpriteRef OwnPicture();
    static SpriteRef OpponentPicture();

    SpriteRef avatarMy;           // the player's profile picture, null until fetched
    std::string avatarMyUrl;
    SpriteRef Opponent_FB_avtar;  // the current opponent's picture, null when none

    // Fetches the player's own picture into avatarMy (the id is not used).
    void getMyProfilePicture(const std::string& userID);
    // Fetches the picture of `userID` into Opponent_FB_avtar, naming that player the opponent.
    void loadImageFBID(const std::string& userID);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AskOpponentPicture(const std::string& userID, int triesLeft);
    std::string opponentAsked_;  // the last id asked for: a late answer for another is dropped
};
