#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/behaviour.h"
#include "platform/physics.h"

namespace {

struct Pressable {
    virtual ~Pressable() = default;
    int presses = 0;
};
class Base : public Behaviour {};
// The interface comes first, so the Component inside sits away from the object's start.
class Derived : public Pressable, public Base {};
class Other : public Behaviour {};

// What a scan with dynamic_cast would find, the answer kinds are remembered against.
template <class T>
T* ScanFor(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
}

using ComponentsTest = EngineTest;

TEST_F(ComponentsTest, LookUpsByKindFindWhatADynamicCastFinds) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Other>();
    a->AddComponent<Derived>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Base>();
    b->AddComponent<BoxCollider>();
    // Twice each: the second answer comes from what the first one learnt.
    for (int pass = 0; pass < 2; ++pass) {
        for (GameObject* o : {a, b}) {
            SCOPED_TRACE(o->name + " pass " + std::to_string(pass));
            EXPECT_EQ(o->GetComponent<Base>(), ScanFor<Base>(*o));
            EXPECT_EQ(o->GetComponent<Derived>(), ScanFor<Derived>(*o));
            EXPECT_EQ(o->GetComponent<Pressable>(), ScanFor<Pressable>(*o));
            EXPECT_EQ(o->GetComponent<Other>(), ScanFor<Other>(*o));
            EXPECT_EQ(o->GetComponent<Behaviour>(), ScanFor<Behaviour>(*o));
            EXPECT_EQ(o->GetComponent<Collider>(), ScanFor<Collider>(*o));
            EXPECT_EQ(o->GetComponent<Rigidbody>(), nullptr);
        }
    }
    a->GetComponent<Pressable>()->presses = 3;
    EXPECT_EQ(ScanFor<Derived>(*a)->presses, 3);
    EXPECT_EQ(b->GetComponents<Behaviour>(), std::vector<Behaviour*>{ScanFor<Base>(*b)});
    EXPECT_EQ(a->GetComponents<Behaviour>().size(), 2u);
    EXPECT_EQ(detail::ComponentCast<Base>(static_cast<Component*>(nullptr)), nullptr);
}

}  // namespace
