#pragma once
// The networked kite rig of the online match, one per player: draws the rig's string and
// keeps its volume stretched along it, spins the reel, points the rig's camera at the kite,
// and at start decides whether the rig is this device's (it hands its string points and
// kite to the scene's camera rig) or a remote copy (its camera, flight model and cut
// detector are switched off). Runs after the scene's camera rig, which zeroes the shared
// volume every frame online.

#include "platform/behaviour.h"
#include "platform/object.h"

class FlyingKite;
class LineRenderer;
class NetworkView;
class Text;

class Camera_Follow : public Behaviour {
public:
    static constexpr float kLocalStringWidthUnits = 0.015f;
    static constexpr float kRemoteStringWidthUnits = 0.03f;
    static constexpr float kVolumeThicknessUnits = 0.1f;
    static constexpr float kReelDegreesPerFrame = 10.f;

    Ref<Transform> LinePoint1;     // string start; carries the volume and the cut detector
    Ref<Transform> LinePoint2;     // string end at the kite
    Ref<Transform> LookObj;        // the rig's kite
    Ref<LineRenderer> line;        // the rig's string, made when the rig is made
    Vector3 startPos{0, 0, 0};
    Vector3 endPos{0, 0, 0};
    Ref<GameObject> Firki_Obj;     // the reel of the local player's view
    Ref<GameObject> Character_Obj; // the flier
    Ref<GameObject> AI_Firki_Obj;  // optional: the reel in the flier's hands
    int DoriShow = 1;              // 1 string shown, 0 after a cut
    Ref<Text> nameOfPlayer;        // optional: the owner's name
    Ref<GameObject> rigCamera;     // the rig's own camera, off on a remote rig

    // Colours the string: by the stored reel on the local rig, by `reel` on a remote one.
    void Check_Selected_Item(int reel);
    // Collapses the string into the kite and zeroes its volume.
    void Delete_Dori();
    // Vibrates when the player has vibration on.
    void Mobile_Vibrate();
    // The rig is this device's player's.
    bool IsLocal() const;

    int ExecutionOrder() const override { return 100; }
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    FlyingKite* Kite() const;
    NetworkView* View() const;
};
