// The fortune wheel: turns, the eased six-second spin, every sector's prize and its payout.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/stored_keys.h"
#include "game_reset.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/free_coin_enable_disable.h"
#include "menus/sound_manager.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "platform/stored_settings.h"

namespace {

using S = StoredSettings;

constexpr int kStartCoins = 500;
constexpr double kFrame = Headless::kFrameSeconds;

// The seed under which the wheel's next draw picks sector `index` (0..4).
int SeedForSector(int index) {
    // The loop has no upper bound, so `index` must be one the draw can give. Each try uses up the
    // draw it tests, so the caller has to seed again with the returned value before the wheel
    // draws.
    for (int seed = 0;; ++seed) {
        Random::InitState(seed);
        if (Random::Range(0, 5) == index) return seed;
    }
}

// The wheel's angle about z, taken back into (-360, 0].
float RestingZ(const Transform& t) {
    // The half-degree margin keeps a rest at zero from flipping: a rounding leftover of 0.001
    // stays 0.001 instead of becoming -359.999, while 287 becomes -73.
    float z = t.localEulerAngles().z;
    while (z > 0.5f) z -= 360.f;
    return z;
}

// `prefix` followed by `n` (built by appending: GCC 12 misreports operator+ here).
std::string Named(const char* prefix, int n) {
    std::string text = prefix;
    text += std::to_string(n);
    return text;
}

// a - b in degrees, taken into (-180, 180].
float AngleDifference(float a, float b) {
    // fmod keeps the sign of its first argument, so d lies between -360 and 360 and one correction
    // is enough. For a = 1 and b = 359, d is -358 and becomes 2; the other way round 358 becomes
    // -2.
    float d = std::fmod(a - b, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

// The name is all that gets filled in, because the tests tell pictures apart by name.
std::shared_ptr<Sprite> Picture(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

// Makes the first `kites` kites and `reels` reels of a theme owned. Zeros are written for the
// rest, so a second call replaces the earlier stock: after Own(4, 2) the first missing items are
// kite 5 and reel 3.
void Own(int kites, int reels, int mode = 1) {
    for (int n = 1; n <= Keys::kItemsPerMode; ++n) {
        S::WriteInt(Keys::KiteBuyKey(n, mode), n <= kites ? 1 : 0);
        S::WriteInt(Keys::ReelBuyKey(n, mode), n <= reels ? 1 : 0);
    }
}

class WheelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameWorld();
        AudioLog::Clear();
        // The settings are stored before the objects are built, so that Start already finds this
        // theme, stock and turn count in the frame run below.
        S::WriteInt(Keys::IND_PAK_MODE_SELECT, 1);
        S::WriteInt(Keys::TOTAL_COIN, kStartCoins);
        S::WriteInt(Keys::TOTAL_SPIN, 1);
        Own(4, 2);
        S::WriteInt(Keys::SelectedKiteKey(1), 2);
        S::WriteInt(Keys::SelectedReelKey(1), 2);
        BuildHome();
        Headless::AdvanceFrames(1);  // Start runs
    }
    void TearDown() override { ResetGameWorld(); }

    void BuildHome() {
        GameObject* sound = GameObject::Create("SOUND");
        auto* manager = sound->AddComponent<Sound_Manager>();
        // CoinSoundsPlayed matches on this object's name; under another name it would count no
        // plays.
        GameObject* coinSource = GameObject::Create("Coin_Collect", &sound->transform());
        manager->Coin_Collect = coinSource->AddComponent<AudioSource>();
        manager->Coin_Collect->clip =
            AudioClip::Create("coins", 8000, 1, std::vector<float>(800, 0.f));

        GameObject* home = GameObject::Create("Main Camera");
        freeCoins = home->AddComponent<FreeCoin_Enable_Disable>();
        spinButton = GameObject::Create("Spin_BT")->AddComponent<Button>();
        freeCoins->Spin_BT = spinButton.Get();

        panel = GameObject::Create("WheelPanel");
        Transform& p = panel->transform();
        wheel = panel->AddComponent<FortuneWheelManager>();
        GameObject* turn = GameObject::Create("TurnButton", &p);
        turn->AddComponent<Image>();
        turnTween = turn->AddComponent<Tween>();
        wheel->TurnButton = turn->AddComponent<Button>();
        // The handler captures a copy of the Ref, not the fixture, and tests it before the call.
        // Clicks in Turn therefore reach TurnWheel by way of the button.
        wheel->TurnButton->onClick.Subscribe([w = wheel] {
            if (w) w->TurnWheel();
        });
        wheel->close_BT = GameObject::Create("close_BT", &p)->AddComponent<Button>();
        wheel->Circle = &GameObject::Create("Circle", &p)->transform();
        wheel->CoinsDeltaText = GameObject::Create("CoinsDeltaText", &p)->AddComponent<Text>();
        // Hidden from the start, so a test that finds it active knows the turn switched it on.
        wheel->CoinsDeltaText->gameObject().SetActive(false);
        wheel->CurrentCoinsText = GameObject::Create("CurrentCoinsText", &p)->AddComponent<Text>();
        GameObject* reward = GameObject::Create("Get_REWARD_Anim", &p);
        wheel->Get_REWARD_Anim = reward->AddComponent<Text>();
        rewardAnimation = reward->AddComponent<Animation>();
        AnimationClip clip;
        clip.lengthSeconds = 1.f;
        clip.scale = {{0.f, {1, 1, 1}}, {1.f, {1.5f, 1.5f, 1.5f}}};
        rewardAnimation->AddClip(FortuneWheelManager::kGetRewardClip, clip);
        wheel->Coin_Particle =
            GameObject::Create("Coin_Particle", &p)->AddComponent<ParticleSystem>();
        // With play-on-awake the particles would run before a prize was won, and the isPlaying
        // check would prove nothing.
        wheel->Coin_Particle->playOnAwake = false;
        wheel->Coin_Particle->looping = false;

        // The prize panel sits outside the wheel's object: it stays when the wheel closes.
        GameObject* prize = GameObject::Create("Kite_Reel_Reward_Can");
        prize->SetActive(false);
        wheel->Kite_Reel_Reward_Can = prize;
        GameObject* kiteImg = GameObject::Create("Kite_Img", &prize->transform());
        kiteImg->AddComponent<RawImage>();
        GameObject* reelImg = GameObject::Create("Reel_Img", &prize->transform());
        reelImg->AddComponent<Image>();
        wheel->Kite_Img = kiteImg;
        wheel->Reel_Img = reelImg;
        // Item n lies at index n - 1, and its number is in the name: a win of kite 5 must show
        // "KiteInd5", so a lookup that is off by one is noticed.
        for (int n = 1; n <= Keys::kItemsPerMode; ++n) {
            wheel->Kite_Texture_Img_India.push_back(Picture(Named("KiteInd", n)));
            wheel->Kite_Texture_Img_Pakistan.push_back(Picture(Named("KitePak", n)));
            wheel->Reel_Texture_Img_India.push_back(Picture(Named("Reel", n)));
        }
    }

    // Presses the turn button with the draw fixed to `sector` (index into the sector table).
    void Turn(int sector) {
        // Nothing may draw between the seeding and the click, or the wheel would get a later
        // number and stop at another sector.
        Random::InitState(SeedForSector(sector));
        wheel->TurnButton->Click();
    }
    // Runs frames until the turn has ended; returns how many seconds it took.
    double RunToEnd() {
        double seconds = 0;
        // The ten-second limit keeps a wheel that fails to stop from hanging the run; the checks
        // after the call then fail instead.
        while (wheel->_isStarted && seconds < 10) {
            Headless::AdvanceFrames(1);
            seconds += kFrame;
        }
        return seconds;
    }
    int Coins() const { return S::ReadInt(Keys::TOTAL_COIN); }
    int CoinSoundsPlayed() const {
        int n = 0;
        // Counts from the AudioLog::Clear in SetUp, as the comparison adds 1 for a match and 0
        // otherwise.
        for (const AudioEvent& e : AudioLog::Events())
            n += e.kind == AudioEventKind::Play && e.source == "Coin_Collect";
        return n;
    }
    std::string PictureName(const char* object) const {
        // One of the two prize pictures is hidden after an item win, hence the search among
        // inactive objects. The kite is a RawImage and the reel an Image; a component without a
        // picture gives an empty name.
        GameObject* o = GameObject::FindIncludingInactive(object);
        if (auto* raw = o->GetComponent<RawImage>()) return raw->texture ? raw->texture->name : "";
        auto* image = o->GetComponent<Image>();
        return image->sprite ? image->sprite->name : "";
    }

    Ref<GameObject> panel;
    Ref<FortuneWheelManager> wheel;
    Ref<FreeCoin_Enable_Disable> freeCoins;
    Ref<Button> spinButton;
    Ref<Tween> turnTween;
    Ref<Animation> rewardAnimation;
};

// What one sector must give with the fixture's stock of 4 kites and 2 reels. An item sector gives
// the first missing item and no coins. The 360 sector rests at 0, since whole turns are dropped.
struct SectorCase {
    int index;         // into the sector table 73, 148, 215, 288, 360
    int restingAngle;  // where the wheel stops
    int coins;         // coins added two seconds after the stop
    int kiteGiven;     // 0: none
    int reelGiven;     // 0: none
};

TEST_F(WheelTest, EverySectorPaysItsPrize) {
    const SectorCase cases[] = {
        {0, -73, 500, 0, 0},  {1, -148, 100, 0, 0}, {2, -215, 0, 0, 3},  // reels 1 and 2 owned
        {3, -288, 200, 0, 0}, {4, 0, 0, 5, 0},                           // kites 1 to 4 owned
    };
    for (const SectorCase& c : cases) {
        SCOPED_TRACE(Named("sector ", c.index));
        // The sectors share one test body, so the world is rebuilt by hand for each. Otherwise the
        // second turn would find no turns left, and coins and sounds would add up across cases.
        TearDown();
        SetUp();
        Turn(c.index);
        EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 0) << "the turn is paid for when it starts";
        RunToEnd();
        EXPECT_EQ(int(wheel->_startAngle), c.restingAngle);
        EXPECT_NEAR(RestingZ(*wheel->Circle), float(c.restingAngle), 0.01f);

        const bool item = c.kiteGiven || c.reelGiven;
        EXPECT_EQ(wheel->Kite_Reel_Reward_Can->activeSelf(), item);
        if (c.kiteGiven) {
            EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(c.kiteGiven, 1)), 1) << "written at once";
            // The next item must still be missing, which shows that one item was given and not
            // several.
            EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(c.kiteGiven + 1, 1)), 0);
            EXPECT_EQ(PictureName("Kite_Img"), Named("KiteInd", c.kiteGiven));
            EXPECT_TRUE(wheel->Kite_Img->activeSelf());
            EXPECT_FALSE(wheel->Reel_Img->activeSelf());
            // The owned kites run from 1 without a gap, so their count equals the number of the
            // kite just won: 5 after winning kite 5.
            EXPECT_EQ(freeCoins->TEMP_Kite, c.kiteGiven) << "the owned items are recounted";
        }
        if (c.reelGiven) {
            EXPECT_EQ(S::ReadInt(Keys::ReelBuyKey(c.reelGiven, 1)), 1);
            EXPECT_EQ(S::ReadInt(Keys::ReelBuyKey(c.reelGiven + 1, 1)), 0);
            EXPECT_EQ(PictureName("Reel_Img"), Named("Reel", c.reelGiven));
            EXPECT_TRUE(wheel->Reel_Img->activeSelf());
            EXPECT_FALSE(wheel->Kite_Img->activeSelf());
            EXPECT_EQ(freeCoins->TEMP_Reel, c.reelGiven);
        }
        if (!item) {
            EXPECT_TRUE(wheel->CoinsDeltaText->gameObject().activeSelf());
            EXPECT_EQ(wheel->CoinsDeltaText->text, Named("+", c.coins));
        }

        // A moment between the two steps of the payout: the sound has played and the amount label
        // is gone, but the balance is still 500.
        Headless::AdvanceSeconds(1.2);
        EXPECT_FALSE(wheel->CoinsDeltaText->gameObject().activeSelf());
        EXPECT_EQ(CoinSoundsPlayed(), 1);
        EXPECT_EQ(Coins(), kStartCoins) << "coins arrive two seconds after the stop";
        if (!item) {
            EXPECT_EQ(wheel->Get_REWARD_Anim->text, Named("+", c.coins));
            EXPECT_TRUE(rewardAnimation->IsPlaying(FortuneWheelManager::kGetRewardClip));
            EXPECT_TRUE(wheel->Coin_Particle->isPlaying());
        }
        // Now 2.2 seconds after the stop, past the two-second mark. Item sectors have 0 in
        // `coins`, so for them this checks that the balance did not move.
        Headless::AdvanceSeconds(1.0);
        EXPECT_EQ(Coins(), kStartCoins + c.coins);
        EXPECT_EQ(S::ReadInt(Keys::SelectedKiteKey(1)), 2) << "a prize changes no selection";
        EXPECT_EQ(S::ReadInt(Keys::SelectedReelKey(1)), 2);
    }
}

