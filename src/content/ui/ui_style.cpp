/*
 * Paints the interface's faces in code and assembles panels, buttons, sliders and text fields from
 * them. The Paint functions draw the sprites, and the public getters keep one of each in a
 * function-local static, with 9-slice borders on those whose corners must not stretch. The
 * builders create an object through Element, give it an Image with a shared face and a tint, and
 * hang labels and pictures under it that ignore touches. Two small behaviours copy a slider's or
 * field's state into those children on each Update. The shared sprites must not be altered in
 * place: DressPanel copies one before changing it.
 */
#include "content/ui/ui_style.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "content/art/art_painter.h"
#include "content/art/art_shapes.h"
#include "content/ui/ui_building.h"
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui_controls.h"
#include "platform/ui_events.h"
#include "platform/ui_focus.h"
#include "platform/ui_rect.h"

namespace UiStyle {

namespace {

using namespace ArtShapes;

// Face sizes are in texture pixels. Twice a face's 9-slice border must stay below its size, or no
// middle is left to stretch: the button's border is 28 + 2 = 30, which leaves 96 - 60 = 36.
constexpr int kButtonPixels = 96;
constexpr float kButtonCornerPixels = 28.f;
constexpr int kPanelPixels = 128;
constexpr float kPanelCornerPixels = 30.f;
constexpr float kPanelBorderPixels = 44.f;  // the frame's ornaments fit inside this
constexpr int kRoundPixels = 128;
constexpr int kPatternPixels = 64;
constexpr float kPatternInsetPixels = 12.f;  // the lattice stops short of the frame
// Measured from the dialog's top centre with y pointing up, so a negative y moves down into the
// dialog.
constexpr Vector2 kTitleOffset{0, -18};
constexpr int kTitleFontSize = 40;
constexpr float kTitleRibbonHeight = 64.f;
constexpr float kTitleRibbonMinWidth = 260.f;
constexpr float kTitleRibbonPaddingPixels = 70.f;
constexpr float kKnobScale = 1.6f;  // the slider knob against the track's height
constexpr int kFocusRingPixels = 64;
constexpr float kFocusRingCornerPixels = 22.f;
constexpr float kFocusRingBandPixels = 7.f;
constexpr Color kFieldFace{1, 1, 1, 0.92f};
constexpr Color kFieldText{0.1f, 0.08f, 0.16f, 1};
constexpr Color kFieldHint{0.45f, 0.42f, 0.5f, 1};
constexpr int kFieldHintFontSize = 26;
constexpr Vector2 kFieldTextInset{30, 8};

constexpr Color kWhite{1, 1, 1, 1};

// Gives a sprite equal 9-slice borders on all four sides. Only the Sprite is copied: the texture
// stays shared with the one passed in, so the wrap mode set here changes for both. That is why the
// callers hand over a freshly painted sprite, and why the repeating pattern does not go through
// here.
SpriteRef Bordered(SpriteRef sprite, float border) {
    auto copy = std::make_shared<Sprite>(*sprite);
    copy->border = {border, border, border, border};
    // Clamped, so a corner never samples the opposite side.
    copy->texture->wrapMode = TextureWrap::Clamp;
    return copy;
}

// A glossy white button: a dark rim, a body brighter at the top, a shine across its upper
// half and a darker lip at the bottom, so a tint reads as a raised, polished button.
SpriteRef PaintButtonFace() {
    const float s = kButtonPixels, r = kButtonCornerPixels;
    ArtPainter p("UI_Button", kButtonPixels, kButtonPixels);
    // Y grows upwards, and each fill is laid over the ones before it, so the order from rim to
    // shine matters.
    Sdf outer = Box({0, 0}, {s, s}, r);
    Sdf body = Box({2.5f, 5}, {s - 2.5f, s - 2.5f}, r - 2.5f);
    Fill(p, outer, Color{0.30f, 0.30f, 0.32f, 1});
    // The lip. It starts at y 2.5 and the body painted over it at y 5, so a strip 2.5 pixels high
    // stays visible along the bottom.
    Fill(p, Box({2.5f, 2.5f}, {s - 2.5f, s - 5}, r - 2.5f), Color{0.52f, 0.52f, 0.55f, 1});
    Fill(p, body, Linear({0, 5}, Color{0.74f, 0.74f, 0.76f, 1}, {0, s - 3}, kWhite));
    // The shine starts at 0.52 * 96 = 49.92, just above the middle; intersecting it with the body
    // keeps it inside the rounded corners.
    Fill(p, Intersect(body, Box({0, s * 0.52f}, {s, s}, 0)), Color{1, 1, 1, 0.35f});
    Fill(p, Edge(Box({5, 8}, {s - 5, s - 5}, r - 5), 0.8f), Color{1, 1, 1, 0.55f});
    return ToSprite("UI_Button", p);
}

// A white panel body: lighter at the top, a soft inner shade along its edges.
SpriteRef PaintPanelFace() {
    const float s = kPanelPixels, r = kPanelCornerPixels;
    ArtPainter p("UI_Panel", kPanelPixels, kPanelPixels);
    Sdf body = Box({0, 0}, {s, s}, r);
    Fill(p, body, Linear({0, 0}, Color{0.80f, 0.80f, 0.82f, 1}, {0, s}, kWhite));
    p.FillWith([&](float x, float y) {
        // The shape's distance is negative inside, so d is the depth below the edge. The shade
        // fades with the square of the depth: alpha is near 0.30 at the edge, 0.30 * 0.5 * 0.5 =
        // 0.075 at 8 pixels and 0 from 16 pixels on. Pixels outside the body get alpha 0, which
        // keeps the rounded corners clear.
        float d = -body({x, y});
        float shade = std::clamp(1.f - d / 16.f, 0.f, 1.f);
        return Color{0, 0, 0, d > 0 ? 0.30f * shade * shade : 0.f};
    });
    return ToSprite("UI_Panel", p);
}

// The frame: a marigold band with a dark line inside it and a thin gold line further in,
// and at each corner a round mirror set in gold petals.
SpriteRef PaintPanelFrame() {
    const float s = kPanelPixels, r = kPanelCornerPixels;
    const Color gold{1.f, 0.74f, 0.16f, 1}, goldLight{1.f, 0.90f, 0.50f, 1},
        goldDark{0.62f, 0.36f, 0.04f, 1};
    ArtPainter p("UI_PanelFrame", kPanelPixels, kPanelPixels);
    Sdf outer = Box({0, 0}, {s, s}, r);
    // The inner box is inset by 7 and its corner radius is smaller by the same 7, so the band
    // keeps one width around the corners. The inner lines below follow the same rule.
    Sdf band = Subtract(outer, Box({7, 7}, {s - 7, s - 7}, r - 7));
    Fill(p, band, Linear({0, 0}, goldDark, {0, s}, goldLight));
    Fill(p, Subtract(Box({2, 2}, {s - 2, s - 2}, r - 2), Box({5, 5}, {s - 5, s - 5}, r - 5)),
         Color{1, 0.95f, 0.7f, 0.5f});
    Fill(p, Edge(Box({7, 7}, {s - 7, s - 7}, r - 7), 1.f), Color{0.25f, 0.08f, 0.05f, 0.9f});
    Fill(p, Edge(Box({13, 13}, {s - 13, s - 13}, r - 13), 0.9f),
         Color{gold.r, gold.g, gold.b, 0.85f});
    // The mirrors must stay within the 9-slice border or they would stretch with the panel. A
    // petal reaches 6.5 + 3.4 = 9.9 pixels from its centre, so the ornament ends 24 + 9.9 = 33.9
    // pixels in, inside the border of 44.
    const Vector2 corners[] = {{24, 24}, {s - 24, 24}, {24, s - 24}, {s - 24, s - 24}};
    for (Vector2 c : corners) {
        // Eight petals 45 degrees apart, in alternating shades. They are painted before the
        // mirror, which covers their inner ends.
        for (int i = 0; i < 8; ++i) {
            float a = float(i) * 45.f * 3.14159265f / 180.f;
            Vector2 tip = c + Vector2{std::cos(a), std::sin(a)} * 13.f;
            Fill(p, Circle((c + tip) * 0.5f, 3.4f), i % 2 ? gold : goldLight);
        }
        Fill(p, Circle(c, 7.5f), goldDark);
        Fill(p, Circle(c, 6.f),
             Radial(c + Vector2{-2, 2}, 7.f, kWhite, Color{0.70f, 0.80f, 0.92f, 1}));
        Fill(p, Circle(c + Vector2{-2, 2}, 1.6f), kWhite);
    }
    return ToSprite("UI_PanelFrame", p);
}

// The keyboard focus's outline: a marigold band edged dark on both sides, so it reads on
// the saffron buttons and on the sky alike; clear inside.
SpriteRef PaintFocusRing() {
    const float s = float(kFocusRingPixels), r = kFocusRingCornerPixels, b = kFocusRingBandPixels;
    ArtPainter p("UI_FocusRing", kFocusRingPixels, kFocusRingPixels);
    const Color edge{0.20f, 0.05f, 0.08f, 0.95f};
    Fill(p, Subtract(Box({0, 0}, {s, s}, r), Box({b + 2, b + 2}, {s - b - 2, s - b - 2}, r - b - 2)), edge);
    Fill(p, Subtract(Box({1.5f, 1.5f}, {s - 1.5f, s - 1.5f}, r - 1.5f), Box({b, b}, {s - b, s - b}, r - b)),
         Linear({0, 0}, Color{1.f, 0.62f, 0.08f, 1}, {0, s}, Color{1.f, 0.93f, 0.55f, 1}));
    return ToSprite("UI_FocusRing", p);
}

// One tile of the lattice: a four-petal flower in the middle and diamonds at the corners.
SpriteRef PaintPanelPattern() {
    const float s = kPatternPixels, c = s / 2;
    ArtPainter p("UI_PanelPattern", kPatternPixels, kPatternPixels);
    const Color faint{1, 1, 1, 0.06f};
    // Four petals at right angles, each centred 6 pixels from the middle of the tile.
    for (int i = 0; i < 4; ++i) {
        float a = float(i) * 90.f * 3.14159265f / 180.f;
        Fill(p, Circle(Vector2{c, c} + Vector2{std::cos(a), std::sin(a)} * 6.f, 4.5f), faint);
    }
    Fill(p, Circle({c, c}, 2.f), Color{1, 1, 1, 0.10f});
    // Each diamond is centred on a corner, so this tile holds only a quarter of it; four
    // neighbouring tiles complete the shape. Moving one corner's diamond alone would break the
    // seam.
    for (Vector2 corner : {Vector2{0, 0}, Vector2{s, 0}, Vector2{0, s}, Vector2{s, s}})
        Fill(p,
             Polygon({corner + Vector2{0, 5}, corner + Vector2{4, 0}, corner + Vector2{0, -5},
                      corner + Vector2{-4, 0}}),
             faint);
    // These strokes continue across the tile's edges too: 5 pixels on either side join into one of
    // 10.
    Fill(p, Union(Capsule({c, 0}, {c, 5}, 0.8f), Capsule({c, s - 5}, {c, s}, 0.8f)), faint);
    Fill(p, Union(Capsule({0, c}, {5, c}, 0.8f), Capsule({s - 5, c}, {s, c}, 0.8f)), faint);
    SpriteRef sprite = ToSprite("UI_PanelPattern", p);
    // Repeat lets a uvRect larger than 1 tile the lattice; clamping would smear the edge pixels
    // instead.
    sprite->texture->wrapMode = TextureWrap::Repeat;
    return sprite;
}

// Paints the disc like the button face, from the rim inwards. The lip circle has its centre at y
// 63 and radius 61, the body at y 65 and radius 59: both reach y 124 at the top, but at the bottom
// they end at 2 and 6, so the lip shows only around the lower side.
SpriteRef PaintRoundFace() {
    const float s = kRoundPixels, c = s / 2;
    ArtPainter p("UI_Round", kRoundPixels, kRoundPixels);
    Fill(p, Circle({c, c}, c), Color{0.30f, 0.30f, 0.32f, 1});
    Fill(p, Circle({c, c - 1}, c - 3), Color{0.55f, 0.55f, 0.58f, 1});
    Fill(p, Circle({c, c + 1}, c - 5),
         Linear({0, 6}, Color{0.72f, 0.72f, 0.75f, 1}, {0, s - 6}, kWhite));
    // The ellipse spans y from about 68 to 122, so the shine stays in the upper half; the
    // intersection trims it to the body.
    Fill(p, Intersect(Circle({c, c + 1}, c - 5), Ellipse({c, s * 0.74f}, {c * 0.78f, c * 0.42f})),
         Color{1, 1, 1, 0.40f});
    Fill(p, Edge(Circle({c, c + 1}, c - 8), 0.8f), Color{1, 1, 1, 0.45f});
    return ToSprite("UI_Round", p);
}

// The colour depends on y alone, so a texture 8 pixels wide is enough for any screen width.
SpriteRef PaintBackdrop() {
    ArtPainter p("UI_Backdrop", 8, 128);
    p.FillWith([](float, float y) {
        return ArtColour::Mix(Color{0.72f, 0.72f, 0.76f, 1}, kWhite, y / 128.f);
    });
    return ToSprite("UI_Backdrop", p);
}

// The cast is unchecked, so the element must have been created with a RectTransform, as Element
// does. Passing an object with a plain Transform is undefined behaviour.
RectTransform& RectOf(GameObject& element) {
    return static_cast<RectTransform&>(element.transform());
}

// With the anchors on the parent's opposite corners the size delta is added to the parent's size:
// an inset of 12 gives -24, which is 12 units on each side. The margins are equal only for a
// centred pivot at position 0, which is how the callers here create their elements. It keeps
// following the parent when that is resized.
void Stretch(GameObject& element, float inset) {
    RectOf(element).SetAnchors({0, 0}, {1, 1});
    RectOf(element).SetSizeDelta({-2 * inset, -2 * inset});
}

// Keeps a slider's fill and knob on its value.
class SliderLook : public Behaviour {
  public:
    Ref<Slider> slider;
    Ref<Image> fill;
    Ref<RectTransform> knob;

