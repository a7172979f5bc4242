/*
 * Update keeps the looked-up name and the camera distance current; LateUpdate projects the target
 * onto the screen, then places, restyles and shows the tag, or hides it. The tag is built on the
 * first enable as a root object of its own, not a child of this one, so disabling and destroying
 * this object must hide and destroy the tag explicitly.
 */
#include "decor/bl_draw_name.h"

#include "platform/rendering.h"
#include "platform/screen.h"
#include "platform/ui_rect.h"

namespace {
// A fixed-size box whose top-left corner is placed in screen pixels from the bottom left.
GameObject* MakeBox(const std::string& name, Transform& parent, float side) {
    GameObject* box = GameObject::CreateWith(name, std::make_unique<RectTransform>(), &parent);
    auto& rect = static_cast<RectTransform&>(box->transform());
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({side, side});
    return box;
}
}  // namespace

void bl_DrawName::OnEnable() {
    myTransform = &transform();
    // Later enables reuse the same tag, which stays hidden until LateUpdate has placed it.
    if (!tag_) BuildTag();
}

void bl_DrawName::OnDisable() { ShowTag(false); }

void bl_DrawName::OnDestroy() { Destroy(tag_); }

void bl_DrawName::Update() {
    if (!main) return;
    // The object's name acts as the cache key: the nick name is looked up again only after it
    // changes.
    if (gameObject().name != lastname) {
        m_PlayerName = ownerNickName ? ownerNickName(gameObject()) : std::string();
        lastname = gameObject().name;
    }
    m_dist = Distance(transform().position(), main->transform().position());
}

void bl_DrawName::LateUpdate() {
    if (!main || !m_Target || !tag_) {
        ShowTag(false);
        return;
    }
    Vector3 screenPoint = main->WorldToScreenPoint(m_Target->position(), {float(Screen::width), float(Screen::height)});
    // A point behind the camera still yields an x and y, so depth has to decide whether the tag
    // shows.
    if (screenPoint.z <= 0) {
        ShowTag(false);
        return;
    }
    // The boxes' top-left corner: 5 pixels left of and 7 above the target's point.
    Vector2 corner{screenPoint.x - kLeftOfTargetPixels, screenPoint.y + kAboveTargetPixels};
    // Both boxes have a top-left pivot and bottom-left anchors, so one pixel position serves both.
    for (Ref<Graphic> element : {Ref<Graphic>(nameLabel_), Ref<Graphic>(picture_)})
        if (element) element->rectTransform()->SetAnchoredPosition(corner);
    if (nameLabel_) {
        nameLabel_->text = m_PlayerName;
        nameLabel_->fontSize = m_Skin.fontSize;
        nameLabel_->color = m_Skin.color;
    }
    if (picture_) {
        picture_->sprite = m_HideTexture;
        bool hasPicture = bool(m_HideTexture);
        if (picture_->enabled() != hasPicture) picture_->SetEnabled(hasPicture);
    }
    ShowTag(true);
}

void bl_DrawName::BuildTag() {
    GameObject* root = GameObject::CreateWith("NameTag", std::make_unique<RectTransform>());
    auto* canvas = root->AddComponent<Canvas>();
    // One canvas unit equals one screen pixel, which lets LateUpdate use projected pixels directly
    // as anchored positions.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->sortingOrder = kTagSortingOrder;
    auto* label = MakeBox("Name", root->transform(), kNameBoxUnits)->AddComponent<Text>();
    label->alignment = TextAnchor::UpperLeft;
    label->raycastTarget = false;
    // Made after the name so that it draws on top, as later siblings do.
    auto* image = MakeBox("Picture", root->transform(), kPictureBoxUnits)->AddComponent<Image>();
    image->raycastTarget = false;
    tag_ = root;
    nameLabel_ = label;
    picture_ = image;
    ShowTag(false);
}

void bl_DrawName::ShowTag(bool shown) {
    // LateUpdate calls this every frame, so SetActive runs only on a real change.
    if (tag_ && tag_->activeSelf() != shown) tag_->SetActive(shown);
}
