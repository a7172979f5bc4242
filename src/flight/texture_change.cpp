#include "flight/texture_change.h"

#include <optional>
#include <string>

#include "ai/offline_room_manager.h"
#include "common/play_modes.h"
#include "common/stored_keys.h"
#include "flight/random_tail_display.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/stored_settings.h"

namespace {

int StoredMode() {
    return StoredSettings::ReadInt(Keys::IND_PAK_MODE_SELECT);
}

bool InLevelMode() {
    return StoredSettings::ReadInt(Keys::MODE_SELECT) == WayOfPlay::Level;
}

bool InOfflineRoom() {
    return StoredSettings::ReadInt(Keys::ONLINE_MODE) != 1 &&
           StoredSettings::ReadInt(Keys::OFFLINE_ROOM_JOIN) == 1;
}

// The offline room's controller fixes its opponent's kite and clothes before any kite
// starts; without a controller the random draw stands.
std::optional<int> RoomChosenAIKite() {
    if (Offline_Room_Manager* room = Offline_Room_Manager::instance.Get()) return room->AI_KITE_INDEX;
    return std::nullopt;
}
std::optional<int> RoomChosenClothes() {
    if (Offline_Room_Manager* room = Offline_Room_Manager::instance.Get()) return room->AI_Character_Cloth_INDEX;
    return std::nullopt;
}

// A number from 1 to the length of `list`, both ends included.
int DrawNumber(const std::vector<std::shared_ptr<Material>>& list) {
    return Random::Range(1, int(list.size()) + 1);
}

// The kite or reel number the player uses: the level's own in level mode.
int PlayerNumber(const std::string& selectedKey) {
    return StoredSettings::ReadInt(InLevelMode() ? Keys::LVL_NO : selectedKey);
}

}  // namespace

// Chosen: a selector has one role; should a model carry several flags, the first in
// this order is the one that dresses it, since they would all write the same slot.
void Texture_Change::Start() {
    if (Player_Kite) {
        DressPlayerKite();
    } else if (AI_Kite) {
        DressAIKite();
    } else if (AI_Character) {
        DressAICharacter();
    } else if (Reel) {
        DressReel();
        StartSequence(DressReelAgain());
    }
}

void Texture_Change::DressPlayerKite() {
    const int mode = StoredMode();
    WearKite(mode, PlayerNumber(Keys::SelectedKiteKey(mode)));
}

// Chosen: the animated variant shows only while kite 10 is actually worn, so a list too
// short for the number never leaves it over another kite; and a mode other than 1 or 2
// (nothing chosen yet) dresses no kite rather than guessing a family.
bool Texture_Change::WearKite(int mode, int kite) {
    if (mode == Theme::India) {
        const bool worn = PutMaterial(New_Matirial, kite);
        ShowAnimatedKite(worn && kite == kAnimatedKiteNumber);
        return worn;
    }
    if (mode == Theme::Pakistan) {
        ShowAnimatedKite(false);
        return PutMaterial(New_Matirial_Mode2, kite);
    }
    Debug::LogWarning("Texture_Change: no kite family for mode " + std::to_string(mode));
    return false;
}

// The opponents fly the other family's kites.
void Texture_Change::DressAIKite() {
    int kite = DrawNumber(New_Matirial);
    if (InOfflineRoom() && !Extra_Random) {
        if (std::optional<int> chosen = RoomChosenAIKite()) kite = *chosen;
    }
    if (RandomTail_Display* tail = AI_Trail_Script.Get()) {
        tail->AI_Kite_ID = kite;
        tail->tailManager(0, 0, 0);
    }
    const int mode = StoredMode();
    if (mode == Theme::India) {
        ShowAnimatedKite(false);
        PutMaterial(New_Matirial_Mode2, kite);
    } else if (mode == Theme::Pakistan) {
        const bool worn = PutMaterial(New_Matirial, kite);
        ShowAnimatedKite(worn && kite == kAnimatedKiteNumber);
    } else {
        Debug::LogWarning("Texture_Change: no AI kite family for mode " + std::to_string(mode));
    }
}

void Texture_Change::DressAICharacter() {
    int clothes = DrawNumber(New_Matirial);
    if (InOfflineRoom()) {
        if (std::optional<int> chosen = RoomChosenClothes()) clothes = *chosen;
    }
    PutMaterial(New_Matirial, clothes);
}

void Texture_Change::DressReel() {
    PutMaterial(New_Matirial, PlayerNumber(Keys::SelectedReelKey(StoredMode())));
}

// Dressed once more after the rest of the scene has started, so the level's or the
// shop's reel is the one left showing.
Sequence Texture_Change::DressReelAgain() {
    co_await Wait(kReelReapplyDelaySeconds);
    DressReel();
}

bool Texture_Change::PutMaterial(const std::vector<std::shared_ptr<Material>>& list, int number) {
    const int index = number > 0 ? number - 1 : number;
    if (index < 0 || index >= int(list.size())) {
        Debug::LogWarning("Texture_Change on " + gameObject().name + ": number " +
                          std::to_string(number) + " is outside its " +
                          std::to_string(list.size()) + " materials; material kept");
        return false;
    }
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        Debug::LogWarning("Texture_Change on " + gameObject().name + ": no mesh renderer");
        return false;
    }
    mats = renderer->materials;
    if (POS < 0 || POS >= int(mats.size())) {
        Debug::LogWarning("Texture_Change on " + gameObject().name + ": slot " +
                          std::to_string(POS) + " is outside its " + std::to_string(mats.size()) +
                          " material slots; material kept");
        return false;
    }
    mats[size_t(POS)] = list[size_t(index)];
    renderer->materials = mats;
    return true;
}

void Texture_Change::ShowAnimatedKite(bool shown) const {
    if (GameObject* variant = India_Kite_10_Anim.Get()) variant->SetActive(shown);
}
