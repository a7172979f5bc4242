#pragma once
// The control layout editor's keeper: the draggable copies, the real gameplay
// controls they place, and the factory layout recorded once per installation.

#include <vector>

#include "common/button_id.h"
#include "menus/control_layout.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

class AllButtons : public Behaviour {
public:
    std::vector<Ref<GameObject>> allBt;           // the draggable copies, each with an ItemDrag
    std::vector<Ref<GameObject>> Gameplay_allBt;  // the gameplay controls; entry i follows copy i

    static inline Ref<AllButtons> Instance;  // the live editor, null when there is none
    // Back to the initial values (tests).
    static void ResetStatics();

    // Moves every gameplay control onto its copy's world position (positions only).
    void CheckGameplayBT_POSITION();
    // Puts every copy back at its factory position, stores that as its saved place,
    // then moves the gameplay controls.
    void ResetPosition();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RecordFactoryLayoutOnce();
};
