#pragma once
// One entry of the waiting room: a member's name, avatar, flag and ready mark. The local
// player's entry marks itself ready once a second member is present.

#include <array>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/network_service.h"
#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class PlayerListCustom : public Behaviour {
public:
    enum class Mode { online = 0, offline = 1 };
    static constexpr float kFirstCheckSeconds = 0.1f;
    static constexpr float kCheckSeconds = 1.f;
    static constexpr float kPictureCheckSeconds = 0.1f;

    Ref<Text> PlayerNameText;
    Ref<Image> Selected_Avtar_Player;
    std::vector<SpriteRef> All_Avtar_Image;  // avatar n at index n-1
    Ref<Image> PlayerColorImage;
    std::array<SpriteRef, 2> Ind_PAK_SPR;  // 0 India, 1 Pakistan
    Ref<Button> PlayerReadyButton;
    std::array<SpriteRef, 2> ReadyImage;
    Ref<GameObject> readyTxt;
    int ownerId = 0;
    NetPlayer player;
    bool isPlayerReady = false, isClickReady = false;
    Mode mode = Mode::online;

    // A real member: avatar and country from 1; an unknown one shows the first picture.
    void Initialize(int playerId, const std::string& playerName, int avtar, int country, NetPlayer p,
                    const std::string& fb_id);
    // A simulated entry: avatar and country from 0.
    void Initialize_2(const std::string& playerName, int avtar, int country, int entry);
    // Shows avatar `avtar` and the flag of `country` (both from 1; unknown ones fall back).
    void ShowLooks(int avtar, int country);
    void SetPlayerReady(bool playerReady);
    // The ready action: sets the player ready (never toggles it) and publishes it.
    void playerIsReady();
    // Back to not ready, published (the opponent left).
    void ResetReady();
    void checkCurrentPlayerInRoom();

    void Start() override;
    void Update() override;

    // `list[number - 1]`, or the first entry when `number` is outside 1..size (null when empty).
    static SpriteRef PictureFor(const std::vector<SpriteRef>& list, int number);

private:
    bool IsLocal() const;
    void ShowOpponentPicture();
};
