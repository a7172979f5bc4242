/*
 * Builds a bare match scene with a camera, an event system, a canvas and one panel, plus the watch
 * that reports a lost connection. The panel prints who is in the current network room. Nothing
 * pushes changes to it: the label is rebuilt from the room's member list on every frame, so joins
 * and leaves show by themselves.
 */
#include "content/scenes/online_match_placeholder.h"

#include <memory>
#include <string>

#include "common/scene_names.h"
#include "content/scenes/no_internet_panel.h"
#include "content/scenes/persistent_objects.h"
#include "content/ui/ui_style.h"
#include "platform/network.h"
#include "platform/object.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui_events.h"
#include "platform/ui_graphic.h"
#include "platform/ui_rect.h"

namespace {

constexpr Vector2 kReferenceResolution{1280, 720};

// Shows the members of the room as they stand.
class MatchMembers : public Behaviour {
public:
    Ref<Text> text;
    void Update() override {
        Text* t = text.Get();
        const NetRoom* room = Network::room();
        if (!t) return;
        std::string line;
        // With Ann as master client and Bob as second member this gives "Ann *   VS   Bob".
        // Without a room the line stays empty, which clears names left from before.
        if (room)
            for (const NetMember& m : room->members)
                line += (line.empty() ? "" : "   VS   ") + m.nickName + (m.player == room->masterClient ? " *" : "");
        t->text = line;
    }
};

void BuildPlaceholder() {
    EnsurePersistentObjects();
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* root = GameObject::CreateWith("Canvas", std::make_unique<RectTransform>());
    root->AddComponent<Canvas>()->referenceResolution = kReferenceResolution;
    Transform* ui = &root->transform();
    GameObject* back = UiStyle::ScreenPanel("Match_Panel", ui, true);
    Transform* p = &back->transform();
    UiStyle::Label("Title", p, {0.5f, 1}, {0, -80}, {1100, 80}, "ONLINE MATCH", 54, TextAnchor::MiddleCenter,
                   UiStyle::kTitle);
    auto* members = back->AddComponent<MatchMembers>();
    members->text = UiStyle::Label("Members", p, {0.5f, 0.5f}, {0, 0}, {1200, 80}, "", 40);

    BuildNoInternetWatch(ui, "OK", {});
}

}  // namespace

void RegisterOnlineMatchPlaceholder() {
    // The real match registers under the same name with the same check, so whichever is called
    // first keeps the name.
    if (SceneManager::IsRegistered(SceneNames::PlayArea_IND_Online)) return;
    SceneManager::Register(SceneNames::PlayArea_IND_Online, BuildPlaceholder);
}
