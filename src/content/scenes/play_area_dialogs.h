#pragma once
// The level controller of the play scenes with everything it shows: the pause dialog
// and its settings, the objective, level-complete, result, rate and reward dialogs,
// the countdown, the timer, kites-left and level-number displays, the tutorial, the
// screenshot preview and the result camera.

#include <functional>
#include <vector>

#include "platform/object.h"

class Canvas;
class Playarea;
class Transform;

// What the scene hands to the level controller; every entry may be left empty.
struct LevelControllerParts {
    std::vector<Ref<GameObject>> aiSetups;  // alternative AI set-ups, all off; one is switched on at start
    Ref<Canvas> joystickCanvas;             // switched off while a result shows
    Ref<GameObject> controlLayoutEditor;    // the control-layout panel, opened from the pause dialog
    Ref<Transform> playerKite;              // what the result camera orbits (else the "Player" tag)
    // Builds the result dialog under the dialogs' canvas and sets the controller's result
    // fields (LVL_Failed_Can_QuickMode, the buttons, ScorePart1 and 2); empty for the
    // one-player result.
    std::function<void(Playarea&, Transform& dialogs)> resultDialog;
};

// Builds the controller's dialogs (on a canvas of their own, drawn over `playCanvas`),
// the in-play parts (under `playCanvas`, the in-play interface the controller hides
// at a result) and the "Playarea" object wired to them, and returns the controller.
// Call it while building a scene, or outside one with the scene's other objects made.
Playarea* BuildLevelController(Transform& playCanvas, const LevelControllerParts& parts = {});
