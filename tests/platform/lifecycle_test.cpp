/*
 * Checks the order and timing of a behaviour's callbacks, and what lookups and references see
 * while objects are switched off or destroyed. Recorder behaviours append each callback to one
 * shared journal; a test builds objects, advances headless frames and compares the journal with
 * the exact list expected. Awake and OnEnable can run while an object is being built, so tests
 * clear the journal after the setup when only later callbacks matter. Frames of zero length keep
 * FixedUpdate out of the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/behaviour.h"
#include "platform/scene.h"

namespace {

// Shared by all recorders and alive across tests, which is why the fixture empties it in SetUp.
std::vector<std::string> journal;

// Writes every callback it gets into the journal as "name:Callback".
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string name = "r") : label(std::move(name)) {}
    std::string label;
    int order = 0;
    // Reads the field at the time of the call, so an order assigned after construction still
    // counts.
    int ExecutionOrder() const override { return order; }
    void Awake() override { journal.push_back(label + ":Awake"); }
    void OnEnable() override { journal.push_back(label + ":OnEnable"); }
    void Start() override { journal.push_back(label + ":Start"); }
    void FixedUpdate() override { journal.push_back(label + ":FixedUpdate"); }
    void Update() override { journal.push_back(label + ":Update"); }
    void LateUpdate() override { journal.push_back(label + ":LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ":OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ":OnDestroy"); }
};

// The label goes through the constructor, so even Awake is recorded under it. The order is set
// only after AddComponent returns, when Awake and OnEnable may have run already.
Recorder* AddRecorder(GameObject* o, std::string label, int order = 0) {
    auto* r = o->AddComponent<Recorder>(std::move(label));
    r->order = order;
    return r;
}

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
    }
};

TEST_F(LifecycleTest, FirstFrameRunsStartBeforeFixedStepsAndUpdates) {
    // Added outside a scene build, so Awake and OnEnable run at once with default fields;
    // the journal entries before the frame carry the default label.
    GameObject* o = GameObject::Create("A");
    o->AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    journal.clear();
    // A frame of 0.02 holds exactly one fixed step, so FixedUpdate appears once.
    Headless::AdvanceFrames(1, 0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
    GameObject* o = GameObject::Create("A");
    // Added first but expected last: creation order alone would fail. It only decides between
    // "second" and "third", which share order 0.
    AddRecorder(o, "late", 10);
    AddRecorder(o, "first", -5);
    AddRecorder(o, "second", 0);
    AddRecorder(o, "third", 0);
    journal.clear();
    Headless::AdvanceFrames(1, 0.0);
    std::vector<std::string> updates;
    for (auto& line : journal)
        if (line.ends_with(":Update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"first:Update", "second:Update", "third:Update", "late:Update"}));
}

TEST_F(LifecycleTest, DeactivatingAnObjectDisablesItsTreeAndReactivatingEnablesIt) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", &parent->transform());
    AddRecorder(child, "c");
    Headless::AdvanceFrames(1);
    journal.clear();

    parent->SetActive(false);
    // Switching off the parent leaves the child's own flag set, which is how the child comes back
    // with the parent later.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // This frame adds nothing: the only entry, OnDisable, comes from the switch-off.
    Headless::AdvanceFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:OnDisable"}));
    EXPECT_EQ(GameObject::Find("Child"), nullptr);

    journal.clear();
    parent->SetActive(true);
    Headless::AdvanceFrames(1, 0.0);
    // Start ran already: it is not repeated.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:OnEnable", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
    GameObject* o = GameObject::Create("Dialog");
    // Switched off before the recorder is added; on an active object AddComponent would run Awake
    // at once.
    o->SetActive(false);
    AddRecorder(o, "d");
    journal.clear();
    Headless::AdvanceFrames(2);
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    // No frame has run since SetActive, so both callbacks happen inside that call, while Start
    // still waits for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"d:Awake", "d:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesButStillAwakes) {
    // Build so the behaviour is disabled before its activation runs.
    Templates::Register("Disabled", [] {
        GameObject* t = GameObject::Create("T");
        // The builder runs before activation, so OnEnable finds the behaviour disabled and is
        // skipped, while Awake still runs.
        AddRecorder(t, "t")->SetEnabled(false);
        return t;
    });
    GameObject* t = Templates::Instantiate("Disabled");
    EXPECT_EQ(journal, (std::vector<std::string>{"t:Awake"}));
    Headless::AdvanceFrames(1);
    // Still just the Awake entry: a disabled behaviour does not get its Start either.
    EXPECT_EQ(journal.size(), 1u);
    t->GetComponent<Recorder>()->SetEnabled(true);
    Headless::AdvanceFrames(1, 0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"t:Awake", "t:OnEnable", "t:Start", "t:Update", "t:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsThenReadNull) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", &parent->transform());
    Recorder* r = AddRecorder(child, "c");
    // One reference each to the parent, its child and the child's component, to show that
    // destroying the parent takes all three.
    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    Ref<Recorder> recorderRef(r);
    Headless::AdvanceFrames(1);

    // Destroyed from inside a frame: the rest of the frame still sees it.
    class Destroyer : public Behaviour {
    public:
        Ref<GameObject> target;
        bool sawTargetAfterDestroy = false;
        void Update() override {
            // Once the target is gone the reference tests false, so later frames do not destroy
            // again.
            if (!target) return;
            Destroy(target);
            // Read straight after Destroy in the same Update; true means the object outlives the
            // call.
            sawTargetAfterDestroy = bool(target);
        }
    };
    auto* d = GameObject::Create("Destroyer")->AddComponent<Destroyer>();
    d->target = parentRef;
    journal.clear();
    Headless::AdvanceFrames(1, 0.0);
    EXPECT_TRUE(d->sawTargetAfterDestroy);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    // The child updated before the destroy was asked for (it was created first); from
    // then on it got no callbacks but its OnDisable and OnDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:Update", "c:OnDisable", "c:OnDestroy"}));

    // A new object reusing the slot is not reached through the old reference.
    GameObject* fresh = GameObject::Create("Fresh");
    EXPECT_FALSE(parentRef);
    EXPECT_NE(Ref<GameObject>(fresh), parentRef);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* o = GameObject::Create("A");
    Recorder* r = AddRecorder(o, "a");
    Ref<Recorder> ref(r);
    // Two stages: GetComponent stops finding the component at once, while the reference is checked
    // only after a frame has ended.
    Destroy(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);  // already out of sight
    Headless::AdvanceFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("A"), o);
}

TEST_F(LifecycleTest, FindAndTagsSearchOnlyActiveObjects) {
    GameObject* a = GameObject::Create("Kite");
    a->tag = "Player";
    GameObject* b = GameObject::Create("Kite2");
    b->tag = "Player";
    GameObject* c = GameObject::Create("Ground");
    c->tag = "Ground";
    EXPECT_EQ(GameObject::Find("Kite2"), b);
    EXPECT_EQ(GameObject::FindWithTag("Ground"), c);
    // Compared as a list, so the order counts as well: a was created before b.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a, b}));
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{b}));
    // Kite2 is still active here, so this also shows that Find matches the whole name and not its
    // beginning.
    EXPECT_EQ(GameObject::Find("Kite"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
}

TEST_F(LifecycleTest, BehaviourCreatedDuringUpdateStartsNextFrame) {
    class Spawner : public Behaviour {
    public:
        bool spawned = false;
        void Update() override {
            // Spawns once; otherwise the second frame would add another recorder and its entries.
            if (spawned) return;
            spawned = true;
            AddRecorder(GameObject::Create("Spawned"), "s");
        }
    };
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    Headless::AdvanceFrames(1, 0.0);
    // The new recorder wakes inside the spawner's Update but gets nothing more in that frame, not
    // even LateUpdate.
    EXPECT_EQ(journal, (std::vector<std::string>{"s:Awake", "s:OnEnable"}));
    Headless::AdvanceFrames(1, 0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"s:Awake", "s:OnEnable", "s:Start", "s:Update", "s:LateUpdate"}));
}

}  // namespace
