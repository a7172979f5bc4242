/*
 * Fills score entries, shows emoji pictures on them for a limited time, and passes chosen emojis
 * on. The two chat calls filter by whether the player passed in is the local one; they do not look
 * at the entry's own player. A choice travels the other way, from an entry button or the picker to
 * the match controller, or from the picker to the simulated room when the offline flag is 1.
 */
#include "multiplayer/score_manager.h"

#include <string>

#include "ai/offline_room_manager.h"
#include "common/stored_keys.h"
#include "multiplayer/player_spawner.h"
#include "platform/network.h"
#include "platform/stored_settings.h"
#include "platform/utf8.h"

namespace {
const Color kLocalEntryColour{0, 1, 0, 1};
const Color kOtherEntryColour{1, 1, 1, 1};
}  // namespace

std::string ScoreManager::ShownName(const std::string& nickName) {
    // Counts code points, not bytes, so a name in a multi-byte script is not cut inside a
    // character. A name of 10 stays whole; one of 12 becomes its first 10 and a ".".
    if (Utf8::CodePointCount(nickName) <= size_t(kNameShownCharacters)) return nickName;
    return Utf8::Truncate(nickName, size_t(kNameShownCharacters)) + ".";
}

void ScoreManager::Initalize(NetPlayer who, int flagS, int scoreS) {
    player = who;
    myScore = scoreS;
    const NetMember* member = Network::Member(who);
    // A player who is no longer a member gets an empty name, so a score of 30 then reads " : 30".
    const std::string name = ShownName(member ? member->nickName : "");
    if (Text* text = Scoretext.Get()) {
        text->text = name + " : " + std::to_string(scoreS);
        text->color = who == Network::localPlayer() ? kLocalEntryColour : kOtherEntryColour;
    }
    Image* picture = flag.Get();
    if (!picture) return;
    // Countries count from 1, pictures from 0. Another value, such as the 0 of a missing property,
    // leaves the sprite as it was.
    if (flagS == 1 && flagImages.size() > 0) picture->sprite = flagImages[0];
    if (flagS == 2 && flagImages.size() > 1) picture->sprite = flagImages[1];
}

void ScoreManager::Chat_Show_Emoji(NetPlayer who, int emoji_val) {
    if (who == Network::localPlayer()) ShowEmoji(emoji_val);
}

void ScoreManager::Chat_Show_Emoji_OtherPlayer(NetPlayer who, int emoji_val) {
    if (who != Network::localPlayer()) ShowEmoji(emoji_val);
}

void ScoreManager::ShowEmoji(int emoji_val) {
    GameObject* shown = Emoji_Obj.Get();
    // A number from the network outside the pictures shows nothing.
    if (!shown || emoji_val < 0 || emoji_val >= int(All_Emoji.size())) return;
    if (auto* image = shown->GetComponent<Image>()) image->sprite = All_Emoji[size_t(emoji_val)];
    shown->SetActive(true);
    // Each emoji's own timer hides the picture, even one that replaced it since.
    Ref<GameObject> hide = shown;
    // With a second emoji 2 s after the first, the first timer hides the picture at 3 s, so the
    // second shows for 1 s.
    Invoke([hide] {
        if (GameObject* o = hide.Get()) o->SetActive(false);
    }, kEmojiSeconds);
}

void ScoreManager::BT_Send_Emoji() { Selected_Emoji_Send(1); }

void ScoreManager::Selected_Emoji_Send(int val) {
    if (Player_Spawner* match = Player_Spawner::instance.Get()) match->WaitFor_SendEmoji(val);
}

void Emoji_Dialog_Manage::BT_Chat() {
    if (GameObject* dialog = Emoji_Dialog_Obj.Get()) dialog->SetActive(!dialog->activeSelf());
}

void Emoji_Dialog_Manage::Selected_Emoji_Send(int val) {
    if (StoredSettings::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1) {
        if (Offline_Room_Manager* room = Offline_Room_Manager::instance.Get()) room->Chat_Show_Emoji(val);
    } else if (Player_Spawner* match = Player_Spawner::instance.Get()) {
        match->WaitFor_SendEmoji(val);
    }
    // The picker closes even when there was no room or match to take the emoji.
    if (GameObject* dialog = Emoji_Dialog_Obj.Get()) dialog->SetActive(false);
}