// The theme is switched after Start has run, so the wheel has to go by the stored theme at the
// time of the turn. With 7 kites owned in theme 2 the prize is kite 8, while theme 1 keeps its 4.
TEST_F(WheelTest, PakistanThemeKitePrizeShowsThatThemesPicture) {
    S::WriteInt(Keys::IND_PAK_MODE_SELECT, 2);
    Own(7, 1, 2);
    Turn(4);
    RunToEnd();
    EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(8, 2)), 1);
    EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(5, 1)), 0) << "the other theme's list is untouched";
    EXPECT_EQ(PictureName("Kite_Img"), "KitePak8");
}

TEST_F(WheelTest, SpinLastsSixSecondsEasesAndAlwaysTurnsNegative) {
    Turn(0);  // final angle -3673
    // Ten whole turns plus the sector's angle, all negative: -(3600 + 73).
    ASSERT_FLOAT_EQ(wheel->_finalAngle, -3673.f);
    Headless::AdvanceFrames(1);
    // Smooth start: after one frame the wheel has barely moved.
    EXPECT_GT(RestingZ(*wheel->Circle), -0.05f);

    float previous = wheel->Circle->localEulerAngles().z;
    // Starts at one frame, because a frame of the turn has already run above.
    double elapsed = kFrame;
    bool sawHalfway = false;
    while (wheel->_isStarted) {
        const float before = wheel->_currentLerpRotationTime;
        Headless::AdvanceFrames(1);
        elapsed += kFrame;
        const float now = wheel->Circle->localEulerAngles().z;
        // The shorter way round is the true step only while a frame turns less than 180 degrees.
        // The ease is fastest halfway, at 1.875 times the mean speed: 1.875 * 3673 / 6 is about
        // 1148 degrees a second, so frames must stay under about 0.15 s.
        const float step = AngleDifference(now, previous);
        EXPECT_LE(step, 1e-3f) << "turned the positive way at " << elapsed << " s";
        previous = now;
        // True for the one frame that crosses three seconds.
        if (before < 3.f && wheel->_currentLerpRotationTime >= 3.f && !sawHalfway) {
            sawHalfway = true;
            // Halfway in time the symmetric ease is about halfway in angle.
            const float t = wheel->_currentLerpRotationTime / 6.f;
            // At t = 0.5 this is 0.125 * (0.5 * (3 - 15) + 10) = 0.5. The frame may land a little
            // past halfway, so the angle below is compared with the ease at the real t, not with
            // half the way.
            const float eased = t * t * t * (t * (6 * t - 15) + 10);
            EXPECT_NEAR(eased, 0.5f, 0.02f);
            EXPECT_NEAR(AngleDifference(now, -3673.f * eased), 0.f, 0.05f);
        }
        ASSERT_LT(elapsed, 7.0);
    }
    EXPECT_TRUE(sawHalfway);
    // The small slack absorbs rounding from adding up frame times.
    EXPECT_GT(elapsed, 6.0 - 1e-9);
    EXPECT_LT(elapsed, 6.0 + 2 * kFrame);
    EXPECT_FLOAT_EQ(wheel->_currentLerpRotationTime, 6.f);
    EXPECT_FLOAT_EQ(wheel->_startAngle, -73.f);
}

