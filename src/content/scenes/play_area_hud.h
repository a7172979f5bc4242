#pragma once
// The play scenes' interface: gauges, the flying controls, the joystick, and the
// control layout editor that moves them.

class FlyingKite;
class GameObject;
class Player_Camera;
class Transform;

// Builds the in-play interface wired to the rig and the kite; returns its root, which
// the level controller hides at a result.
Transform& BuildPlayInterface(Player_Camera& rig, FlyingKite& kite);
// The control layout editor: a hidden panel on a canvas of its own over the play interface
// and its dialogs (laid out like `playCanvas`), opened from the pause dialog.
GameObject* BuildControlLayoutEditor(Transform& playCanvas);
// Fills the editor with a draggable copy of each movable control that exists (the
// pause button comes with the level controller, so this runs after it is built).
void FillControlLayoutEditor(GameObject& panel, Transform& playCanvas);
