#pragma once
// What the interface draws: images, raw pictures and texts with inline tags.
// The back end draws these in GraphicsInDrawOrder(); tests read their fields.
//
// Text tags: <size=N>...</size> sets the size (N a positive number of points);
// <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name>...</color> sets the colour
// (names: black, blue, brown, cyan, gray, grey, green, magenta, orange, purple,
// red, white, yellow, with their usual web values). Tags nest. A tag that is not
// one of these, or that has no partner in the right nesting place, is shown as
// the characters it was written with.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/rendering.h"
#include "platform/ui_rect.h"

// The widths, in texture pixels, of a sprite's sides that are drawn unstretched (9-slice):
// corners keep their size, edges stretch along their side, the middle both ways.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    // No side is kept: the sprite stretches as a whole.
    bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    bool operator==(const SpriteBorder&) const = default;
};

// A picture the interface shows: a texture (or the part of it in `uvRect`) and its name.
struct Sprite {
    std::string name;     // content name of the picture ("Medal_Gold")
    int widthPixels = 0;  // size of the picture, for layout by the content code
    int heightPixels = 0;
    std::shared_ptr<Texture> texture;  // the pixels; null until content makes them
    Rect uvRect{0, 0, 1, 1};           // part of the texture, in 0..1 texture coordinates
    SpriteBorder border;               // sides kept unstretched; empty stretches the whole
    Vector2 pivot{0.5f, 0.5f};         // the picture's origin, as a share of its size
    float pixelsPerUnit = 100.f;       // texture pixels to one world unit
};
using SpriteRef = std::shared_ptr<const Sprite>;

// One of the nine parts of a bordered sprite: where it goes and the part of the texture.
struct SlicePart {
    Rect screen;
    Rect uv;
};

// The nine parts, row by row from the bottom left, of a sprite `textureWidth` x `textureHeight`
// pixels whose `uv` part is drawn over `screen` with `border`, one texture pixel covering
// `pixelScale` screen pixels at the sides. Where `screen` is too small for two opposite sides
// they shrink together so they meet. Parts of zero size are included (callers skip them).
inline std::array<SlicePart, 9> NineSlice(Rect screen, Rect uv, int textureWidth, int textureHeight,
                                          SpriteBorder border, float pixelScale) {
    float w = float(textureWidth > 0 ? textureWidth : 1),
          h = float(textureHeight > 0 ? textureHeight : 1);
    auto fit = [](float a, float b, float room) {
        float need = a + b;
        float shrink = need > room && need > 0 ? room / need : 1.f;
        return std::array<float, 2>{a * shrink, b * shrink};
    };
    auto sx = fit(border.left * pixelScale, border.right * pixelScale, screen.width);
    auto sy = fit(border.bottom * pixelScale, border.top * pixelScale, screen.height);
    const float xs[4] = {screen.x, screen.x + sx[0], screen.x + screen.width - sx[1],
                         screen.x + screen.width};
    const float ys[4] = {screen.y, screen.y + sy[0], screen.y + screen.height - sy[1],
                         screen.y + screen.height};
    const float us[4] = {uv.x, uv.x + border.left / w, uv.x + uv.width - border.right / w,
                         uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + border.bottom / h, uv.y + uv.height - border.top / h,
                         uv.y + uv.height};
    std::array<SlicePart, 9> parts;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            parts[size_t(row * 3 + col)] = {
                {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}};
    return parts;
}

// Anything drawn on a canvas; the hit test of the event system looks at these.
class Graphic : public Behaviour {
public:
    Color color;                // tint, alpha included
    bool raycastTarget = true;  // takes pointer hits (and so hides what is behind from them)

    // The element's transform, or null if its object was made without a RectTransform.
    RectTransform* rectTransform() const { return detail::ComponentCast<RectTransform>(&transform()); }
    // Drawn this frame: enabled, object active, under an enabled root canvas.
    bool isDrawn() const;
    // Whether the screen point (pixels) lies on this graphic's rectangle.
    bool ContainsScreenPoint(Vector2 point) const;
};

enum class ImageFillMethod { Horizontal, Vertical, Radial360 };

// A sprite tinted by a colour; partly filled for bars and timers.
class Image : public Graphic {
public:
    SpriteRef sprite;  // may be null: a plain coloured rectangle
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
    bool filled = false;  // draw only `fillAmount` of the picture

    // Portion shown when filled, 0..1.
    float fillAmount() const { return fillAmount_; }
    // Sets the fill, clamped to 0..1 (a NaN reads as 0).
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.f;
};

// A texture drawn as it is (profile pictures, flags), with a part of it chosen by uvRect.
class RawImage : public Graphic {
public:
    SpriteRef texture;              // may be null
    Rect uvRect{0, 0, 1, 1};        // part of the texture shown, in 0..1 texture coordinates
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A stretch of text drawn in one size and colour.
struct TextRun {
    std::string text;
    float fontSize = 0;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Splits tagged text into runs, starting from `fontSize` and `color`; adjacent runs of the
// same style are merged; never drops a character of the input.
std::vector<TextRun> ParseRichText(std::string_view text, float fontSize, Color color);

// Text in the game's font, with inline size and colour tags.
class Text : public Graphic {
public:
    std::string text;       // as written, tags included
    int fontSize = 14;      // points, before the canvas scale
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;   // false shows tags as written

    // The runs to draw for the current text, size and colour.
    const std::vector<TextRun>& Runs() const;
    // The text as a reader sees it: the runs joined, tags removed.
    std::string PlainText() const;

private:
    mutable std::vector<TextRun> runs_;
    mutable std::string parsedText_;
    mutable int parsedSize_ = -1;
    mutable Color parsedColor_;
    mutable bool parsedRich_ = true;
};

// Every drawn graphic, back to front: root canvases by sortingOrder, then each canvas
// tree depth first in child order (a later sibling draws over an earlier one).
std::vector<Graphic*> GraphicsInDrawOrder();
