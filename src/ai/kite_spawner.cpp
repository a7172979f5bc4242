#include "ai/kite_spawner.h"

#include "ai/ai_flying_kite.h"
#include "platform/debug.h"
#include "platform/object.h"
#include "platform/scene.h"

void Kite_Spawner::Start() {
    Re_instantiate_Kite();
}

void Kite_Spawner::Re_instantiate_Kite() {
    GameObject* rig = Templates::Instantiate(Kite_Prefeb, transform().position(), transform().rotation());
    if (!rig) return;
    // The rig's fliers and reel start hidden, so the kite is looked for among inactive objects too.
    AI_FlyingKite* kite = rig->GetComponentInChildren<AI_FlyingKite>(true);
    if (!kite) {
        Debug::LogWarning("template \"" + Kite_Prefeb + "\" holds no AI kite");
        return;
    }
    kite->Re_Generate_POS = &gameObject();
}
