#pragma once
// The interface's one look, shared by every scene: the festival palette, the faces
// of panels and buttons, and builders for the elements the scenes are made of.
// Anchors and positions are as in Element (ui_building.h): the element's pivot sits
// on the point `anchor` of its parent (0..1 each way), `position` canvas units from it.

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/ui_graphic.h"

class Button;
class GameObject;
class InputField;
class Slider;
class Transform;

namespace UiStyle {

// The palette: warm festival colours on a deep evening blue.
inline constexpr Color kText{1.f, 0.98f, 0.92f, 1};             // captions and labels
inline constexpr Color kTitle{1.f, 0.80f, 0.22f, 1};            // headings: marigold
inline constexpr Color kBackdrop{0.10f, 0.16f, 0.34f, 1};       // behind whole-screen panels
inline constexpr Color kPanel{0.16f, 0.10f, 0.30f, 0.96f};      // dialogs
inline constexpr Color kButton{0.90f, 0.36f, 0.12f, 1};         // the main action: saffron
inline constexpr Color kButtonCalm{0.16f, 0.46f, 0.62f, 1};     // secondary actions: peacock blue
inline constexpr Color kButtonGood{0.20f, 0.62f, 0.30f, 1};     // confirm, buy, play on
inline constexpr Color kButtonDanger{0.78f, 0.16f, 0.24f, 1};   // leave, lose data
inline constexpr Color kHudButton{0.08f, 0.08f, 0.12f, 0.55f};  // in-play controls over the sky
inline constexpr Color kMaroon{0.52f, 0.07f, 0.20f, 1};         // title ribbons
inline constexpr Color kMarigold{1.f, 0.70f, 0.10f, 1};         // frames, fills, highlights
inline constexpr Color kTrack{0.05f, 0.03f, 0.12f, 0.85f};      // the empty part of a slider or bar
inline constexpr Color kPill{0.03f, 0.02f, 0.10f, 0.50f};       // behind numbers over the sky

// Rounded, bordered faces; each is made once and shared. A face is white so an Image's
// colour tints it, and keeps its corners unstretched on any size (9-slice).
SpriteRef PanelFace();
SpriteRef ButtonFace();
// A disc with a rim (round buttons, markers).
SpriteRef RoundFace();
// The full-colour marigold frame of a panel, with mirror-work corners; clear inside.
SpriteRef PanelFrame();
// A faint white lattice that tiles: a copy of it with a uvRect wider than 1 repeats it.
SpriteRef PanelPattern();
// A soft white vertical gradient for whole-screen backdrops, tinted by the Image.
SpriteRef BackdropFace();

// The outline of the control the keyboard or controller focus is on; clear inside.
SpriteRef FocusRing();
// The scene's "EventSystem" object: pointer events and the keyboard focus drawn with FocusRing.
GameObject* EventSystemWithFocus();

// Puts the panel look (tiled lattice and marigold frame) on an element that already shows
// PanelFace; DialogPanel does this itself.
void DressPanel(GameObject& panel);
// A dark translucent pill behind numbers that must read over the sky.
Image* Pill(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
            Vector2 size);

// A text label `size` big, not taking touches.
Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
            Vector2 size, const std::string& text, int fontSize,
            TextAnchor alignment = TextAnchor::MiddleCenter, Color colour = kText);
// A picture (or a plain tinted rectangle when `sprite` is null), not taking touches.
Image* Picture(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
               Vector2 size, SpriteRef sprite, Color colour = {1, 1, 1, 1});
// A button on the button face tinted `face`, with `caption` centred on it (a child "Text";
// an empty caption adds none). `onClick` may be empty.
Button* CaptionButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                      Vector2 size, const std::string& caption, std::function<void()> onClick,
                      Color face = kButton, int fontSize = 28);
// A round button showing `icon` over the round face.
Button* IconButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                   Vector2 size, SpriteRef icon, std::function<void()> onClick,
                   Color face = kButtonCalm);
// A horizontal slider on a track, 0..1, with a marigold fill ("Fill") and a knob ("Knob")
// that follow its value.
Slider* TrackSlider(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size, std::function<void(float)> onChange);
// A panel covering its whole parent on the backdrop colour.
GameObject* ScreenPanel(const std::string& name, Transform* parent, bool shown,
                        Color colour = kBackdrop);
// A dialog `size` big in the middle of its parent on the panel face with its frame, hidden, with
// `title` in marigold on a ribbon at its top (an empty title adds neither).
GameObject* DialogPanel(const std::string& name, Transform* parent, Vector2 size,
                        const std::string& title);
// A text field `size` big in the middle of its parent on a white button face, taking at most
// `limit` code points: `hint` in grey (a child "Hint") while it is empty, else what was typed
// (a child "Text", `textFontSize`, a star a letter when `masked`).
InputField* TextField(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                      const std::string& hint, int limit, int textFontSize, bool masked = false);

}  // namespace UiStyle
