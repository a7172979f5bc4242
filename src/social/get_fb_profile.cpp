/*
 * Holds the two profile pictures for other code to read and calls the network's Poll once a frame.
 * An opponent fetch starts in loadImageFBID, which records the id, and continues in
 * AskOpponentPicture, which calls itself again through Invoke after an error. The static getters
 * go through Instance and give null without a holder.
 */
#include "social/get_fb_profile.h"

#include "platform/debug.h"
#include "platform/persistent_instance.h"
#include "platform/social_network.h"
#include "social/profile_picture.h"

void Get_FB_Profile::ResetStatics() { Instance = nullptr; }

void Get_FB_Profile::Awake() { ClaimPersistentInstance(Instance, this); }

void Get_FB_Profile::OnDestroy() {
    // Only the registered holder clears Instance; the end of any other copy leaves it pointing at
    // the holder.
    if (Instance.Get() == this) Instance = nullptr;
}

void Get_FB_Profile::Update() {
    if (SocialNetwork* network = SocialNetwork::Installed()) network->Poll();
}

void Get_FB_Profile::getMyProfilePicture(const std::string&) {
    Ref<Get_FB_Profile> self = this;
    ProfilePicture::FetchOwn(
        [self](const std::string& url) {
            if (Get_FB_Profile* h = self.Get()) h->avatarMyUrl = url;
        },
        [self](const SocialImage& image) {
            Get_FB_Profile* h = self.Get();
            if (!h) return;
            // An image that gives no sprite leaves the earlier avatarMy in place.
            if (SpriteRef sprite = ProfilePicture::FromImage(image, "avatarMy")) h->avatarMy = sprite;
        });
}

void Get_FB_Profile::loadImageFBID(const std::string& userID) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    network->SetCurrentOpponent(userID);
    // Must be set before the request, because the callback compares its own id with this one.
    opponentAsked_ = userID;
    AskOpponentPicture(userID, kRetries);
}

void Get_FB_Profile::AskOpponentPicture(const std::string& userID, int triesLeft) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    Ref<Get_FB_Profile> self = this;
    network->API("/" + userID + "/picture?type=square&height=92&width=92", [self, userID, triesLeft](const GraphResult& r) {
        Get_FB_Profile* h = self.Get();
        // A newer id also ends the older id's retries here, since nothing further is scheduled.
        if (!h || h->opponentAsked_ != userID) return;
        if (!r.texture.empty()) {
            h->Opponent_FB_avtar = ProfilePicture::FromImage(r.texture, "Opponent_FB_avtar");
            return;
        }
        // Only an error is retried; an answer with neither picture nor error ends the fetch.
        // Starting at 10, errors count down to 1, which makes ten requests with nine half-second
        // waits between them.
        if (r.error.empty() || triesLeft <= 1) {
            if (!r.error.empty()) Debug::Log("Opponent picture: " + r.error);
            return;
        }
        h->Invoke([self, userID, triesLeft] {
            if (Get_FB_Profile* again = self.Get()) again->AskOpponentPicture(userID, triesLeft - 1);
        }, kRetrySeconds);
    });
}

SpriteRef Get_FB_Profile::OwnPicture() {
    const Get_FB_Profile* profile = Instance.Get();
    return profile ? profile->avatarMy : nullptr;
}

SpriteRef Get_FB_Profile::OpponentPicture() {
    const Get_FB_Profile* profile = Instance.Get();
    return profile ? profile->Opponent_FB_avtar : nullptr;
}
