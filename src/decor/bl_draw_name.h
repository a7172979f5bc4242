#pragma once
// The name tag over an online player: the owner's nick name drawn just above and to
// the right of the target's screen point while the target is in front of the camera.
//
// The tag is a small overlay canvas of its own (a text and, over it, a picture) that
// is moved every frame after the cameras have moved.

#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

class Camera;

// How the tag's text looks.
struct NameTagStyle {
    int fontSize = 18;           // points
    Color color{1, 1, 1, 1};     // text colour
};

class bl_DrawName : public Behaviour {
public:
    static constexpr float kNameBoxUnits = 300.f;    // side of the name's box, screen pixels
    static constexpr float kPictureBoxUnits = 100.f; // side of the picture's box, screen pixels
    static constexpr float kLeftOfTargetPixels = 5.f;
    static constexpr float kAboveTargetPixels = 7.f;
    static constexpr int kTagSortingOrder = 100;     // over the play scene's own canvases

    // The nick name of the multiplayer player who owns `object`; set by the online layer.
    // While unset the tag shows no name.
    static inline std::function<std::string(const GameObject& object)> ownerNickName;

    SpriteRef m_HideTexture;      // optional picture drawn over the name
    NameTagStyle m_Skin;          // the name's look
    Ref<Transform> m_Target;      // the point the tag hangs from
    Ref<Camera> main;             // the camera it is seen through; no tag while null
    std::string m_PlayerName;     // the name shown
    std::string lastname;         // the object name the shown name was looked up for
    Ref<Transform> myTransform;   // this object's transform
    float m_dist = 0.f;           // world units from this object to the camera

    // After the cameras, so the tag sits where the target is drawn this frame.
    int ExecutionOrder() const override { return 1000; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    // The tag's elements (tests and the automation driver); null before the first enable.
    Text* nameLabel() const { return nameLabel_.Get(); }
    Image* picture() const { return picture_.Get(); }

private:
    void BuildTag();
    void ShowTag(bool shown);

    Ref<GameObject> tag_;
    Ref<Text> nameLabel_;
    Ref<Image> picture_;
};
