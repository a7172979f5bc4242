#include "social/get_fb_profile.h"

#include "platform/debug.h"
#include "platform/persistent_instance.h"
#include "platform/social_network.h"
#include "social/profile_picture.h"

namespace {
constexpr const char* kOwnPictureQuery = "/me?fields=picture.width(200).height(200)";
}

void Get_FB_Profile::ResetStatics() { Instance = nullptr; }

void Get_FB_Profile::Awake() { ClaimPersistentInstance(Instance, this); }

void Get_FB_Profile::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void Get_FB_Profile::Update() {
    if (SocialNetwork* network = SocialNetwork::Installed()) network->Poll();
}

void Get_FB_Profile::getMyProfilePicture(const std::string&) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    Ref<Get_FB_Profile> self = this;
    network->API(kOwnPictureQuery, [self](const GraphResult& result) {
        if (!result.error.empty()) {
            Debug::Log("Error retreiving image: " + result.error);
            return;
        }
        std::string why;
        const std::string url = ProfilePicture::UrlOf(result.rawResult, why);
        if (url.empty()) {
            Debug::LogWarning("Profile picture: " + why);
            return;
        }
        Get_FB_Profile* holder = self.Get();
        if (!holder) return;
        holder->avatarMyUrl = url;
        SocialNetwork* network = SocialNetwork::Installed();
        if (!network) return;
        network->DownloadPicture(holder->avatarMyUrl, [self](const GraphResult& picture) {
            Get_FB_Profile* h = self.Get();
            if (!h) return;
            if (!picture.error.empty()) {
                Debug::Log("Error retreiving image: " + picture.error);
                return;
            }
            if (SpriteRef sprite = ProfilePicture::FromImage(picture.texture, "avatarMy")) h->avatarMy = sprite;
        });
    });
}

void Get_FB_Profile::loadImageFBID(const std::string& userID) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    network->SetCurrentOpponent(userID);
    opponentAsked_ = userID;
    AskOpponentPicture(userID, kRetries);
}

void Get_FB_Profile::AskOpponentPicture(const std::string& userID, int triesLeft) {
    SocialNetwork* network = SocialNetwork::Installed();
    if (!network) return;
    Ref<Get_FB_Profile> self = this;
    network->API("/" + userID + "/picture?type=square&height=92&width=92", [self, userID, triesLeft](const GraphResult& r) {
        Get_FB_Profile* h = self.Get();
        if (!h || h->opponentAsked_ != userID) return;
        if (!r.texture.empty()) {
            h->Opponent_FB_avtar = ProfilePicture::FromImage(r.texture, "Opponent_FB_avtar");
            return;
        }
        if (r.error.empty() || triesLeft <= 1) {
            if (!r.error.empty()) Debug::Log("Opponent picture: " + r.error);
            return;
        }
        h->Invoke([self, userID, triesLeft] {
            if (Get_FB_Profile* again = self.Get()) again->AskOpponentPicture(userID, triesLeft - 1);
        }, kRetrySeconds);
    });
}
