/*
 * Fills one row of the waiting room and, for the local player's row, drives the step to ready. One
 * of the two Initialize methods sets ownerId and the pictures; Start then hides the button and the
 * mark and, in online mode, begins a repeating check of the room. Once two members are present,
 * that check calls playerIsReady, which publishes the ready flag and the country. isClickReady
 * latches there, so the check does nothing more until ResetReady clears it. Initialize must run
 * before Start, because Start uses ownerId to decide whether to reset the local player's
 * properties.
 */
#include "multiplayer/player_list_custom.h"

#include "common/network_names.h"
#include "common/stored_keys.h"
#include "multiplayer/photon_manager.h"
#include "multiplayer/score_extensions.h"
#include "platform/network.h"
#include "platform/stored_settings.h"
#include "platform/ui_refs.h"
#include "social/facebook_manager.h"
#include "social/get_fb_profile.h"

using S = StoredSettings;
using UiRefs::SetShown;
using UiRefs::SetText;

namespace {
void SetSprite(const Ref<Image>& image, SpriteRef sprite) {
    if (Image* i = image.Get()) i->sprite = std::move(sprite);
}
int MemberCount() {
    const NetRoom* room = Network::room();
    return room ? int(room->members.size()) : 0;
}
}  // namespace

SpriteRef PlayerListCustom::PictureFor(const std::vector<SpriteRef>& list, int number) {
    if (list.empty()) return nullptr;
    if (number < 1 || number > int(list.size())) return list.front();
    return list[size_t(number - 1)];
}

// Simulated rows have a negative ownerId and an unset row has 0, so neither counts as local, even
// if the local actor number reads 0.
bool PlayerListCustom::IsLocal() const { return ownerId != 0 && ownerId == Network::localPlayer().actorNumber; }

void PlayerListCustom::Initialize(int playerId, const std::string& playerName, int avtar, int country, NetPlayer p,
                                  const std::string& fb_id) {
    ownerId = playerId;
    player = p;
    if (Text* t = PlayerNameText.Get()) t->text = playerName;
    ShowLooks(avtar, country);
    Get_FB_Profile* profile = Get_FB_Profile::Instance.Get();
    if (!IsLocal()) {
        // "0" is what a member who never published an id reads as.
        const bool social = !fb_id.empty() && fb_id != "0";
        // The profile is shared, so a picture left by an earlier opponent is cleared before the
        // polling below can put it on this row.
        if (profile) profile->Opponent_FB_avtar = nullptr;
        if (social && profile) {
            profile->loadImageFBID(fb_id);
            InvokeRepeating([this] { ShowOpponentPicture(); }, 0.f, kPictureCheckSeconds);
        }
        S::WriteString(Keys::Opponent_Player_Name_Save, playerName);
    } else if (Facebook_Manager::IsLoggedIn() && profile && profile->avatarMy) {
        SetSprite(Selected_Avtar_Player, profile->avatarMy);
    }
}

void PlayerListCustom::ShowOpponentPicture() {
    const Get_FB_Profile* profile = Get_FB_Profile::Instance.Get();
    if (profile && profile->Opponent_FB_avtar) SetSprite(Selected_Avtar_Player, profile->Opponent_FB_avtar);
}

void PlayerListCustom::ShowLooks(int avtar, int country) {
    SetSprite(Selected_Avtar_Player, PictureFor(All_Avtar_Image, avtar));
    SetSprite(PlayerColorImage, PictureFor({Ind_PAK_SPR.begin(), Ind_PAK_SPR.end()}, country));
    if (Button* b = PlayerReadyButton.Get())
        if (Image* face = b->gameObject().GetComponent<Image>())
            face->sprite = PictureFor({ReadyImage.begin(), ReadyImage.end()}, country);
}

void PlayerListCustom::Initialize_2(const std::string& playerName, int avtar, int country, int entry) {
    ownerId = -entry;  // simulated entries have no actor
    if (Text* t = PlayerNameText.Get()) t->text = playerName;
    // Shifts numbers counted from 0 to the ones ShowLooks takes: avtar 0 becomes 1 and picks index
    // 0.
    ShowLooks(avtar + 1, country + 1);
}

void PlayerListCustom::SetPlayerReady(bool playerReady) { SetShown(readyTxt, playerReady); }

void PlayerListCustom::Start() {
    SetShown(PlayerReadyButton, false);
    SetShown(readyTxt, false);
    if (mode != Mode::online) return;
    if (IsLocal()) {
        const NetPlayer me = Network::localPlayer();
        // Overwrites whatever an earlier match left in the local player's published properties.
        Network::SetPlayerProperties(me, {{PlayerProps::IsPlayerReady, isPlayerReady}, {PlayerProps::PlayerLives, 3}});
        ScoreExtensions::SetScore(me, 0);
        if (Button* b = PlayerReadyButton.Get()) {
            Ref<PlayerListCustom> self = this;
            b->onClick.Subscribe([self] {
                if (PlayerListCustom* e = self.Get()) e->playerIsReady();
            });
        }
    }
    InvokeRepeating([this] { checkCurrentPlayerInRoom(); }, kFirstCheckSeconds, kCheckSeconds);
}

void PlayerListCustom::Update() {
    // Start hides the mark in both modes; offline rows run no room check, so the mark is turned on
    // here.
    if (mode == Mode::offline) SetShown(readyTxt, true);
}

void PlayerListCustom::checkCurrentPlayerInRoom() {
    if (isClickReady) return;
    PhotonManager* lobby = PhotonManager::Instance.Get();
    const int members = MemberCount();
    if (members == 1 && lobby) SetShown(lobby->StartGameButton, false);
    if (members < 2 || !IsLocal()) {
        SetShown(PlayerReadyButton, false);
        return;
    }
    SetShown(PlayerReadyButton, true);
    // Hides the button again within the same call, so getting ready does not depend on a click.
    playerIsReady();
    // The master does not start its countdown here; playerIsReady hands it to
    // LocalPlayerPropertiesUpdated instead.
    if (!Network::isMasterClient() && lobby) lobby->StartCountdown();
}

void PlayerListCustom::playerIsReady() {
    SetShown(PlayerReadyButton, false);
    isClickReady = true;
    // Set, not toggled: a second ready action must never publish "not ready".
    isPlayerReady = true;
    SetPlayerReady(isPlayerReady);
    SetShown(readyTxt, true);
    Network::SetPlayerProperties(Network::localPlayer(), {{PlayerProps::IsPlayerReady, isPlayerReady}});
    ScoreExtensions::SetCounty(Network::localPlayer(), PhotonManager::StoredCountry());
    if (Network::isMasterClient())
        if (PhotonManager* lobby = PhotonManager::Instance.Get()) lobby->LocalPlayerPropertiesUpdated();
}

void PlayerListCustom::ResetReady() {
    SetShown(readyTxt, false);
    isClickReady = false;
    isPlayerReady = false;
    Network::SetPlayerProperties(Network::localPlayer(), {{PlayerProps::IsPlayerReady, isPlayerReady}});
}
