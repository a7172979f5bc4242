#include "menus/all_buttons.h"

#include <string>

#include "common/stored_keys.h"
#include "menus/item_drag.h"
#include "platform/debug.h"
#include "platform/stored_settings.h"
#include "platform/ui_rect.h"

namespace {

constexpr int kMarkerDone = 100;

RectTransform* RectOf(const Ref<GameObject>& object) {
    return object ? dynamic_cast<RectTransform*>(&object->transform()) : nullptr;
}

}  // namespace

void AllButtons::ResetStatics() {
    Instance = nullptr;
    ItemDrag::onPlaceSaved = nullptr;
}

void AllButtons::Awake() {
    if (Instance) return;
    Instance = this;
    ItemDrag::onPlaceSaved = [] {
        if (AllButtons::Instance) AllButtons::Instance->CheckGameplayBT_POSITION();
    };
}

void AllButtons::OnDestroy() {
    if (Instance.Get() != this) return;
    Instance = nullptr;
    ItemDrag::onPlaceSaved = nullptr;
}

void AllButtons::Start() {
    // Chosen: the copies are placed here as well as when each wakes, because a copy on
    // a panel that starts hidden wakes only when the panel is first shown, and the
    // gameplay controls must take the saved layout from the scene's start.
    for (Ref<GameObject>& copy : allBt)
        if (ItemDrag* drag = copy ? copy->GetComponent<ItemDrag>() : nullptr) drag->RestoreSavedPosition();
    RecordFactoryLayoutOnce();
    CheckGameplayBT_POSITION();
}

void AllButtons::RecordFactoryLayoutOnce() {
    if (StoredSettings::ReadInt(Keys::FirstTimeButton) != 0) return;
    StoredSettings::WriteInt(Keys::FirstTimeButton, kMarkerDone);
    for (Ref<GameObject>& copy : allBt) {
        RectTransform* rect = RectOf(copy);
        ItemDrag* drag = copy ? copy->GetComponent<ItemDrag>() : nullptr;
        if (!rect || !drag) continue;
        ControlLayout::WritePosition(drag->btId, ControlLayout::Slot::Factory, rect->anchoredPosition());
    }
}

void AllButtons::CheckGameplayBT_POSITION() {
    if (Gameplay_allBt.empty()) return;
    for (std::size_t i = 0; i < allBt.size() && i < Gameplay_allBt.size(); ++i) {
        if (!allBt[i] || !Gameplay_allBt[i]) continue;
        Gameplay_allBt[i]->transform().SetPosition(allBt[i]->transform().position());
    }
}

void AllButtons::ResetPosition() {
    // The play scene's first-play reset may run before this editor's Start; the factory
    // layout must exist before it is read, or every control would go to the origin.
    RecordFactoryLayoutOnce();
    for (Ref<GameObject>& copy : allBt) {
        RectTransform* rect = RectOf(copy);
        ItemDrag* drag = copy ? copy->GetComponent<ItemDrag>() : nullptr;
        if (!rect || !drag) continue;
        // Chosen: a copy with no recorded factory place (the other play scene recorded the
        // layout without it) goes back to where this scene put it, not to the origin.
        Vector2 factory = drag->scenePosition();
        ControlLayout::ReadPosition(drag->btId, ControlLayout::Slot::Factory, factory);
        rect->SetAnchoredPosition(factory);
        ControlLayout::WritePosition(drag->btId, ControlLayout::Slot::Saved, factory);
    }
    CheckGameplayBT_POSITION();
}
