#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics.h"

namespace {

class ContactLog : public Behaviour {
public:
    std::vector<std::string> triggers, collisions;
    Vector3 lastNormal{0, 0, 0};
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c.gameObject->name);
        lastNormal = c.normal;
    }
};

GameObject* MakeBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
}

using PhysicsTest = EngineTest;

TEST_F(PhysicsTest, TriggerReportsOncePerEntryToBothSides) {
    GameObject* volume = MakeBox("AI_String", {0, 0, 0}, {0.07f, 0.07f, 10}, true);
    auto* volumeLog = volume->AddComponent<ContactLog>();
    GameObject* string = MakeBox("PlayerString", {5, 0, 0}, {4, 0.07f, 0.07f}, true);
    string->tag = "Player";
    auto* stringLog = string->AddComponent<ContactLog>();

    Headless::AdvanceFrames(5);
    EXPECT_TRUE(volumeLog->triggers.empty());
    string->transform().SetPosition({1, 0, 0});  // now crossing
    Headless::AdvanceFrames(30);
    EXPECT_EQ(volumeLog->triggers, (std::vector<std::string>{"PlayerString"}));
    EXPECT_EQ(stringLog->triggers, (std::vector<std::string>{"AI_String"}));
    string->transform().SetPosition({5, 0, 0});  // leaves
    Headless::AdvanceFrames(3);
    string->transform().SetPosition({1, 0, 0});  // and enters again
    Headless::AdvanceFrames(3);
    EXPECT_EQ(volumeLog->triggers.size(), 2u);
}

TEST_F(PhysicsTest, OrientedBoxesUseTheirRotation) {
    GameObject* a = MakeBox("A", {0, 0, 0}, {0.1f, 0.1f, 10});
    GameObject* b = MakeBox("B", {3, 0, 3}, {0.1f, 0.1f, 0.1f});
    auto* boxA = a->GetComponent<BoxCollider>();
    auto* boxB = b->GetComponent<BoxCollider>();
    EXPECT_FALSE(Physics::Overlap(*boxA, *boxB));
    a->transform().SetEulerAngles({0, 45, 0});  // the long box now points at B
    EXPECT_TRUE(Physics::Overlap(*boxA, *boxB));
    // Centre is in the object's axes: moving it along local z slides along the diagonal.
    a->transform().SetEulerAngles({0, 0, 0});
    boxB->center = {0, 0, 0};
    b->transform().SetPosition({0, 0, 8});
    EXPECT_FALSE(Physics::Overlap(*boxA, *boxB));
    boxA->center = {0, 0, 4};
    EXPECT_TRUE(Physics::Overlap(*boxA, *boxB));
    // A box of zero size touches nothing (a cut string's volume).
    boxA->size = {0, 0, 0};
    EXPECT_FALSE(Physics::Overlap(*boxA, *boxB));
}

TEST_F(PhysicsTest, FallingBodyRestsOnTheGroundAndReportsOneCollision) {
    GameObject* ground = MakeBox("Ground", {0, -6, 0}, {100, 2, 100});
    ground->tag = "Ground";
    GameObject* kite = MakeBox("Kite", {0, 0, 0}, {1, 1, 0.2f});
    auto* body = kite->AddComponent<Rigidbody>();
    auto* log = kite->AddComponent<ContactLog>();
    body->useGravity = false;
    Headless::AdvanceSeconds(1);
    EXPECT_NEAR(kite->transform().position().y, 0, 1e-6);  // gravity off: stays

    body->useGravity = true;
    Headless::AdvanceSeconds(3);
    // Ground top at -5, kite half height 0.5.
    EXPECT_NEAR(kite->transform().position().y, -4.5, 0.01);
    EXPECT_EQ(log->collisions, (std::vector<std::string>{"Ground"}));
    EXPECT_NEAR(log->lastNormal.y, 1, 1e-4);
    EXPECT_GE(body->velocity.y, -0.2f);  // resting, not accumulating speed into the floor
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityAndSwitchingDiscardsVelocity) {
    GameObject* kite = MakeBox("Kite", {0, 0, 0}, {1, 1, 1});
    auto* body = kite->AddComponent<Rigidbody>();
    Headless::AdvanceSeconds(0.5);
    EXPECT_LT(body->velocity.y, -1.f);
    body->SetKinematic(true);
    EXPECT_EQ(body->velocity, Vector3(0, 0, 0));
    float y = kite->transform().position().y;
    Headless::AdvanceSeconds(0.5);
    EXPECT_EQ(kite->transform().position().y, y);
    body->SetKinematic(false);  // "stop the body's motion": on and off again
    EXPECT_EQ(body->velocity, Vector3(0, 0, 0));
}

