// The cries of a decided fight, played through the sound manager on "SOUND".

#include <set>
#include <string>

#include "ai_fixture.h"
#include "common/stored_keys.h"
#include "platform/audio.h"

namespace {

// 800 samples at a rate of 8000 make a clip of a tenth of a second.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return AudioClip::Create(name, 8000, 1, std::vector<float>(800, 0.1f));
}

// Plays recorded for the source on the object `sourceName`.
std::vector<std::string> PlayedOn(const std::string& sourceName) {
    std::vector<std::string> clips;
    for (const AudioEvent& e : AudioLog::Events())
        if (e.kind == AudioEventKind::Play && e.source == sourceName) clips.push_back(e.clip);
    return clips;
}

}  // namespace

class CutSoundsTest : public AiTest {
protected:
    // The child names matter because PlayedOn finds recorded plays by the name of the source. The
    // second cry has one fixed clip on its source, while the cut cry gets a list to draw from.
    Sound_Manager* MakeSoundObject() {
        GameObject* sound = GameObject::Create("SOUND");
        auto* manager = sound->AddComponent<Sound_Manager>();
        manager->Kaipo_Che = GameObject::Create("Kaipo_Che", &sound->transform())->AddComponent<AudioSource>();
        manager->Bhaibhai = GameObject::Create("Bhaibhai", &sound->transform())->AddComponent<AudioSource>();
        manager->Bhaibhai->clip = Clip("bhaibhai");
        for (const char* name : {"kaipo_1", "kaipo_2", "kaipo_3"}) manager->Kaipo_Che_Clip.push_back(Clip(name));
        return manager;
    }

    // A fight on a hovering kite, decided for or against the player.
    void Fight(bool playerWins) {
        AI_FlyingKite* kite = QuietKite();
        // Taking off the local offset of LinePoint2 puts that end of the string, not the kite's
        // origin, 50 up and 60 ahead of LinePoint1, as long as the kite is not turned or scaled.
        Vector3 bridle = kite->LinePoint2->localPosition();
        PlaceKite(*kite, kite->LinePoint1->position() + Vector3{0, 50, 60} - bridle);
        Steps(2);
        GameObject* player = GameObject::Create("PlayerString");
        player->tag = "Player";
        auto* box = player->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.5f, 0.5f, 0.5f};
        player->transform().SetPosition((kite->LinePoint1->position() + kite->LinePoint2->position()) * 0.5f);
        // 30 beats 29, the highest strength a start draws, and 10 loses even to 11, the lowest, so
        // the outcome does not depend on the draw.
        FlyingKite::Val_Dhil = playerWins ? 30.f : 10.f;
        Steps(2);
        ASSERT_EQ(kite->AI_Patch, 1);
        // The fight is decided two seconds after it starts, and the extra tenth covers frame
        // timing. A failed ASSERT here leaves only this helper, so the calling test still goes on
        // to its own checks.
        Headless::AdvanceSeconds(2.1);
        ASSERT_EQ(kite->AI_Patch, 0);
        ASSERT_EQ(kite->KiteCut, playerWins);
    }
};

TEST_F(CutSoundsTest, AWinPlaysACutCryAndALossTheSecondCry) {
    for (bool playerWins : {true, false}) {
        SCOPED_TRACE(playerWins);
        // The second pass expects no cut cry although the first pass recorded one, so the world
        // has to be reset between them.
        ResetAiWorld();
        RegisterAiKiteTemplate();
        MakeSoundObject();
        Fight(playerWins);
        std::vector<std::string> cut = PlayedOn("Kaipo_Che");
        std::vector<std::string> second = PlayedOn("Bhaibhai");
        if (playerWins) {
            ASSERT_EQ(cut.size(), 1u);
            EXPECT_TRUE(cut[0] == "kaipo_1" || cut[0] == "kaipo_2" || cut[0] == "kaipo_3") << cut[0];
            EXPECT_TRUE(second.empty());
        } else {
            EXPECT_TRUE(cut.empty());
            EXPECT_EQ(second, std::vector<std::string>{"bhaibhai"});
        }
    }
}

TEST_F(CutSoundsTest, NoCryWithSoundOffOrWithoutTheSoundObject) {
    for (bool soundObject : {true, false}) {
        for (bool playerWins : {true, false}) {
            SCOPED_TRACE(testing::Message() << "object " << soundObject << " win " << playerWins);
            ResetAiWorld();
            RegisterAiKiteTemplate();
            if (soundObject) {
                MakeSoundObject();
                // A stored 1 means sound off.
                StoredSettings::WriteInt(Keys::SOUND, 1);
            }
            Fight(playerWins);
            EXPECT_TRUE(PlayedOn("Kaipo_Che").empty());
            EXPECT_TRUE(PlayedOn("Bhaibhai").empty());
            // The fight must still be decided as usual, which shows that the silence does not come
            // from a fight that never ran.
            EXPECT_EQ(Playarea::CHK_GameOver, playerWins ? 0 : 1);
        }
    }
}

// Forty even draws from three clips leave one out less than once in a million runs. An emptied
// list must play nothing.
TEST_F(CutSoundsTest, TheCutCryIsDrawnFromTheWholeList) {
    Sound_Manager* manager = MakeSoundObject();
    std::set<std::string> played;
    for (int i = 0; i < 40; ++i) {
        // Clearing the log each time lets the size check prove that one call plays exactly one
        // clip.
        AudioLog::Clear();
        manager->KaipoChe_Sound();
        std::vector<std::string> clips = PlayedOn("Kaipo_Che");
        ASSERT_EQ(clips.size(), 1u);
        played.insert(clips[0]);
    }
    EXPECT_EQ(played, (std::set<std::string>{"kaipo_1", "kaipo_2", "kaipo_3"}));

    manager->Kaipo_Che_Clip.clear();
    AudioLog::Clear();
    manager->KaipoChe_Sound();
    EXPECT_TRUE(PlayedOn("Kaipo_Che").empty());
}