    // Also run at the start, so the first look is right without waiting for an Update.
    void Start() override { Follow(); }
    void Update() override { Follow(); }

  private:
    void Follow() {
        // The handles are checked on each call, so a fill or knob that has been destroyed is
        // skipped while the other still follows.
        Slider* s = slider.Get();
        if (!s) return;
        float v = s->normalizedValue();
        if (Image* f = fill.Get()) f->SetFillAmount(v);
        if (RectTransform* k = knob.Get()) {
            // Both anchors sit at the value's fraction of the track's width, so the knob needs no
            // pixel arithmetic: at 0.25 on a track 200 wide it stands 50 units from the left. The
            // zero position keeps it exactly on that point.
            k->SetAnchors({v, 0.5f}, {v, 0.5f});
            k->SetAnchoredPosition({0, 0});
        }
    }
};

// Shows a hint while its field is empty and, for a password, stars in place of the letters.
class FieldFace : public Behaviour {
public:
    Ref<InputField> field;
    Ref<Text> hint, shown;
    bool masked = false;
    void Update() override {
        const InputField* f = field.Get();
        // A missing field counts as empty, so the hint shows. The text is read afresh on each
        // Update, so changes made by code appear as well as typed ones.
        const std::string text = f ? f->text() : "";
        if (Text* h = hint.Get()) h->SetEnabled(text.empty());
        // Masking changes only this label; the field itself keeps the real text for whoever reads
        // it.
        if (Text* s = shown.Get()) s->text = masked ? std::string(text.size(), '*') : text;
    }
};

}  // namespace

// Painted on the first call and kept until the program ends. Every caller gets the same sprite, so
// a change made through the returned handle would show on all panels; tint the Image instead. The
// getters below work the same way.
SpriteRef PanelFace() {
    static const SpriteRef face = Bordered(PaintPanelFace(), kPanelBorderPixels);
    return face;
}

SpriteRef ButtonFace() {
    // The border is 2 pixels wider than the corner radius, so the whole curve lies in the part
    // that is not stretched.
    static const SpriteRef face = Bordered(PaintButtonFace(), kButtonCornerPixels + 2);
    return face;
}

// No 9-slice border here: the disc scales as a whole, so it stays round only on a square element.
SpriteRef RoundFace() {
    static const SpriteRef face = PaintRoundFace();
    return face;
}

SpriteRef PanelFrame() {
    static const SpriteRef face = Bordered(PaintPanelFrame(), kPanelBorderPixels);
    return face;
}

SpriteRef FocusRing() {
    static const SpriteRef face = Bordered(PaintFocusRing(), kFocusRingCornerPixels + 2);
    return face;
}

// Each call creates a new object, so call it once per scene. The highlight sprite is the shared
// focus ring.
GameObject* EventSystemWithFocus() {
    GameObject* object = GameObject::Create("EventSystem");
    object->AddComponent<EventSystem>();
    auto* focus = object->AddComponent<FocusNavigator>();
    focus->highlightSprite = FocusRing();
    return object;
}

// Left without Bordered, whose clamping would stop the tile from repeating.
SpriteRef PanelPattern() {
    static const SpriteRef face = PaintPanelPattern();
    return face;
}

SpriteRef BackdropFace() {
    static const SpriteRef face = PaintBackdrop();
    return face;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
            Vector2 size, const std::string& text, int fontSize, TextAnchor alignment,
            Color colour) {
    auto* label = Element(name, parent, anchor, position, size)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = colour;
    // Captions lie over buttons and fields, so a label that took touches would catch the presses
    // meant for them.
    label->raycastTarget = false;
    return label;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
               Vector2 size, SpriteRef sprite, Color colour) {
    auto* image = Element(name, parent, anchor, position, size)->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = colour;
    image->raycastTarget = false;
    return image;
}

Image* Pill(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
            Vector2 size) {
    return Picture(name, parent, anchor, position, size, ButtonFace(), kPill);
}

// Call this once the panel has its final size: the number of tiles is worked out here and does not
// follow a later resize, although both children stretch with the panel. Children added afterwards
// come after the pattern and the frame, which is why DialogPanel adds its title later.
void DressPanel(GameObject& panel) {
    Vector2 size = RectOf(panel).size();
    Image* pattern =
        Picture("Pattern", &panel.transform(), {0.5f, 0.5f}, {0, 0}, {0, 0}, PanelPattern());
    Stretch(pattern->gameObject(), kPatternInsetPixels);
    // The tile repeats at its own size on the canvas.
    auto tiled = std::make_shared<Sprite>(*PanelPattern());
    // One repeat for each 64 units of the panel: 640 by 320 gives 10 by 5. A side shorter than a
    // tile still gets one full repeat. The change is made on a copy because the pattern sprite is
    // shared by all panels; the copy still uses the same texture.
    tiled->uvRect = {0, 0, std::max(1.f, size.x / kPatternPixels),
                     std::max(1.f, size.y / kPatternPixels)};
    pattern->sprite = tiled;
    Image* frame = Picture("Frame", &panel.transform(), {0.5f, 0.5f}, {0, 0}, {0, 0}, PanelFrame());
    Stretch(frame->gameObject(), 0);
}

Button* CaptionButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                      Vector2 size, const std::string& caption, std::function<void()> onClick,
                      Color face, int fontSize) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* image = element->AddComponent<Image>();
    image->sprite = ButtonFace();
    image->color = face;
    auto* button = element->AddComponent<Button>();
    // Calling an empty std::function throws, so an empty handler is not subscribed. IconButton and
    // TrackSlider do the same.
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    if (!caption.empty()) {
        Text* text =
            Label("Text", &element->transform(), {0.5f, 0.5f}, {0, 0}, size, caption, fontSize);
        // Stretches the caption with the button. The size delta below then means 12 units narrower
        // than the button, 6 on each side.
        RectOf(text->gameObject()).SetAnchors({0, 0}, {1, 1});
        // A little above the middle: the face's lip makes the lower edge look lower.
        RectOf(text->gameObject()).SetSizeDelta({-12, 0});
        RectOf(text->gameObject()).SetAnchoredPosition({0, 2});
    }
    return button;
}

