#include "ai/kite_spawner.h"

#include <algorithm>

#include "ai/ai_flying_kite.h"
#include "ai/offline_room_manager.h"
#include "platform/debug.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/scene.h"

void Kite_Spawner::Start() {
    Re_instantiate_Kite();
}

void Kite_Spawner::Re_instantiate_Kite() {
    MakeRig(transform().position(), transform().rotation());
}

void Kite_Spawner::Re_instantiate_Kite_Offline_Room() {
    Offline_Room_Manager* room = Offline_Room_Manager::instance.Get();
    if (!room) return;
    // Chosen: a room with fewer positions than that draws among the ones it has.
    const int positions = std::min(Offline_Room_Manager::kReplacementPositions, int(room->AI_POS.size()));
    if (positions == 0) {
        Debug::LogWarning("The room has no AI position for a replacement kite");
        return;
    }
    room->AI_Spawn_ID = Random::Range(0, positions);
    if (GameObject* place = room->AI_POS[size_t(room->AI_Spawn_ID)].Get())
        MakeRig(place->transform().position(), place->transform().rotation());
    room->Show_AI_Hint_Arrow();
}

void Kite_Spawner::MakeRig(Vector3 position, Quaternion rotation) {
    GameObject* rig = Templates::Instantiate(Kite_Prefeb, position, rotation);
    if (!rig) return;
    // The rig's fliers and reel start hidden, so the kite is looked for among inactive objects too.
    AI_FlyingKite* kite = rig->GetComponentInChildren<AI_FlyingKite>(true);
    if (!kite) {
        Debug::LogWarning("template \"" + Kite_Prefeb + "\" holds no AI kite");
        return;
    }
    kite->Re_Generate_POS = &gameObject();
}