TEST_F(WheelTest, ButtonsFollowTheTurnAndTheTurnsLeft) {
    S::WriteInt(Keys::TOTAL_SPIN, 2);
    // The button follows the stored turn count during a frame, so one has to run after the write.
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(wheel->TurnButton->interactable);
    EXPECT_FLOAT_EQ(wheel->TurnButton->GetComponent<Image>()->color.a, 1.f);
    EXPECT_TRUE(turnTween->isPlaying());

    Turn(3);  // -288
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(wheel->TurnButton->interactable);
    EXPECT_FALSE(wheel->close_BT->interactable);
    EXPECT_FLOAT_EQ(wheel->TurnButton->GetComponent<Image>()->color.a, 0.5f);
    EXPECT_FALSE(turnTween->isPlaying());
    // A turn asked for during a turn does nothing, not even take a turn.
    wheel->TurnWheel();
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 1);
    // Still -(3600 + 288): the refused call did not draw a new sector either.
    EXPECT_FLOAT_EQ(wheel->_finalAngle, -3888.f);

    RunToEnd();
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(wheel->TurnButton->interactable);
    EXPECT_TRUE(wheel->close_BT->interactable);

    // The second turn starts from where the first one rests.
    Turn(1);  // -148
    Headless::AdvanceFrames(1);
    EXPECT_NEAR(RestingZ(*wheel->Circle), -288.f, 0.05f);
    RunToEnd();
    EXPECT_NEAR(RestingZ(*wheel->Circle), -148.f, 0.01f);
    // The first prize fell due two seconds after its stop, while the second turn was running, so
    // both amounts must be in the balance by now.
    Headless::AdvanceSeconds(2.2);
    EXPECT_EQ(Coins(), kStartCoins + 200 + 100);

    // No turns left: the button stays off and a press does nothing.
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 0);
    EXPECT_FALSE(wheel->TurnButton->interactable);
    EXPECT_FLOAT_EQ(wheel->TurnButton->GetComponent<Image>()->color.a, 0.5f);
    // Called directly, past the disabled button, to show that TurnWheel itself refuses and the
    // count does not drop below zero.
    wheel->TurnWheel();
    EXPECT_FALSE(wheel->_isStarted);
    EXPECT_EQ(S::ReadInt(Keys::TOTAL_SPIN), 0);
}

