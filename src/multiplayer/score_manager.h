#pragma once
// One entry of the match's live score board, or of its emoji strip: the player's flag,
// name and cut count, and the emoji that player last sent.

#include <vector>

#include "platform/behaviour.h"
#include "platform/network_service.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class ScoreManager : public Behaviour {
public:
    static constexpr int kNameShownCharacters = 10;  // longer names are cut and get a "."
    static constexpr float kEmojiSeconds = 3.f;

    Ref<Image> flag;
    Ref<Text> Scoretext;
    std::vector<SpriteRef> flagImages;  // 0 India, 1 Pakistan
    int myScore = 0;
    Ref<GameObject> Chat_BT;            // the emoji button, optional
    Ref<GameObject> Emoji_Obj;          // the emoji picture (an Image), optional
    std::vector<SpriteRef> All_Emoji;   // by emoji number
    NetPlayer player;                   // the member this entry shows

    // Sets the entry up for `player` with country `flagS` and score `scoreS`.
    void Initalize(NetPlayer player, int flagS, int scoreS);
    // Shows emoji `emoji_val` for 3 s when `player` is the local player.
    void Chat_Show_Emoji(NetPlayer player, int emoji_val);
    // The same when `player` is not the local player.
    void Chat_Show_Emoji_OtherPlayer(NetPlayer player, int emoji_val);
    // Entry buttons: send emoji 1, or emoji `val`, through the match controller.
    void BT_Send_Emoji();
    void Selected_Emoji_Send(int val);
    // The name as an entry shows it: at most 10 characters, then ".".
    static std::string ShownName(const std::string& nickName);

private:
    void ShowEmoji(int emoji_val);
};

// The emoji picker: the chat button opens and closes it; a chosen emoji goes to the
// simulated room or the match.
class Emoji_Dialog_Manage : public Behaviour {
public:
    Ref<GameObject> Emoji_Dialog_Obj;  // the picker, optional

    void BT_Chat();
    void Selected_Emoji_Send(int val);
};
