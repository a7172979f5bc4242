/*
 * Pins down the rotation convention and the Transform operations that rest on it: moving, turning,
 * aiming, parenting and finding by path. Rotations are mostly compared by where they send forward
 * and up, because two directions fix a rotation while different angle triples can describe the
 * same one. Float results are compared within a tolerance, and angles on the circle.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/object.h"

namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles 359.99 and 0 are the same heading; compare on the circle.
void ExpectAnglesNear(Vector3 actual, Vector3 expected) {
    for (int i = 0; i < 3; ++i) {
        // fmod drops whole turns, then the shorter way round counts: 359.9995 against 0 gives d =
        // 359.9995, and 360 - d = 0.0005 passes.
        float d = std::fmod(std::fabs(actual[i] - expected[i]), 360.f);
        EXPECT_LT(std::min(d, 360.f - d), 1e-3f) << "axis " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

using TransformTest = EngineTest;

// Forward is +Z and up is +Y: a positive yaw turns forward to +X, a negative pitch lifts it to +Y,
// and a positive roll tips up over to -X.
TEST(EulerConvention, TestVectorsOfTheDesign) {
    ExpectNear(Euler(0, 90, 0) * Vectors::forward, {1, 0, 0});
    ExpectNear(Euler(-90, 0, 0) * Vectors::forward, {0, 1, 0});
    ExpectNear(Euler(0, 0, 90) * Vectors::up, {-1, 0, 0});
    // Order: z first, then x, then y, about the world axes.
    Quaternion composed = Euler(0, 90, 0) * Euler(30, 0, 0) * Euler(0, 0, 45);
    Quaternion direct = Euler(30, 90, 45);
    ExpectNear(direct * Vectors::up, composed * Vectors::up);
    ExpectNear(direct * Vectors::forward, composed * Vectors::forward);
}

TEST(EulerConvention, AnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 set, read;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-55, 0, 0}, {305, 0, 0}},  // looking 55 degrees up
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -90}, {0, 0, 270}},
        {{10, 20, 30}, {10, 20, 30}},
        {{300, 70, 180}, {300, 70, 180}},
        {{0, 290, 90}, {0, 290, 90}},
        {{0, 0, 180}, {0, 0, 180}},
        {{0, 400, 0}, {0, 40, 0}},
        // x beyond 90 reads as the same rotation with x folded into [-90, 90].
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set.x << "," << c.set.y << "," << c.set.z);
        Vector3 read = EulerAngles(Euler(c.set));
        ExpectAnglesNear(read, c.read);
        // The range needs its own check, since ExpectAnglesNear would also accept -55 where 305 is
        // expected.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.f);
            EXPECT_LT(read[i], 360.f);
        }
        // And the reading is the same rotation.
        ExpectNear(Euler(read) * Vectors::forward, Euler(c.set) * Vectors::forward);
        ExpectNear(Euler(read) * Vectors::up, Euler(c.set) * Vectors::up);
    }
}

// At x = 90 or -90, yaw and roll turn about the same vertical line, so the angles read back need
// not be the ones set: {-90, 30, 0} and {-90, 0, 30} are one rotation. Only the resulting
// directions are compared.
TEST(EulerConvention, StraightUpAndDownKeepTheRotation) {
    for (Vector3 set : {Vector3{-90, 30, 0}, Vector3{90, 0, 45}, Vector3{-90, 0, 0}}) {
        Vector3 read = EulerAngles(Euler(set));
        ExpectNear(Euler(read) * Vectors::forward, Euler(set) * Vectors::forward);
        ExpectNear(Euler(read) * Vectors::up, Euler(set) * Vectors::up);
    }
}

// Translate uses the object's own axes unless Space::World is given. After the yaw of 90 a move of
// 2 along own z raises world x by 2, while the world move changes z alone.
TEST_F(TransformTest, TranslateMovesAlongOwnAxes) {
    GameObject* kite = GameObject::Create("Kite");
    Transform& t = kite->transform();
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 2});
    ExpectNear(t.position(), {2, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.position(), {2, 0, 1});
    // Rolled 90: the own up axis points to -X.
    t.SetEulerAngles({0, 0, 90});
    t.Translate({0, 1, 0});
    ExpectNear(t.position(), {1, 0, 1});
}

TEST_F(TransformTest, RotatePostMultipliesInOwnAxes) {
    Transform& t = GameObject::Create("Kite")->transform();
    t.SetEulerAngles({0, 90, 0});
    t.Rotate({0, 0, 6});  // a roll about the kite's own forward, which points to +X
    ExpectAnglesNear(t.eulerAngles(), {0, 90, 6});
    // Own-axis roll simply adds up, 6 + 14 * 6 = 90, and the yaw must not drift over the fifteen
    // small turns.
    for (int i = 0; i < 14; ++i) t.Rotate({0, 0, 6});
    ExpectAnglesNear(t.eulerAngles(), {0, 90, 90});
    // World rotation pre-multiplies: a world yaw leaves the roll alone.
    t.Rotate({0, 90, 0}, Space::World);
    ExpectAnglesNear(t.eulerAngles(), {0, 180, 90});
}

TEST_F(TransformTest, LookAtTurnsForwardTowardTheTarget) {
    Transform& rig = GameObject::Create("Rig")->transform();
    rig.SetPosition({0, 0, -10});
    struct Case {
        Vector3 target;
        Vector3 angles;
    };
    // Targets are world points, not directions: from the rig at z = -10, {10, 0, -10} lies
    // straight along +X and so needs a yaw of 90.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 0}},
        {{10, 0, -10}, {0, 90, 0}},
        {{0, 10, 0}, {315, 0, 0}},  // 45 degrees up reads 315
        {{-10, 0, -10}, {0, 270, 0}},
    };
    for (const Case& c : cases) {
        rig.LookAt(c.target);
        ExpectAnglesNear(rig.eulerAngles(), c.angles);
        ExpectNear(rig.forward(), glm::normalize(c.target - rig.position()));
        // The condition becomes 1 or 0 and the tolerance is 0, so this passes only when up.y is
        // above zero.
        EXPECT_NEAR(rig.up().y > 0 ? 1 : 0, 1, 0);  // never upside down
    }
    // Looking straight up runs parallel to the world's up axis, which leaves the heading open; the
    // expected answer keeps right on +X.
    Quaternion look = LookRotation({0, 1, 0});
    ExpectNear(look * Vectors::forward, {0, 1, 0});
    ExpectNear(look * Vectors::right, {1, 0, 0});
}

TEST_F(TransformTest, ChildFollowsParentAndKeepsWorldPoseWhenReparented) {
    Transform& parent = GameObject::Create("Parent")->transform();
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 90, 0});
    Transform& child = GameObject::Create("Child", &parent)->transform();
    child.SetLocalPosition({0, 0, 1});
    // The parent's yaw turns the local step of 1 along z into world +X: {1, 2, 3} + {1, 0, 0}.
    ExpectNear(child.position(), {2, 2, 3});
    ExpectAnglesNear(child.eulerAngles(), {0, 90, 0});

    // SetPosition takes a world point even on a child, so the local position is worked back
    // through the parent, and InverseTransformPoint has to agree with it.
    child.SetPosition({0, 0, 0});
    ExpectNear(child.position(), {0, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.position()), child.localPosition());

    // Without a second argument the world pose is kept and the local values change to suit the new
    // parent.
    child.SetParent(nullptr);
    ExpectNear(child.position(), {0, 0, 0});
    ExpectAnglesNear(child.eulerAngles(), {0, 90, 0});

    Transform& other = GameObject::Create("Other")->transform();
    other.SetLocalScale({2, 2, 2});
    // With false the local values are kept instead, so the child now takes on the new parent's
    // scale: local x = 1 becomes world x = 2.
    child.SetParent(&other, false);
    ExpectNear(child.localPosition(), {0, 0, 0});
    child.SetLocalPosition({1, 0, 0});
    ExpectNear(child.position(), {2, 0, 0});
}

TEST_F(TransformTest, FindsChildrenByNameAndPath) {
    GameObject* rig = GameObject::Create("Rig");
    GameObject* joy = GameObject::Create("Joystick", &rig->transform());
    GameObject* dir = GameObject::Create("Direction", &joy->transform());
    EXPECT_EQ(rig->transform().Find("Joystick/Direction"), &dir->transform());
    // A bare name is found at any depth here, as Direction is a grandchild of the rig. A path has
    // to match in full, or the result is null.
    EXPECT_EQ(rig->transform().Find("Direction"), &dir->transform());
    EXPECT_EQ(rig->transform().Find("Joystick/Nothing"), nullptr);
    // GameObject::Find starts its path with the root's own name, while Transform::Find starts
    // below the transform it is called on.
    EXPECT_EQ(GameObject::Find("Rig/Joystick/Direction"), dir);
    EXPECT_TRUE(dir->transform().IsChildOf(rig->transform()));
    // A loop is refused.
    rig->transform().SetParent(&dir->transform());
    EXPECT_EQ(rig->transform().parent(), nullptr);
}

}  // namespace
