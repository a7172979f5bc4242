#pragma once
// The loading screen's controller: picks the next scene from the stored way of play,
// loads it in the background behind a progress bar, and lets a play scene in only
// after the bar has run its 99 steps.

#include <memory>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui_graphic.h"

class Loading_Script : public Behaviour {
public:
    static constexpr float kStepSeconds = 0.003f;  // one progress step, in practice one frame
    static constexpr float kReleaseSteps = 99.f;   // steps before a held play scene may start
    static constexpr float kFullBarSteps = 100.f;  // steps that would fill the bar

    std::shared_ptr<AsyncOperation> async;  // the background load; null when the service loads the scene
    Ref<Image> Fill_Bar;                    // its fill shows the progress
    float counter = 0.f;                    // progress steps so far

    void Start() override;
    void Update() override;
    // One progress step a frame; at 99 releases a held load and leaves the online flag at 0.
    Sequence LoadNewScene();
};