TEST_F(PhysicsTest, DisabledOrInactiveCollidersTouchNothing) {
    GameObject* volume = MakeBox("Volume", {0, 0, 0}, {2, 2, 2}, true);
    auto* log = volume->AddComponent<ContactLog>();
    GameObject* other = MakeBox("Other", {0, 0, 0}, {1, 1, 1});
    other->GetComponent<BoxCollider>()->enabled = false;
    Headless::AdvanceFrames(3);
    other->SetActive(false);
    other->GetComponent<BoxCollider>()->enabled = true;
    Headless::AdvanceFrames(3);
    EXPECT_TRUE(log->triggers.empty());
    other->SetActive(true);
    Headless::AdvanceFrames(3);
    EXPECT_EQ(log->triggers.size(), 1u);
}

// A crowd of turned, scaled and nested boxes, long thin volumes among small ones: every
// trigger reports exactly the boxes it overlaps, as testing every pair would find them.
TEST_F(PhysicsTest, CrowdedTriggersReportJustTheBoxesTheyOverlap) {
    constexpr int kBoxes = 120;
    uint32_t seed = 12345;
    auto next = [&](float low, float high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * float(seed >> 8) / float(1u << 24);
    };
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetEulerAngles({10, 30, 0});
    holder->transform().SetLocalScale({1.5f, 1, 1});
    std::vector<GameObject*> boxes;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < kBoxes; ++i) {
        bool string = i % 3 == 0;
        Vector3 size = string ? Vector3{0.1f, 0.1f, next(10, 40)} : Vector3{next(0.5f, 3), next(0.5f, 3), next(0.5f, 3)};
        GameObject* o = MakeBox("Box " + std::to_string(i), {next(-15, 15), next(-5, 5), next(-15, 15)}, size,
                                string || i % 4 == 1);
        if (i % 5 == 2) o->transform().SetParent(&holder->transform());
        o->transform().SetEulerAngles({next(0, 360), next(0, 360), next(0, 360)});
        boxes.push_back(o);
        logs.push_back(o->AddComponent<ContactLog>());
    }
    // Pairs that just touch face to face, turned every way, where bounds cut too tight would miss them.
    for (int i = 0; i < 10; ++i) {
        Vector3 at{next(-15, 15), next(-5, 5), next(-15, 15)};
        Quaternion turn = Euler({next(0, 360), next(0, 360), next(0, 360)});
        for (int side = 0; side < 2; ++side) {
            GameObject* o = MakeBox("Touching " + std::to_string(i) + "/" + std::to_string(side),
                                    at + turn * Vector3{float(side), 0, 0}, {1, 1, 1}, side == 0);
            o->transform().SetRotation(turn);
            boxes.push_back(o);
            logs.push_back(o->AddComponent<ContactLog>());
        }
    }
    const int kAll = int(boxes.size());
    Headless::AdvanceFrames(2);
    int overlapping = 0;
    for (int i = 0; i < kAll; ++i) {
        auto* a = boxes[size_t(i)]->GetComponent<BoxCollider>();
        std::vector<std::string> expected;
        for (int j = 0; j < kAll; ++j) {
            auto* b = boxes[size_t(j)]->GetComponent<BoxCollider>();
            if (i != j && (a->isTrigger || b->isTrigger) && Physics::Overlap(*a, *b))
                expected.push_back(boxes[size_t(j)]->name);
        }
        overlapping += int(expected.size());
        std::vector<std::string> reported = logs[size_t(i)]->triggers;
        std::sort(expected.begin(), expected.end());
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(reported, expected) << boxes[size_t(i)]->name;
    }
    EXPECT_GT(overlapping, 20) << "the crowd is too sparse to show anything";
}

// A body pushed out of one box into another that was far from it before the push is
// pushed out of that one too, in the same step, as the boxes come in order.
TEST_F(PhysicsTest, BodyPushedIntoAnotherBoxIsPushedOutOfItInTheSameStep) {
    GameObject* kite = MakeBox("Kite", {0, 0, 0}, {1, 1, 1});
    auto* body = kite->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* log = kite->AddComponent<ContactLog>();
    MakeBox("Floor", {0, -2.1f, 0}, {40, 5, 40});  // top at 0.4: the kite sinks 0.9 into it
    MakeBox("Ceiling", {0, 2.2f, 0}, {40, 2, 40});  // bottom at 1.2, clear of the kite until it is pushed
    Headless::AdvanceFrames(2);  // the first fixed step
    // Up 0.9 out of the floor, which leaves it 0.2 into the ceiling, then down 0.2 out of that.
    EXPECT_NEAR(kite->transform().position().y, 0.7f, 1e-4f);
    std::vector<std::string> collisions = log->collisions;
    std::sort(collisions.begin(), collisions.end());
    EXPECT_EQ(collisions, (std::vector<std::string>{"Ceiling", "Floor"}));
}

}  // namespace
