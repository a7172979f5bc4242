/*
 * Tests the order of component callbacks around scene loads and template instantiation. Probes
 * append their callbacks to one shared journal, which the tests compare with exact expected
 * sequences. The fixture registers two scene builders before each test; a requested load takes
 * effect only as frames are advanced, so a test must step the frame loop before it looks at the
 * result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/behaviour.h"
#include "platform/debug.h"
#include "platform/scene.h"

namespace {

std::vector<std::string> journal;

class Probe : public Behaviour {
public:
    std::string label;
    Ref<GameObject> partner;  // set by the builder after AddComponent
    // Sampled once, in Awake, so it tells whether the builder's assignment came before that call.
    bool partnerSeenInAwake = false;
    void Awake() override {
        partnerSeenInAwake = bool(partner);
        journal.push_back(label + ":Awake");
    }
    void OnEnable() override { journal.push_back(label + ":OnEnable"); }
    void Start() override { journal.push_back(label + ":Start"); }
    void Update() override {
        // Repeats collapse only while the same probe wrote last: a lone probe updating for ten
        // frames leaves one entry, two that alternate leave one each per frame.
        if (journal.empty() || journal.back() != label + ":Update") journal.push_back(label + ":Update");
    }
    void OnDestroy() override { journal.push_back(label + ":OnDestroy"); }
};

// The label is set after AddComponent returns, so an entry such as "a:Awake" can carry it only if
// Awake runs later than that.
Probe* AddProbe(GameObject* o, const std::string& label) {
    auto* p = o->AddComponent<Probe>();
    p->label = label;
    return p;
}

class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
        SceneManager::Register("First", [] {
            GameObject* keeper = GameObject::Create("SOUND");
            AddProbe(keeper, "keeper");
            DontDestroyOnLoad(keeper);
            AddProbe(GameObject::Create("FirstOnly"), "first");
        });
        SceneManager::Register("Second", [] {
            GameObject* b = GameObject::Create("B");
            // B is created before A, but a's probe is added first; the expected journals list a
            // before b, following the components and not the objects.
            GameObject* a = GameObject::Create("A");
            // Fields set after AddComponent are in place by Awake, as in a loaded scene.
            AddProbe(a, "a")->partner = b;
            AddProbe(b, "b");
        });
    }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    SceneManager::LoadScene("First");
    EXPECT_EQ(GameObject::Find("FirstOnly"), nullptr);  // not before the frame ends
    Headless::AdvanceFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    Ref<GameObject> keeper = GameObject::Find("SOUND");
    ASSERT_TRUE(keeper);

    // Drops the Awake and OnEnable entries of the first scene. Its probes have not started yet, so
    // the next frame opens with their Start.
    journal.clear();
    SceneManager::LoadScene("Second");
    Headless::AdvanceFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    EXPECT_TRUE(keeper);
    EXPECT_EQ(GameObject::Find("FirstOnly"), nullptr);
    // The old scene went first; the new one awoke whole before any OnEnable.
    EXPECT_EQ(journal, (std::vector<std::string>{"keeper:Start", "first:Start", "keeper:Update",
                                                 "first:Update", "first:OnDestroy",
                                                 "a:Awake", "b:Awake", "a:OnEnable", "b:OnEnable"}));
    EXPECT_TRUE(GameObject::Find("A")->GetComponent<Probe>()->partnerSeenInAwake);

    // keeper has already started, so only the new scene's probes may show a Start here.
    journal.clear();
    Headless::AdvanceFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Start", "b:Start", "keeper:Update", "a:Update", "b:Update"}));
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    SceneManager::LoadScene("First");
    Headless::AdvanceFrames(1);
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    // Must be set before the next frame runs, or the load could activate on its own.
    op->allowSceneActivation = false;
    float last = op->progress;
    for (int i = 0; i < 10; ++i) {
        Headless::AdvanceFrames(1);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    op->allowSceneActivation = true;
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
}

TEST_F(SceneTest, UnknownScenesAndTemplatesAreLoggedAndIgnored) {
    Debug::SetQuiet(true);
    SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(Templates::Instantiate("Nothing"), nullptr);
    // Gives a load queued by mistake the chance to run before the active scene is checked.
    Headless::AdvanceFrames(1);
    Debug::SetQuiet(false);
    EXPECT_TRUE(Debug::Logged("Nowhere", LogLevel::Error));
    EXPECT_TRUE(Debug::Logged("Nothing", LogLevel::Error));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "");
}

TEST_F(SceneTest, TemplatesBuildAFreshTreeEachTime) {
    Templates::Register("AI_Rig", [] {
        GameObject* root = GameObject::Create("AI_Rig");
        GameObject* kite = GameObject::Create("AI_Kite", &root->transform());
        kite->transform().SetLocalPosition({0, 0, 5});
        AddProbe(kite, "ai");
        return root;
    });
    GameObject* one = Templates::Instantiate("AI_Rig", {10, 0, 0}, Euler(0, 90, 0));
    GameObject* two = Templates::Instantiate("AI_Rig", {-10, 0, 0});
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    Vector3 kiteOne = one->transform().Find("AI_Kite")->position();
    // The kite's local (0, 0, 5) turned 90 degrees about y becomes (5, 0, 0); with the root at x =
    // 10 that gives 15.
    EXPECT_NEAR(kiteOne.x, 15, 1e-4);
    EXPECT_NEAR(kiteOne.z, 0, 1e-4);
    // Each Instantiate wakes and enables its own copy at once; no frame is advanced, so no Start
    // appears.
    EXPECT_EQ(journal, (std::vector<std::string>{"ai:Awake", "ai:OnEnable", "ai:Awake", "ai:OnEnable"}));
}

}  // namespace
