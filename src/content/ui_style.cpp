/*
 * Paints three simple faces and builds the scenes' labels, buttons, sliders and panels on them.
 * Each face is drawn once into a texture, wrapped in a sprite by MakeFace and kept in a static, so
 * elements share it and differ only in the colour on their Image. The builders position an object
 * through Element, add its components and return the one the caller works with, or the object
 * itself for panels.
 */
#include "content/ui_style.h"

#include <memory>
#include <utility>

#include "content/art_painter.h"
#include "content/ui_building.h"
#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"

namespace UiStyle {

namespace {

// In texture pixels. The corner must stay larger than the rim, since the inner corner's radius is
// their difference.
constexpr int kFacePixels = 64;
constexpr float kFaceCornerPixels = 14.f;
constexpr float kRimPixels = 3.f;
constexpr Vector2 kTitleOffset{0, -18};
constexpr int kTitleFontSize = 40;

// Wraps a finished texture in a sprite of the same pixel size; the texture must not be null.
SpriteRef MakeFace(const std::string& name, std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->widthPixels = texture->width();
    sprite->heightPixels = texture->height();
    // Moved last, because the pointer is empty afterwards and the size above is read through it.
    sprite->texture = std::move(texture);
    return sprite;
}

// A white rounded rectangle with a slightly darker rim and a light top edge, so a tint
// keeps some depth.
std::shared_ptr<Texture> RoundedFace(const std::string& name) {
    ArtPainter p(name, kFacePixels, kFacePixels);
    const float s = kFacePixels;
    p.FillRoundedRect(0, 0, s, s, kFaceCornerPixels, {0.70f, 0.70f, 0.70f, 1});
    // Insetting by 3 and cutting the corner radius from 14 to 11 keeps the rim equally wide around
    // the corners.
    p.FillRoundedRect(kRimPixels, kRimPixels, s - kRimPixels, s - kRimPixels, kFaceCornerPixels - kRimPixels,
                      {1, 1, 1, 1});
    p.FillRoundedRect(kRimPixels * 2, s * 0.55f, s - kRimPixels * 2, s - kRimPixels * 2, kFaceCornerPixels * 0.6f,
                      {1, 1, 1, 0.25f});
    return p.ToTexture();
}

std::shared_ptr<Texture> DiscFace(const std::string& name) {
    ArtPainter p(name, kFacePixels, kFacePixels);
    // The disc touches all four sides: its centre is at 32 and its radius is 32, with the white
    // part reaching 29.
    const float c = kFacePixels / 2.f;
    p.FillCircle(c, c, c, {0.70f, 0.70f, 0.70f, 1});
    p.FillCircle(c, c, c - kRimPixels, {1, 1, 1, 1});
    return p.ToTexture();
}

// Valid only for elements made with a RectTransform, as those from Element are; the cast does not
// check.
RectTransform& RectOf(GameObject& element) { return static_cast<RectTransform&>(element.transform()); }

}  // namespace

// Made on the first call and then shared, so changing the returned sprite would change every panel
// that uses it.
SpriteRef PanelFace() {
    static const SpriteRef face = MakeFace("UI_Panel", RoundedFace("UI_Panel"));
    return face;
}

SpriteRef ButtonFace() {
    static const SpriteRef face = MakeFace("UI_Button", RoundedFace("UI_Button"));
    return face;
}

SpriteRef RoundFace() {
    static const SpriteRef face = MakeFace("UI_Round", DiscFace("UI_Round"));
    return face;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
            const std::string& text, int fontSize, TextAnchor alignment, Color colour) {
    auto* label = Element(name, parent, anchor, position, size)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = colour;
    // Keeps a caption from catching the press meant for the button under it.
    label->raycastTarget = false;
    return label;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
               SpriteRef sprite, Color colour) {
    auto* image = Element(name, parent, anchor, position, size)->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = colour;
    image->raycastTarget = false;
    return image;
}

Button* CaptionButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                      const std::string& caption, std::function<void()> onClick, Color face, int fontSize) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* image = element->AddComponent<Image>();
    image->sprite = ButtonFace();
    image->color = face;
    auto* button = element->AddComponent<Button>();
    // An empty std::function throws when called, so it is left out; the button then simply has no
    // handler from here.
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    if (!caption.empty()) {
        Text* text = Label("Text", &element->transform(), {0.5f, 0.5f}, {0, 0}, size, caption, fontSize);
        // Ties the caption to the button's corners. A zero size delta then means exactly the
        // button's size, also after a resize.
        RectOf(text->gameObject()).SetAnchors({0, 0}, {1, 1});
        RectOf(text->gameObject()).SetSizeDelta({0, 0});
    }
    return button;
}

Button* IconButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                   SpriteRef icon, std::function<void()> onClick, Color face) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* image = element->AddComponent<Image>();
    image->sprite = RoundFace();
    image->color = face;
    auto* button = element->AddComponent<Button>();
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    // The icon takes 0.7 of the button, 70 of 100, which leaves the disc visible around it; a null
    // icon adds no child.
    if (icon) Picture("Icon", &element->transform(), {0.5f, 0.5f}, {0, 0}, size * 0.7f, std::move(icon));
    return button;
}

Slider* TrackSlider(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                    std::function<void(float)> onChange) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* track = element->AddComponent<Image>();
    track->sprite = ButtonFace();
    track->color = kButtonCalm;
    auto* slider = element->AddComponent<Slider>();
    // As with the buttons, an empty handler is not subscribed.
    if (onChange) slider->onValueChanged.Subscribe(std::move(onChange));
    return slider;
}

GameObject* ScreenPanel(const std::string& name, Transform* parent, bool shown, Color colour) {
    GameObject* panel = Element(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Anchors on opposite corners with no size delta make the panel cover its parent at any size,
    // so the zero size above does not matter.
    RectOf(*panel).SetAnchors({0, 0}, {1, 1});
    RectOf(*panel).SetSizeDelta({0, 0});
    // No sprite is set: the panel is just its colour.
    panel->AddComponent<Image>()->color = colour;
    panel->SetActive(shown);
    return panel;
}

GameObject* DialogPanel(const std::string& name, Transform* parent, Vector2 size, const std::string& title) {
    GameObject* dialog = Element(name, parent, {0.5f, 0.5f}, {0, 0}, size);
    auto* face = dialog->AddComponent<Image>();
    face->sprite = PanelFace();
    face->color = kPanel;
    // The title hangs from the top centre: its box starts 18 units below the edge and ends at 78,
    // as wide as the dialog.
    if (!title.empty())
        Label("Title", &dialog->transform(), {0.5f, 1}, kTitleOffset, {size.x, 60}, title, kTitleFontSize,
              TextAnchor::MiddleCenter, kTitle);
    // Starts hidden; the caller activates it when it is to be shown.
    dialog->SetActive(false);
    return dialog;
}

}  // namespace UiStyle