Button* IconButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                   Vector2 size, SpriteRef icon, std::function<void()> onClick, Color face) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* image = element->AddComponent<Image>();
    image->sprite = RoundFace();
    image->color = face;
    auto* button = element->AddComponent<Button>();
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    // A null icon leaves the plain disc with no child. Otherwise the icon takes 0.62 of the size,
    // so a button of 100 shows one of 62, raised 2 units like a caption.
    if (icon)
        Picture("Icon", &element->transform(), {0.5f, 0.5f}, {0, 2}, size * 0.62f, std::move(icon));
    return button;
}

Slider* TrackSlider(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size, std::function<void(float)> onChange) {
    GameObject* element = Element(name, parent, anchor, position, size);
    auto* track = element->AddComponent<Image>();
    track->sprite = ButtonFace();
    track->color = kTrack;
    auto* slider = element->AddComponent<Slider>();
    if (onChange) slider->onValueChanged.Subscribe(std::move(onChange));
    // The size passed here is replaced by Stretch, which leaves 3 units of the track showing
    // around the fill. Being Pictures, the fill and the knob take no touches, so dragging over
    // them still reaches the track.
    Image* fill =
        Picture("Fill", &element->transform(), {0.5f, 0.5f}, {0, 0}, size, ButtonFace(), kMarigold);
    Stretch(fill->gameObject(), 3);
    // A filled image is cut off at its fill amount rather than resized, so SliderLook can show the
    // value without touching the layout.
    fill->filled = true;
    fill->fillMethod = ImageFillMethod::Horizontal;
    float knobSize = size.y * kKnobScale;
    // The knob stands out above and below the track: a height of 30 gives 48. Element puts the
    // pivot on the anchor, here the left edge, so it has to be moved to the centre afterwards.
    Image* knob = Picture("Knob", &element->transform(), {0, 0.5f}, {0, 0}, {knobSize, knobSize},
                          RoundFace(), kWhite);
    // Centred on the value's point along the track.
    RectOf(knob->gameObject()).SetPivot({0.5f, 0.5f});
    // Without this behaviour the fill and the knob would not move, since nothing else here links
    // them to the slider.
    auto* look = element->AddComponent<SliderLook>();
    look->slider = slider;
    look->fill = fill;
    look->knob = &RectOf(knob->gameObject());
    return slider;
}