TEST_F(WheelTest, ItemSectorWithTheWholeListOwnedPaysTheSmallestCoinPrize) {
    wheel->CurrentCoinsAmount = 500;  // an earlier prize that must not be paid again
    Own(15, 3);
    Turn(4);
    RunToEnd();
    EXPECT_FALSE(wheel->Kite_Reel_Reward_Can->activeSelf());
    EXPECT_EQ(wheel->CoinsDeltaText->text, "+100");
    Headless::AdvanceSeconds(2.2);
    EXPECT_EQ(Coins(), kStartCoins + FortuneWheelManager::kFullListCoins);
    // Reels 4 to 15 were missing, yet a full kite list must not be made up for with a reel.
    for (int n = 4; n <= 15; ++n) EXPECT_EQ(S::ReadInt(Keys::ReelBuyKey(n, 1)), 0);
}

TEST_F(WheelTest, LastMissingItemLocksTheWheelButton) {
    Own(14, 15);
    // Own changes stored values alone, so the recount is run by hand. The assertion after it makes
    // sure the button was still on before the turn.
    freeCoins->Check_All_Kite_Reel_Purchased_OR_NOT();
    ASSERT_TRUE(spinButton->interactable);
    Turn(4);
    RunToEnd();
    EXPECT_EQ(S::ReadInt(Keys::KiteBuyKey(15, 1)), 1);
    EXPECT_EQ(freeCoins->TEMP_Kite, 15);
    EXPECT_FALSE(spinButton->interactable);
}

