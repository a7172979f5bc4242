#include "menus/fortune_wheel_manager.h"

#include <cmath>
#include <string>

#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/sound_manager.h"
#include "platform/animation.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/saturating_add.h"
#include "platform/stored_settings.h"
#include "platform/time.h"

namespace {

using S = StoredSettings;

// Smoothstep of the fifth order: 0 at 0, 1 at 1, with no speed at either end.
float Ease(float t) {
    return t * t * t * (t * (6.f * t - 15.f) + 10.f);
}

void SetPicture(GameObject& picture, const SpriteRef& sprite) {
    if (auto* raw = picture.GetComponent<RawImage>()) raw->texture = sprite;
    if (auto* image = picture.GetComponent<Image>()) image->sprite = sprite;
}

// "+" and the amount, as the wheel and the reward text show a prize.
std::string PlusAmount(int coins) {
    std::string text = std::to_string(coins);
    text.insert(text.begin(), '+');
    return text;
}

SpriteRef ListEntry(const std::vector<SpriteRef>& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

}  // namespace

void FortuneWheelManager::Start() {
    PreviousCoinsAmount = CurrentCoinsAmount;
    if (CurrentCoinsText) CurrentCoinsText->text = std::to_string(CurrentCoinsAmount);
}

void FortuneWheelManager::TurnWheel() {
    if (S::ReadInt(Keys::TOTAL_SPIN) <= 0) return;
    // One turn at a time: a second press during a turn would pay for a turn never shown.
    if (_isStarted) return;
    _currentLerpRotationTime = 0.f;
    const float sector = _sectorsAngles[size_t(Random::Range(0, int(_sectorsAngles.size())))];
    _finalAngle = -(sector + kWholeTurnsDegrees);
    _isStarted = true;
    itemGivenThisTurn_ = false;
    PreviousCoinsAmount = CurrentCoinsAmount;
    S::WriteInt(Keys::TOTAL_SPIN, SaturatingAdd(S::ReadInt(Keys::TOTAL_SPIN), -1));
}

void FortuneWheelManager::Update() {
    ShowButtonStates();
    if (!_isStarted) return;

    _currentLerpRotationTime += Time::deltaTime;
    if (_currentLerpRotationTime > kTurnSeconds) {
        _currentLerpRotationTime = kTurnSeconds;
        _isStarted = false;
        _startAngle = std::fmod(_finalAngle, 360.f);
        GiveAwardByAngle();
        coinsPending_ = !itemGivenThisTurn_;
        StartSequence(HideCoinsDelta());
    }
    if (Circle) {
        const float t = _currentLerpRotationTime / kTurnSeconds;
        // The last frame lands on the final angle itself, not a rounding of it.
        const float angle = t >= 1.f ? _finalAngle : Lerp(_startAngle, _finalAngle, Ease(t));
        Circle->SetLocalEulerAngles({0.f, 0.f, angle});
    }
}

void FortuneWheelManager::ShowButtonStates() {
    const bool canTurn = !_isStarted && S::ReadInt(Keys::TOTAL_SPIN) >= 1;
    if (TurnButton) {
        TurnButton->interactable = canTurn;
        if (auto* image = TurnButton->GetComponent<Image>())
            image->color.a = canTurn ? 1.f : kDisabledAlpha;
        // Chosen: the attention tween stands for the animation; stopping it puts the
        // button back at its own size while it waits.
        if (auto* tween = TurnButton->GetComponent<Tween>()) {
            if (canTurn && !tween->isPlaying()) tween->Play();
            if (!canTurn && tween->isPlaying()) tween->Stop();
        }
    }
    if (close_BT) close_BT->interactable = !_isStarted;
}

void FortuneWheelManager::GiveAwardByAngle() {
    switch (int(_startAngle)) {
        case 0:
            TEMP_ENTER = true;
            Get_Kite_Reel_Reward(1);
            break;
        case -288:
            TEMP_ENTER = false;
            RewardCoins(200);
            break;
        case -215:
            TEMP_ENTER = true;
            Get_Kite_Reel_Reward(2);
            break;
        case -148:
            TEMP_ENTER = false;
            RewardCoins(100);
            break;
        case -73:
            TEMP_ENTER = false;
            RewardCoins(500);
            break;
        default:
            RewardCoins(0);
            return;
    }
    if (TEMP_ENTER) {
        // Every item of the sector's kind is owned already.
        TEMP_ENTER = false;
        RewardCoins(kFullListCoins);
    }
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
    CurrentCoinsAmount = awardCoins;
    if (CoinsDeltaText) {
        CoinsDeltaText->text = PlusAmount(awardCoins);
        CoinsDeltaText->gameObject().SetActive(true);
    }
}

void FortuneWheelManager::Get_Kite_Reel_Reward(int val) {
    const bool kite = val == 1;
    if (Kite_Img) Kite_Img->SetActive(kite);
    if (Reel_Img) Reel_Img->SetActive(!kite);
    const int mode = S::ReadInt(Keys::IND_PAK_MODE_SELECT);
    for (int n = 1; n <= Keys::kItemsPerMode && TEMP_ENTER; ++n) {
        const std::string key = kite ? Keys::KiteBuyKey(n, mode) : Keys::ReelBuyKey(n, mode);
        if (S::ReadInt(key) != 0) continue;
        TEMP_ENTER = false;
        itemGivenThisTurn_ = true;
        S::WriteInt(key, 1);
        if (kite && Kite_Img) {
            SetPicture(
                *Kite_Img,
                ListEntry(mode == Theme::Pakistan ? Kite_Texture_Img_Pakistan : Kite_Texture_Img_India, n - 1));
        } else if (!kite && Reel_Img) {
            SetPicture(*Reel_Img, ListEntry(Reel_Texture_Img_India, n - 1));
        }
        if (Kite_Reel_Reward_Can) Kite_Reel_Reward_Can->SetActive(true);
        if (GameObject* home = GameObject::Find(kHomeObjectName))
            if (auto* freeCoins = home->GetComponent<FreeCoin_Enable_Disable>())
                freeCoins->Check_All_Kite_Reel_Purchased_OR_NOT();
    }
}

Sequence FortuneWheelManager::HideCoinsDelta() {
    co_await Wait(kPayDelaySeconds);
    if (CoinsDeltaText) CoinsDeltaText->gameObject().SetActive(false);
    if (Sound_Manager* sound = Sound_Manager::Find()) sound->CoinCollect_Sound();
    // Chosen: the turn's own prize decides, not whether the prize panel is still up, so a
    // panel closed within the second cannot pay an old coin prize again, and a panel left
    // open from an earlier turn cannot swallow this turn's coins.
    if (itemGivenThisTurn_) co_return;
    if (Get_REWARD_Anim) {
        Get_REWARD_Anim->text = PlusAmount(CurrentCoinsAmount);
        if (auto* animation = Get_REWARD_Anim->GetComponent<Animation>())
            animation->Play(kGetRewardClip);
    }
    if (Coin_Particle) {
        Coin_Particle->Stop();
        Coin_Particle->Play();
    }
    StartSequence(Reward_Plus());
}

Sequence FortuneWheelManager::Reward_Plus() {
    co_await Wait(kPayDelaySeconds);
    PayPendingCoins();
}

void FortuneWheelManager::PayPendingCoins() {
    if (!coinsPending_) return;
    coinsPending_ = false;
    S::WriteInt(Keys::TOTAL_COIN, SaturatingAdd(S::ReadInt(Keys::TOTAL_COIN), CurrentCoinsAmount));
}

void FortuneWheelManager::OnDisable() {
    // Closing the wheel stops its sequences: coins already won are added at once.
    PayPendingCoins();
}
