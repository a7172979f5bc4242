#include "menus/back_pressed.h"

#include "menus/sound_manager.h"
#include "platform/input.h"
#include "platform/ui_focus.h"

namespace {

// Chosen: a panel counts as shown when it is on screen, so a dialog left switched on
// inside a hidden parent is not closed by a press the player cannot see act.
bool Shown(const Ref<GameObject>& panel) {
    GameObject* p = panel.Get();
    return p && p->activeInHierarchy();
}

void SetShown(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* p = panel.Get()) p->SetActive(shown);
}

}  // namespace

void BACK_PRESSED::Update() {
    const bool backDown = Input::GetKeyDown(KeyCode::Escape);
    if (!backDown) return;
    bool anyDialog = false;
    for (const Ref<GameObject>& dialog : All_Dialog_Obj) anyDialog = anyDialog || Shown(dialog);
    // Chosen: a panel over the home screen goes back as its BACK button does, so the home
    // screen below it never asks about leaving; a dialog over the panel closes first.
    if (!anyDialog && !Shown(Exit_Can)) {
        for (const Ref<Button>& back : Panel_Back_BTN) {
            Button* button = back.Get();
            if (!button || !FocusNavigator::IsReachable(button->gameObject())) continue;
            button->Click();
            return;
        }
    }
    // 1. On the bare home screen, ask before leaving:
    if (!Shown(Exit_Can) && Shown(HomeScreen_Can) && !anyDialog) {
        SetShown(Exit_Can, true);
        BT_Sound();
        // 2. Pressed again, the question goes:
    } else if (Shown(Exit_Can)) {
        SetShown(Exit_Can, false);
        BT_Sound();
        // 3. Otherwise it closes the first dialog showing:
    } else {
        for (const Ref<GameObject>& dialog : All_Dialog_Obj) {
            if (!Shown(dialog)) continue;
            SetShown(dialog, false);
            BT_Sound();
            break;
        }
    }
}

void BACK_PRESSED::BT_Sound() {
    if (Sound_Manager* manager = Sound_Manager::Find()) manager->BT_CLICK_Sound();
}
