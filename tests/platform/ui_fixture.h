#pragma once
// A fresh engine and a 1280 x 720 screen, with helpers that build interface elements.

#include <memory>

#include "engine_fixture.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui.h"

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::ResetForTests();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Screen::ResetForTests();
    }

    static RectTransform& Rt(GameObject* o) { return static_cast<RectTransform&>(o->transform()); }

    // A root canvas with a reference resolution of 1280 x 720.
    static Canvas* MakeCanvas(int sortingOrder = 0, float match = 0.f) {
        GameObject* o = GameObject::CreateWith("Canvas", std::make_unique<RectTransform>());
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        c->matchWidthOrHeight = match;
        return c;
    }

    // An element with its lower-left corner at `corner` (canvas units from the parent's
    // lower left) and the given size.
    static GameObject* MakeElement(const char* name, Transform& parent, Vector2 corner, Vector2 size) {
        GameObject* o = GameObject::CreateWith(name, std::make_unique<RectTransform>(), &parent);
        RectTransform& rt = Rt(o);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(corner);
        return o;
    }

    // An element with an image and a button.
    static Button* MakeButton(const char* name, Transform& parent, Vector2 corner, Vector2 size) {
        GameObject* o = MakeElement(name, parent, corner, size);
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }

    static void MakeEventSystem() { GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    // One frame with a touch event for `finger`.
    static void TouchFrame(int finger, TouchPhase phase, Vector2 position, int tapCount = 1) {
        Input::QueueTouch(finger, phase, position, tapCount);
        Headless::AdvanceFrames(1);
    }
    static void Tap(Vector2 position) {
        TouchFrame(0, TouchPhase::Began, position);
        TouchFrame(0, TouchPhase::Ended, position);
    }
};
