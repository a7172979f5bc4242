#pragma once
// The home screen's fortune wheel: one turn per "TOTAL_SPIN", a six-second eased spin
// in the negative direction onto one of five equally likely sectors, then the prize:
// 100, 200 or 500 coins, or the next unowned kite or reel of the current theme.

#include <array>
#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/sequence.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"

class FortuneWheelManager : public Behaviour {
  public:
    static constexpr float kTurnSeconds = 6.f;           // length of one turn
    static constexpr float kWholeTurnsDegrees = 3600.f;  // ten whole turns before the sector
    // From the end of a turn to the amount shown, and again from there to the coins.
    static constexpr float kPayDelaySeconds = 1.f;
    static constexpr float kDisabledAlpha = 0.5f;  // the turn button while it cannot be pressed
    // Chosen: an item sector landing on a list the player already owns in full pays the
    // smallest coin prize, so a paid turn is never empty and never repeats an old prize.
    static constexpr int kFullListCoins = 100;
    // The clip that Get_REWARD_Anim's Animation plays when coins are collected.
    static constexpr const char* kGetRewardClip = "Get_Reward";
    // The home screen's object, which carries FreeCoin_Enable_Disable.
    static constexpr const char* kHomeObjectName = "Main Camera";

    bool _isStarted = false;  // a turn is in progress
    std::array<float, 5> _sectorsAngles = {73.f, 148.f, 215.f, 288.f, 360.f};  // degrees
    float _finalAngle = 0.f;  // degrees about the wheel's axis where this turn ends
    float _startAngle = 0.f;  // degrees: 0 at first, then the resting angle of the last turn
    float _currentLerpRotationTime = 0.f;  // seconds into the turn

    Ref<Button> TurnButton;  // starts a turn; its attention Tween pauses while it cannot be pressed
    Ref<Button> close_BT;    // closes the wheel
    Ref<Transform> Circle;   // the rotating wheel, turned about its z axis

    Ref<Text> CoinsDeltaText;    // the won amount on the wheel
    Ref<Text> CurrentCoinsText;  // shows CurrentCoinsAmount when the wheel is created
    int CurrentCoinsAmount = 0;  // the last coin prize (its first value is scene data)
    int PreviousCoinsAmount = 0;

    Ref<Text> Get_REWARD_Anim;  // the collected amount, animated by the kGetRewardClip clip of its
                                // Animation
    Ref<ParticleSystem> Coin_Particle;  // coin burst

    Ref<GameObject> Kite_Reel_Reward_Can;  // prize panel for a kite or reel
    Ref<GameObject> Kite_Img;              // the kite picture inside it (a RawImage or an Image)
    Ref<GameObject> Reel_Img;              // the reel picture inside it (a RawImage or an Image)
    // Prize pictures, item n at index n-1: the same lists the shop's reward pictures carry.
    std::vector<SpriteRef> Kite_Texture_Img_India;
    std::vector<SpriteRef> Kite_Texture_Img_Pakistan;
    std::vector<SpriteRef> Reel_Texture_Img_India;

    bool TEMP_ENTER = false;  // an item prize may still be given in this turn

    // The turn button's handler: starts a turn if one is left and none is running.
    void TurnWheel();
    // Pays the prize of the sector the wheel rests on.
    void GiveAwardByAngle();
    // Gives the first unowned kite (val 1) or reel (val 2) of the theme, while TEMP_ENTER.
    void Get_Kite_Reel_Reward(int val);
    // Records `awardCoins` as the prize and shows "+amount" on the wheel.
    void RewardCoins(int awardCoins);

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void ShowButtonStates();
    Sequence HideCoinsDelta();
    Sequence Reward_Plus();
    void PayPendingCoins();

    bool itemGivenThisTurn_ = false;  // this turn's prize is a kite or reel
    bool coinsPending_ = false;       // the coins of the last turn are not yet added
};
