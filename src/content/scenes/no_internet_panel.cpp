/*
 * Builds a hidden no-internet panel with a single button, together with the InternetEvent object
 * that holds the panel; the play-scene form reuses the general one with a button that goes home.
 */
#include "content/scenes/no_internet_panel.h"

#include <utility>

#include "content/ui/ui_style.h"
#include "level/playarea.h"
#include "multiplayer/internet_event.h"
#include "platform/object.h"

GameObject* BuildNoInternetWatch(Transform* ui, const std::string& caption, std::function<void()> onPress) {
    GameObject* panel = UiStyle::ScreenPanel("NO_Internet_Can_Obj", ui, false, {0.02f, 0.02f, 0.08f, 0.62f});
    GameObject* box = UiStyle::DialogPanel("Box", &panel->transform(), {640, 320}, "NO INTERNET");
    // The box stays on inside the panel, so showing or hiding the outer panel is enough.
    box->SetActive(true);
    UiStyle::Label("Text", &box->transform(), {0.5f, 0.5f}, {0, 20}, {580, 90}, "No internet connection!", 34);
    Ref<GameObject> shown = panel;
    UiStyle::CaptionButton("BT_No_Internet", &box->transform(), {0.5f, 0}, {0, 60}, {220, 72}, caption,
                           [shown, onPress = std::move(onPress)] {
                               // The panel is hidden before the action runs, because the action
                               // may leave the scene. An empty action just closes the panel.
                               if (GameObject* p = shown.Get()) p->SetActive(false);
                               if (onPress) onPress();
                           },
                           UiStyle::kButtonCalm, 30);
    GameObject::Create("InternetEvent")->AddComponent<InternetEvent>()->NO_Internet_Can_Obj = panel;
    return panel;
}

GameObject* BuildNoInternetWatch(Transform* ui, Playarea& area) {
    Ref<Playarea> home = &area;
    return BuildNoInternetWatch(ui, "HOME", [home] {
        if (Playarea* a = home.Get()) a->BT_Home();
    });
}