TEST_F(WheelTest, ClosingTheWheelBeforeThePayoutStillPays) {
    Turn(0);  // 500 coins
    RunToEnd();
    Headless::AdvanceSeconds(1.5);
    EXPECT_EQ(Coins(), kStartCoins);
    // No frame runs between this and the next check, so switching the panel off must itself pay
    // the pending coins. Switching it on again and waiting past the due time must not pay them
    // twice.
    panel->SetActive(false);
    EXPECT_EQ(Coins(), kStartCoins + 500);
    panel->SetActive(true);
    Headless::AdvanceSeconds(3.0);
    EXPECT_EQ(Coins(), kStartCoins + 500) << "paid once";
}

TEST_F(WheelTest, ClosingTheItemPanelEarlyPaysNoOldCoinPrize) {
    // Stands for an earlier coin win; were it still pending, closing the item panel would add 500.
    wheel->CurrentCoinsAmount = 500;
    Turn(4);  // kite 5
    RunToEnd();
    ASSERT_TRUE(wheel->Kite_Reel_Reward_Can->activeSelf());
    Headless::AdvanceSeconds(0.3);
    wheel->Kite_Reel_Reward_Can->SetActive(false);
    Headless::AdvanceSeconds(3.0);
    EXPECT_EQ(Coins(), kStartCoins);
    EXPECT_EQ(CoinSoundsPlayed(), 1);
}

TEST_F(WheelTest, CreationShowsTheCurrentAmount) {
    TearDown();
    ResetGameWorld();
    // Built without SetUp's frame, so the amount can be set before Start copies it into the label
    // and the previous amount.
    BuildHome();
    wheel->CurrentCoinsAmount = 250;
    Headless::AdvanceFrames(1);
    EXPECT_EQ(wheel->CurrentCoinsText->text, "250");
    EXPECT_EQ(wheel->PreviousCoinsAmount, 250);
}

}  // namespace
