// A cut AI kite falling away, its removal past the escape depth, and the spawner that
// keeps one kite alive.

#include "ai_fixture.h"
#include "common/stored_keys.h"
#include "platform/animation.h"
#include "platform/debug.h"

namespace {

struct SpawnerWithKite {
    Kite_Spawner* spawner;
    AI_FlyingKite* kite;
};

}  // namespace

class AiCutTest : public AiTest {
protected:
    // A spawner at a place of its own, after the frame in which it made its first kite.
    SpawnerWithKite MakeSpawner(Vector3 position = {5, 2, 30}, Vector3 angles = {0, 20, 0}) {
        GameObject* object = GameObject::Create("Kite_Spawner");
        object->transform().SetPosition(position);
        object->transform().SetEulerAngles(angles);
        auto* spawner = object->AddComponent<Kite_Spawner>();
        spawner->Kite_Prefeb = kAiKiteTemplate;
        Headless::AdvanceFrames(1);
        GameObject* rig = GameObject::Find("AI_Kite_Rig");
        EXPECT_NE(rig, nullptr);
        return {spawner, rig ? rig->GetComponentInChildren<AI_FlyingKite>(true) : nullptr};
    }
};

TEST_F(AiCutTest, TheSpawnerMakesOneRigAtItsOwnPlaceAndMarksItselfOnTheKite) {
    auto [spawner, kite] = MakeSpawner();
    ASSERT_NE(kite, nullptr);
    EXPECT_EQ(LiveAiKites(), 1);
    Transform& rig = *kite->transform().parent();
    ExpectVectorNear(rig.position(), spawner->transform().position());
    EXPECT_NEAR(AngleGap(rig.eulerAngles().y, 20.f), 0.f, 1e-3f);
    EXPECT_EQ(kite->Re_Generate_POS.Get(), &spawner->gameObject());

    spawner->Re_instantiate_Kite();
    Headless::AdvanceFrames(1);
    EXPECT_EQ(LiveAiKites(), 2);
}

TEST_F(AiCutTest, ASpawnerWithAnUnknownTemplateMakesNothing) {
    Debug::SetQuiet(true);
    GameObject* object = GameObject::Create("Kite_Spawner");
    object->AddComponent<Kite_Spawner>()->Kite_Prefeb = "no such rig";
    Headless::AdvanceFrames(2);
    Debug::SetQuiet(false);
    EXPECT_EQ(LiveAiKites(), 0);
    EXPECT_TRUE(Debug::Logged("no such rig", LogLevel::Error));
}

TEST_F(AiCutTest, ACutKiteFallsForwardWithGravityItsStringGoneAndItsFlierCelebratesOrIdles) {
    for (int characterId : {0, 1}) {
        SCOPED_TRACE(characterId);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        // In the room the flier holds the reel, which the cut then hides.
        StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
        AI_FlyingKite* kite = QuietKite();
        Steps(3);
        ASSERT_TRUE(kite->AI_Firki_Obj->activeSelf());
        kite->CH_ID = characterId;
        kite->KiteCut = true;
        for (int i = 0; i < 10; ++i) {
            float z = kite->transform().position().z;
            Steps(1);
            // Rolling about its forward axis does not turn that axis, so each step is 3 x Val_Dhil.
            EXPECT_NEAR(kite->transform().position().z - z, kite->Val_Dhil * 3.f * 0.02f, 1e-4f);
        }
        EXPECT_TRUE(Body(*kite).useGravity);
        EXPECT_LT(Body(*kite).velocity.y, 0.f);
        EXPECT_TRUE(kite->LFT_Thumka);
        EXPECT_FALSE(kite->RIT_Thumka);
        ExpectVectorNear(kite->line->GetPosition(0), kite->line->GetPosition(1));
        EXPECT_EQ(Volume(*kite).size, Vector3(0, 0, 0));
        EXPECT_EQ(Volume(*kite).center, Vector3(0, 0, 0));
        auto* animation = kite->AI_Character->GetComponent<Animation>();
        EXPECT_TRUE(animation->IsPlaying(characterId == 0 ? "dancing" : "idle_standing"));
        // Asked every step, the clip still runs on instead of starting over.
        EXPECT_GT(animation->timeSeconds(), 0.1f);
        EXPECT_FALSE(kite->AI_Firki_Obj->activeSelf());
    }
}

TEST_F(AiCutTest, WithoutTheRoomControllerACutRoomKiteSchedulesNoRoomReplacement) {
    StoredSettings::WriteInt(Keys::OFFLINE_ROOM_JOIN, 1);
    AI_FlyingKite* kite = QuietKite();
    Ref<AI_FlyingKite> ref = kite;
    kite->KiteCut = true;
    Headless::AdvanceSeconds(5);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(kite->AI_Respawn);
}

// Past z = 500 the rig goes and the kite's spawner makes a new one, once.
TEST_F(AiCutTest, AKitePastTheEscapeDepthIsReplacedThroughItsSpawner) {
    struct Case {
        const char* name;
        bool paused;
        bool spawnerKnown;
        bool flier;
        int stepsInOneFrame;
        int replacements;
    };
    const Case cases[] = {
        {"flying", false, true, true, 1, 1},
        {"while paused", true, true, true, 1, 1},
        {"several steps in one frame", false, true, true, 5, 1},
        {"spawner unknown", false, false, true, 1, 0},
        {"no flier", false, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAiWorld();
        RegisterAiKiteTemplate();
        auto [spawner, kite] = MakeSpawner();
        ASSERT_NE(kite, nullptr);
        Ref<GameObject> oldRig = &kite->transform().parent()->gameObject();
        if (!c.spawnerKnown) kite->Re_Generate_POS = nullptr;
        if (!c.flier) Destroy(kite->AI_Character.Get());
        Headless::AdvanceFrames(1);
        Playarea::CHK_PauseALERT_OPEN = c.paused ? 1 : 0;

        PlaceKite(*kite, {0, 50, 500.5f});
        Headless::AdvanceFrames(1, c.stepsInOneFrame * 0.02 + 0.001);
        EXPECT_FALSE(oldRig) << "the rig was not removed";
        Headless::AdvanceFrames(1);
        EXPECT_EQ(LiveAiKites(), c.replacements);
        if (c.replacements == 1) {
            GameObject* rig = GameObject::Find("AI_Kite_Rig");
            ASSERT_NE(rig, nullptr);
            ExpectVectorNear(rig->transform().position(), spawner->transform().position());
            EXPECT_EQ(rig->GetComponentInChildren<AI_FlyingKite>(true)->Re_Generate_POS.Get(),
                      &spawner->gameObject());
        }
    }
}

TEST_F(AiCutTest, AKiteAtTheEscapeDepthStays) {
    // An unturned spawner at the origin, so the kite's depth is exactly what is set.
    auto [spawner, kite] = MakeSpawner({0, 0, 0}, {0, 0, 0});
    kite->StopAllSequences();
    Ref<AI_FlyingKite> ref = kite;
    Playarea::CHK_PauseALERT_OPEN = 1;  // holds it exactly there
    PlaceKite(*kite, {0, 50, 500.f});
    Headless::AdvanceFrames(5);
    EXPECT_TRUE(ref);
    EXPECT_EQ(LiveAiKites(), 1);
}