GameObject* ScreenPanel(const std::string& name, Transform* parent, bool shown, Color colour) {
    // The zero size is only a start: with the anchors on the parent's corners and no size delta
    // the panel covers the parent at any size.
    GameObject* panel = Element(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectOf(*panel).SetAnchors({0, 0}, {1, 1});
    RectOf(*panel).SetSizeDelta({0, 0});
    auto* image = panel->AddComponent<Image>();
    image->sprite = BackdropFace();
    image->color = colour;
    panel->SetActive(shown);
    return panel;
}

GameObject* DialogPanel(const std::string& name, Transform* parent, Vector2 size,
                        const std::string& title) {
    GameObject* dialog = Element(name, parent, {0.5f, 0.5f}, {0, 0}, size);
    auto* face = dialog->AddComponent<Image>();
    face->sprite = PanelFace();
    face->color = kPanel;
    DressPanel(*dialog);
    if (!title.empty()) {
        // Wide enough for the title's letters (about 0.6 of the font size each).
        float letters = float(title.size()) * kTitleFontSize * 0.6f + kTitleRibbonPaddingPixels;
        // Each letter counts 24 units plus 70 of padding, held between 260 and the dialog's width
        // less 80. In a dialog 600 wide, 4 letters give 166, raised to 260; 10 give 310; 20 give
        // 550, cut to 520. The inner max keeps the upper bound from falling below the lower one,
        // which std::clamp does not allow: a dialog 300 wide would otherwise give 220.
        float ribbon =
            std::clamp(letters, kTitleRibbonMinWidth, std::max(kTitleRibbonMinWidth, size.x - 80));
        // Offsets are from the top edge: the ribbon covers 10 to 74 units below it and the title
        // box 8 to 68, so the letters sit 4 above the ribbon's middle, clear of its darker lower
        // lip.
        Picture("TitleRibbon", &dialog->transform(), {0.5f, 1}, kTitleOffset + Vector2{0, 8},
                {ribbon, kTitleRibbonHeight}, ButtonFace(), kMaroon);
        Label("Title", &dialog->transform(), {0.5f, 1}, kTitleOffset + Vector2{0, 10}, {size.x, 60},
              title, kTitleFontSize, TextAnchor::MiddleCenter, kTitle);
    }
    // Hidden last, once it is fully built; the caller has to activate it to show it.
    dialog->SetActive(false);
    return dialog;
}

InputField* TextField(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                      const std::string& hint, int limit, int textFontSize, bool masked) {
    GameObject* object = Element(name, parent, {0.5f, 0.5f}, position, size);
    auto* image = object->AddComponent<Image>();
    image->sprite = ButtonFace();
    image->color = kFieldFace;
    auto* input = object->AddComponent<InputField>();
    input->SetCharacterLimit(limit);
    auto* face = object->AddComponent<FieldFace>();
    face->field = input;
    face->masked = masked;
    // The hint and the typed text share one rectangle, and FieldFace hides the hint as soon as
    // there is text. The inset is taken off the whole size, so a field of 400 by 60 leaves 370 by
    // 52, with margins of 15 and 4.
    face->hint = Label("Hint", &object->transform(), {0.5f, 0.5f}, {0, 0}, size - kFieldTextInset, hint,
                       kFieldHintFontSize, TextAnchor::MiddleCenter, kFieldHint);
    // Starts empty; FieldFace fills it from the field on its next Update.
    face->shown = Label("Text", &object->transform(), {0.5f, 0.5f}, {0, 0}, size - kFieldTextInset, "", textFontSize,
                        TextAnchor::MiddleCenter, kFieldText);
    return input;
}

}  // namespace UiStyle
