/*
 * Draws the game's icons, medals, flags, avatars, emoji and prize wheel in code and hands them out
 * as sprites. Shape functions return signed distance functions, mostly laid out on a 128-unit grid
 * that G() scales to pixels; y points up and angles run counter-clockwise from +x. Paint routines
 * fill these shapes one over another, so the order of fills decides what hides what. Finished
 * sprites stay in function-local statics, so painting happens on first use. Medals, kite lives and
 * emoji are painted anew in each run; the other pictures go through ArtCache and may come from
 * disk.
 */
#include "content/art/art_icons.h"

#include "content/art/art_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "common/play_modes.h"
#include "content/art/art_cache.h"
#include "content/art/art_painter.h"
#include "content/art/art_shapes.h"

namespace ArtIcons {

namespace {

using namespace ArtShapes;

constexpr float kS = float(kIconPixels);
// The centre of an icon, (64, 64) on the design grid, and the pivot for shapes that are turned as
// a whole.
constexpr Vector2 kC{kS / 2, kS / 2};
constexpr float kPi = 3.14159265f;
constexpr float kRadiansPerDegree = kPi / 180.f;
// Icons are designed on a 128 grid; a bigger icon size scales them.
constexpr float kGrid = kS / 128.f;

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSlashRed{0.93f, 0.17f, 0.20f, 1};
constexpr Color kGoldLight{1.f, 0.90f, 0.45f, 1};
constexpr Color kGold{0.98f, 0.72f, 0.14f, 1};
constexpr Color kGoldDark{0.66f, 0.40f, 0.04f, 1};
constexpr Color kInk{0.20f, 0.10f, 0.06f, 1};
constexpr Color kSaffron{1.f, 0.55f, 0.10f, 1};
constexpr Color kMagenta{0.90f, 0.15f, 0.50f, 1};
constexpr Color kPeacock{0.05f, 0.55f, 0.70f, 1};
constexpr Color kLeaf{0.20f, 0.65f, 0.25f, 1};
constexpr Color kPurple{0.45f, 0.20f, 0.65f, 1};
constexpr Color kRed{0.86f, 0.14f, 0.18f, 1};

// Turns a design-grid point into pixels. With 256-pixel icons the factor would be 2, so G(64, 110)
// gives (128, 220), and shapes written this way keep their proportions when kIconPixels changes.
Vector2 G(float x, float y) {
    return Vector2{x, y} * kGrid;
}
// The same scaling for a length such as a radius or a stroke. A bare number passed to a shape
// stays in pixels at any icon size.
float G(float v) {
    return v * kGrid;
}

// Degrees start at 0 on the right and reach 90 at the top, so radius 10 at 90 degrees is the point
// 10 above `centre`.
Vector2 OnCircle(Vector2 centre, float radius, float degrees) {
    float a = degrees * kRadiansPerDegree;
    return centre + Vector2{std::cos(a), std::sin(a)} * radius;
}

Color WithAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// A triangle pointing along `direction` with its tip at `tip`.
Sdf ArrowHead(Vector2 tip, Vector2 direction, float length, float halfWidth) {
    // `direction` may have any length but zero, since it is normalised. The triangle is built 3
    // pixels short at the tip and 3 narrower on each side, then grown by 3: the corners become
    // round while the tip and the half width still end where the caller asked. `halfWidth` has to
    // be more than 3 for this to work.
    Vector2 d = glm::normalize(direction), n{-d.y, d.x};
    Vector2 base = tip - d * length;
    return Grow(
        Polygon({tip - d * 3.f, base + n * (halfWidth - 3.f), base - n * (halfWidth - 3.f)}), 3.f);
}

// A white picture with a soft shadow under it, so it reads on any face.
SpriteRef WhiteIcon(const std::string& name, const Sdf& shape) {
    // The lambda runs when ArtCache has no stored pixels for `name`, so it must do nothing but
    // paint; any other effect would be skipped in a later run.
    return TextureSprite(name, ArtCache::Painted(name, kIconPixels, kIconPixels, [&](ArtPainter& p) {
        Shadow(p, shape, G(0, -3), G(4), 0.45f);
        Fill(p, shape, kWhite);
    }));
}

// The white picture crossed out by a red bar with a gap around it.
SpriteRef CrossedIcon(const std::string& name, const Sdf& shape) {
    // The bar reaches 7 units to each side of its axis and the cut reaches 13, which leaves a
    // 6-unit gap that lets the button show through between picture and bar.
    Sdf bar = Capsule(G(24, 104), G(104, 24), G(7));
    Sdf cut = Subtract(shape, Grow(bar, G(6)));
    return TextureSprite(name, ArtCache::Painted(name, kIconPixels, kIconPixels, [&](ArtPainter& p) {
        // The shadow comes from the shape after the cut, not from the whole one, so it follows the
        // gap as well.
        Shadow(p, Union(cut, bar), G(0, -3), G(4), 0.45f);
        Fill(p, cut, WithAlpha(kWhite, 0.85f));
        Fill(p, bar, kSlashRed);
        Fill(p, Edge(bar, 0.8f), WithAlpha(ArtColour::Shade(kSlashRed, 0.6f), 0.9f));
    }));
}

// A shape filled with a metal-like vertical sheen, an outline and a top highlight.
void Metal(ArtPainter& p, const Sdf& shape, Color light, Color mid, Color dark, Vector2 top,
           Vector2 bottom) {
    // The first fill runs from dark to light over the whole shape. The second runs from mid to
    // light over the shape shrunk by 4 units, so a band of the darker sheen stays visible as a
    // rim. `top` and `bottom` are the gradient's end points and should span the shape, or part of
    // it gets a flat colour.
    Fill(p, shape, Linear(bottom, dark, top, light));
    Fill(p, Intersect(shape, Grow(shape, -G(4))), Linear(bottom, mid, top, light));
    Fill(p, Edge(shape, G(1.5f)), WithAlpha(ArtColour::Shade(dark, 0.8f), 0.9f));
}

// One flat-coloured layer of a picture drawn in a local frame.
struct Layer {
    // Measured in the local frame, so its numbers are not passed through G(); DrawLayers applies
    // the scale.
    Sdf shape;
    Color colour;
};

// Draws layers designed around the origin (about -50..50) at `centre`, `scale` and turned.
void DrawLayers(ArtPainter& p, const std::vector<Layer>& layers, Vector2 centre, float scale,
                float degrees) {
    // The turn is negated because the mapping goes from the picture back into the local frame.
    // With scale 2 and 90 degrees, the picture point 20 above `centre` becomes (0, 10) after the
    // division and (10, 0) after the rotation: what lies to the right in the local frame appears
    // on top, a counter-clockwise turn.
    float c = std::cos(-degrees * kRadiansPerDegree), s = std::sin(-degrees * kRadiansPerDegree);
    for (const Layer& layer : layers) {
        const Sdf& shape = layer.shape;
        // Layers are filled in list order, so a later one covers an earlier one.
        Fill(
            p,
            [&](Vector2 q) {
                // The point is divided by `scale` and the distance multiplied by it again, so the
                // result is back in picture pixels. Without that last step the soft edges would
                // grow wider or narrower with the scale.
                Vector2 d = (q - centre) / scale;
                return shape({d.x * c - d.y * s, d.x * s + d.y * c}) * scale;
            },
            layer.colour);
    }
}

// A fighter kite (the diamond with its bow and small tail), in a local frame.
std::vector<Layer> KiteLayers(Color a, Color b, Color spar, Color tail) {
    // The bow further down depends on the side tips. Its centre (0, -63.5) lies 42 across and 67.5
    // down from each tip, a distance of 79.5, which is its radius; its highest point is then at y
    // = 16, or 12 above `mid`. Moving a tip means working out the centre, radius and both angles
    // again.
    Vector2 top{0, 48}, right{42, 4}, bottom{0, -44}, left{-42, 4}, mid{0, 4};
    std::vector<Layer> layers;
    Sdf whole = Polygon({top, right, bottom, left});
    // Painted first and 2.5 larger than the kite, so a dark rim is left around the four panels
    // that cover its middle.
    layers.push_back({Grow(whole, 2.5f), ArtColour::Shade(a, 0.55f)});
    // The four panels meet at `mid`, and those opposite each other share a colour: `a` at the
    // upper left and lower right, `b` at the other two.
    layers.push_back({Polygon({top, mid, left}), a});
    layers.push_back({Polygon({top, right, mid}), b});
    layers.push_back({Polygon({left, mid, bottom}), b});
    layers.push_back({Polygon({mid, right, bottom}), a});
    layers.push_back({Circle({0, 4}, 9), ArtColour::Mix(a, kWhite, 0.55f)});
    // The spar goes on after the panels and the disc, since it has to cross both.
    layers.push_back({Capsule(top, bottom, 1.6f), spar});
    // The bow: a circle through both side tips that bends above the middle.
    layers.push_back({Arc({0, -63.5f}, 79.5f, 1.6f, 58.1f, 121.9f), spar});
    layers.push_back({Grow(Polygon({{0, -40}, {-12, -58}, {12, -58}}), 1.f), tail});
    return layers;
}

// A reel of string on its wooden spindle, in a local frame.
std::vector<Layer> ReelLayers(Color string) {
    Color wood{0.62f, 0.36f, 0.14f, 1}, woodDark{0.40f, 0.20f, 0.07f, 1};
    std::vector<Layer> layers;
    // The spindle is painted before the string, so just its ends show: it spans -48 to 48 and the
    // string hides -26 to 26.
    layers.push_back({Capsule({0, -48}, {0, 48}, 4.5f), woodDark});
    layers.push_back({Box({-30, -26}, {30, 26}, 10), string});
    // Five slanted threads, with middles at y = -18, -9, 0, 9 and 18, each rising by 8 from left
    // to right.
    for (int i = -2; i <= 2; ++i)
        layers.push_back(
            {Capsule({-28, i * 9.f - 4}, {28, i * 9.f + 4}, 1.2f), ArtColour::Shade(string, 0.7f)});
    // The wooden plates start at 24 from the middle while the string ends at 26, so they overlap
    // it by 2 and leave no gap.
    layers.push_back({Box({-40, 24}, {40, 34}, 4), wood});
    layers.push_back({Box({-40, -34}, {40, -24}, 4), wood});
    layers.push_back({Box({-38, 30}, {38, 33}, 1.5f), ArtColour::Shade(wood, 1.3f)});
    layers.push_back({Box({-38, -28}, {38, -25}, 1.5f), ArtColour::Shade(wood, 1.3f)});
    return layers;
}

// A coin seen from the front, in a local frame.
std::vector<Layer> CoinLayers() {
    // Listed from the back to the front: the dark disc of radius 48 shows as a 5-unit rim around
    // the gold disc of 43. The pale highlight is cut to that inner disc so it doesn't spill onto
    // the rim.
    return {
        {Circle({0, 0}, 48), kGoldDark},
        {Circle({0, 0}, 43), kGold},
        {Ring({0, 0}, 34, 37), ArtColour::Shade(kGoldDark, 1.1f)},
        {Grow(Polygon({{0, 24}, {17, 0}, {0, -24}, {-17, 0}}), 2.f), kGoldLight},
        {Intersect(Circle({0, 0}, 43), Ellipse({-14, 18}, {24, 14})), WithAlpha(kWhite, 0.30f)},
    };
}

// Digits as rounded strokes, `height` tall with the lower left at `origin`; enough of them
// for the wheel's amounts and the podium's ranks.
Sdf Digit(char digit, Vector2 origin, float height, float stroke) {
    // A digit's box is 0.62 of its height wide, and Number and the podium use the same ratio to
    // place digits. `stroke` is the radius of a line, half its thickness, so the strokes are inset
    // by it to stay within the box.
    float w = height * 0.62f, h = height, t = stroke;
    auto P = [&](float x, float y) { return origin + Vector2{x, y}; };
    switch (digit) {
        case '0':
            return Edge(Ellipse(P(w / 2, h / 2), {w / 2 - t, h / 2 - t}), t);
        case '1':
            return Union(Capsule(P(w * 0.58f, t), P(w * 0.58f, h - t), t),
                         Capsule(P(w * 0.58f, h - t), P(w * 0.22f, h * 0.76f), t));
        // The bowl ends at -38 degrees, and the diagonal starts from that very point, so both
        // strokes join without a step whatever the height.
        case '2': {
            Vector2 c = P(w / 2, h * 0.70f);
            float r = w / 2 - t;
            Vector2 end = OnCircle(c, r, -38);
            return Union({Arc(c, r, t, -38, 170), Capsule(end, P(t, t), t),
                          Capsule(P(t, t), P(w - t, t), t)});
        }
        // Two open bowls, the lower one a little larger. Each centre is placed so that radius plus
        // stroke touches the top or the bottom of the box: for the upper one, (h - t - r1) + r1 +
        // t = h.
        case '3': {
            float r1 = h * 0.22f, r2 = h * 0.26f;
            return Union(Arc(P(w / 2, h - t - r1), r1, t, -90, 165),
                         Arc(P(w / 2, t + r2), r2, t, -165, 90));
        }
        // The upright runs down to the point at 128 degrees on the bowl, where the arc also ends,
        // so the two meet there.
        case '5': {
            Vector2 c = P(w * 0.48f, h * 0.33f);
            float r = h * 0.30f;
            Vector2 join = OnCircle(c, r, 128);
            return Union({Capsule(P(w - t, h - t), P(t * 1.4f, h - t), t),
                          Capsule(P(t * 1.4f, h - t), join, t), Arc(c, r, t, -150, 128)});
        }
        // Any other character, such as 4 or 7, becomes a dot in the middle of its box. A new prize
        // amount or rank that uses such a digit needs its own case first.
        default:
            return Circle(P(w / 2, h / 2), t);
    }
}

// A number's digits centred on `centre`.
Sdf Number(const std::string& digits, Vector2 centre, float height, float stroke) {
    // Digits have a fixed width and a gap of 0.16 of the height. At height 42 that is 26.04 and
    // 6.72, so "500" is 3 * 26.04 + 2 * 6.72 = 91.56 wide and starts 45.78 to the left of
    // `centre`.
    float w = height * 0.62f, gap = height * 0.16f;
    float total = float(digits.size()) * w + float(digits.size() - 1) * gap;
    std::vector<Sdf> parts;
    for (size_t i = 0; i < digits.size(); ++i)
        parts.push_back(Digit(digits[i],
                              {centre.x - total / 2 + float(i) * (w + gap), centre.y - height / 2},
                              height, stroke));
    return Union(std::move(parts));
}

// ---- The switch pictures ----

Sdf Speaker() {
    // The cone starts at x = 40, inside the box that ends at 42, so the two parts merge into one
    // outline.
    return Union(Box(G(18, 46), G(42, 82), G(4)),
                 Grow(Polygon({G(40, 48), G(64, 24), G(64, 104), G(40, 80)}), G(2)));
}

// Two arcs around one centre, each open 48 degrees up and down from straight right. The outer one
// reaches 66 + 37 + 5 = 108, which keeps it inside the 128 grid.
Sdf SpeakerWaves() {
    return Union(Arc(G(66, 64), G(20), G(5), -48, 48), Arc(G(66, 64), G(37), G(5), -48, 48));
}

Sdf Notes() {
    Sdf heads = Union(Turned(Ellipse(G(36, 34), G(15, 11)), G(36, 34), 22),
                      Turned(Ellipse(G(88, 44), G(15, 11)), G(88, 44), 22));
    // The stems stop just below the beam's slanted top edge, at 100 where that edge is at 102 or
    // more and at 110 where it is above 112. Longer stems would poke out as square corners.
    Sdf stems = Union(Box(G(44, 36), G(52, 100)), Box(G(96, 46), G(104, 110)));
    Sdf beam = Polygon({G(44, 86), G(104, 98), G(104, 114), G(44, 102)});
    return Union({heads, stems, beam});
}

Sdf Phone() {
    Sdf body = Subtract(Box(G(42, 16), G(86, 112), G(10)), Box(G(49, 32), G(79, 98), G(3)));
    // The right zigzag mirrors the left one, each x replaced by 128 - x, so 30 becomes 98 and 20
    // becomes 108.
    Sdf waves = Union(Polyline({G(30, 38), G(20, 51), G(30, 64), G(20, 77), G(30, 90)}, G(3.5f)),
                      Polyline({G(98, 38), G(108, 51), G(98, 64), G(108, 77), G(98, 90)}, G(3.5f)));
    // The button hole is cut from the body before the waves are added, so the cut touches the body
    // alone.
    return Union(Subtract(body, Circle(G(64, 24), G(3.5f))), waves);
}

Sdf UpArrow() {
    // The shaft's round end reaches y = 90, while the head's base lies at 110 - 44 = 66, so the
    // end disappears inside the head.
    return Union(Capsule(G(64, 22), G(64, 80), G(10)), ArrowHead(G(64, 110), {0, 1}, G(44), G(32)));
}

// An arc with an arrow head at its `toDegrees` end, pointing on round the circle.
Sdf CurvedArrow(Vector2 centre, float radius, float fromDegrees, float toDegrees,
                bool counterClockwise) {
    // The head goes to `toDegrees` for a counter-clockwise arrow but to `fromDegrees` for a
    // clockwise one. The arc takes its angles in rising order in both cases, so the flag alone
    // decides which end is the front.
    float head = counterClockwise ? toDegrees : fromDegrees;
    Vector2 at = OnCircle(centre, radius, head);
    float a = head * kRadiansPerDegree;
    // The direction of travel at that point of the circle. At 0 degrees it is (0, 1), straight up,
    // for counter-clockwise, and (0, -1) for clockwise.
    Vector2 tangent =
        counterClockwise ? Vector2{-std::sin(a), std::cos(a)} : Vector2{std::sin(a), -std::cos(a)};
    // The tip lies 22 units past the arc's end and the head is 34 long, so its base reaches 12
    // units back over the arc and hides the arc's end.
    return Union(Arc(centre, radius, G(8), fromDegrees, toDegrees),
                 ArrowHead(at + tangent * G(22), tangent, G(34), G(24)));
}

}  // namespace

SpriteRef SoundOn() {
    static const SpriteRef s = WhiteIcon("Icon_SoundOn", Union(Speaker(), SpeakerWaves()));
    return s;
}

SpriteRef SoundOff() {
    // Uses the same shapes as SoundOn, so the picture stays in place when the switch flips between
    // the two; the music and vibration pairs do likewise.
    static const SpriteRef s = CrossedIcon("Icon_SoundOff", Union(Speaker(), SpeakerWaves()));
    return s;
}

SpriteRef MusicOn() {
    static const SpriteRef s = WhiteIcon("Icon_MusicOn", Notes());
    return s;
}

SpriteRef MusicOff() {
    static const SpriteRef s = CrossedIcon("Icon_MusicOff", Notes());
    return s;
}

SpriteRef VibrationOn() {
    static const SpriteRef s = WhiteIcon("Icon_VibrationOn", Phone());
    return s;
}

SpriteRef VibrationOff() {
    static const SpriteRef s = CrossedIcon("Icon_VibrationOff", Phone());
    return s;
}

SpriteRef Pause() {
    static const SpriteRef s = WhiteIcon(
        "Icon_Pause", Union(Box(G(34, 24), G(56, 104), G(7)), Box(G(72, 24), G(94, 104), G(7))));
    return s;
}

SpriteRef Play() {
    // The corners average to (64, 64), since 46 + 46 + 100 and 30 + 98 + 64 both make 192. The
    // triangle's weight is therefore centred, although its extent, 39 to 107 with the growth, lies
    // to the right.
    static const SpriteRef s =
        WhiteIcon("Icon_Play", Grow(Polygon({G(46, 30), G(46, 98), G(100, 64)}), G(7)));
    return s;
}

SpriteRef Home() {
    Sdf roof = Grow(Polygon({G(18, 64), G(64, 106), G(110, 64)}), G(4));
    // The door's cut-out starts at y = 10, below the wall's bottom at 18, so it opens through the
    // lower edge instead of leaving a strip under the door.
    Sdf body = Subtract(Box(G(30, 18), G(98, 70), G(5)), Box(G(55, 10), G(73, 46), G(4)));
    Sdf chimney = Box(G(82, 74), G(96, 104), G(2));
    static const SpriteRef s = WhiteIcon("Icon_Home", Union({roof, body, chimney}));
    return s;
}

SpriteRef Restart() {
    // From 110 to 395 degrees the arc covers 285. The head sits at 395, the same place as 35, and
    // points into the 75-degree gap that remains.
    static const SpriteRef s = WhiteIcon("Icon_Restart", CurvedArrow(kC, G(36), 110, 395, true));
    return s;
}

SpriteRef Settings() {
    // One tooth is turned about the centre in steps of 45 degrees. A tooth spans 14 to 46 units
    // from the centre, so its root lies inside the disc of 34 and 12 units stick out.
    std::vector<Sdf> parts{Circle(kC, G(34))};
    for (int i = 0; i < 8; ++i)
        parts.push_back(Turned(Box(G(54, 78), G(74, 110), G(4)), kC, float(i) * 45.f));
    // The hole is cut after the teeth are joined. They begin 14 units from the centre and the
    // hole's radius is 15, so cutting the disc alone would leave their inner ends standing in the
    // hole.
    static const SpriteRef s =
        WhiteIcon("Icon_Settings", Subtract(Union(std::move(parts)), Circle(kC, G(15))));
    return s;
}

SpriteRef Share() {
    Vector2 a = G(92, 100), b = G(36, 64), c = G(92, 28);
    // The links run from centre to centre; the discs swallow their ends, so no joint shows.
    Sdf shape = Union({Circle(a, G(14)), Circle(b, G(14)), Circle(c, G(14)), Capsule(a, b, G(5)),
                       Capsule(b, c, G(5))});
    static const SpriteRef s = WhiteIcon("Icon_Share", shape);
    return s;
}

SpriteRef Camera() {
    Sdf body = Union(Box(G(14, 22), G(114, 90), G(12)),
                     Grow(Polygon({G(42, 88), G(50, 104), G(78, 104), G(86, 88)}), G(3)));
    // The lens is put back after the cut: a hole of 25 with a disc of 16 inside leaves a clear
    // ring 9 units wide. With the order reversed the disc would be cut away too.
    Sdf shape = Union(Subtract(body, Union(Circle(G(64, 56), G(25)), Circle(G(98, 78), G(5)))),
                      Circle(G(64, 56), G(16)));
    static const SpriteRef s = WhiteIcon("Icon_Camera", shape);
    return s;
}

SpriteRef Close() {
    static const SpriteRef s = WhiteIcon("Icon_Close", Union(Capsule(G(32, 32), G(96, 96), G(10)),
                                                             Capsule(G(32, 96), G(96, 32), G(10))));
    return s;
}

SpriteRef Back() {
    // The shaft and the bent stroke share the point (30, 64), so the arrow's tip is one round
    // joint.
    static const SpriteRef s =
        WhiteIcon("Icon_Back", Union(Capsule(G(30, 64), G(104, 64), G(9)),
                                     Polyline({G(64, 98), G(30, 64), G(64, 30)}, G(9))));
    return s;
}

SpriteRef Tick() {
    static const SpriteRef s =
        WhiteIcon("Icon_Tick", Polyline({G(22, 66), G(50, 36), G(106, 94)}, G(11)));
    return s;
}

SpriteRef Plus() {
    static const SpriteRef s = WhiteIcon("Icon_Plus", Union(Capsule(G(64, 22), G(64, 106), G(11)),
                                                            Capsule(G(22, 64), G(106, 64), G(11))));
    return s;
}

SpriteRef Info() {
    Sdf glyph = Union(Circle(G(64, 92), G(8)), Box(G(56, 26), G(72, 76), G(4)));
    // The letter is cut out of the disc rather than painted on it, so it takes the colour of
    // whatever lies behind the icon.
    static const SpriteRef s = WhiteIcon("Icon_Info", Subtract(Circle(kC, G(52)), glyph));
    return s;
}

SpriteRef Lock() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Lock", ArtCache::Painted("Icon_Lock", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            // A half circle with two straight legs at 64 - 24 = 40 and 64 + 24 = 88, exactly below
            // the arc's ends. The legs go down to y = 60, under the body's top at 72.
            Sdf shackle =
                Union({Arc(G(64, 74), G(24), G(7), 0, 180), Capsule(G(40, 74), G(40, 60), G(7)),
                       Capsule(G(88, 74), G(88, 60), G(7))});
            Sdf body = Box(G(26, 14), G(102, 72), G(11));
            Shadow(p, Union(shackle, body), G(0, -3), G(4), 0.45f);
            Metal(p, shackle, {0.95f, 0.95f, 1, 1}, {0.75f, 0.77f, 0.82f, 1}, {0.45f, 0.47f, 0.53f, 1},
                  G(64, 104), G(64, 56));
            // Painted after the shackle, so the body covers the ends of its legs.
            Metal(p, body, kGoldLight, kGold, kGoldDark, G(64, 72), G(64, 14));
            Fill(p,
                 Union(Circle(G(64, 48), G(9)), Polygon({G(59, 46), G(69, 46), G(72, 26), G(56, 26)})),
                 kInk);
        }));
    }();
    return s;
}

SpriteRef Cart() {
    // The two slots cut right across the basket and leave three separate bars; the handle's
    // slanted stroke runs along their left ends and ties them together.
    Sdf basket = Subtract(Grow(Polygon({G(32, 86), G(112, 86), G(102, 48), G(42, 48)}), G(3)),
                          Union(Box(G(30, 62), G(114, 67)), Box(G(30, 74), G(114, 78))));
    Sdf handle = Polyline({G(10, 98), G(26, 98), G(44, 42), G(100, 42)}, G(5));
    Sdf wheels = Union(Circle(G(50, 24), G(10)), Circle(G(94, 24), G(10)));
    static const SpriteRef s = WhiteIcon("Icon_Cart", Union({basket, handle, wheels}));
    return s;
}

SpriteRef Gift() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Gift", ArtCache::Painted("Icon_Gift", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            // The lid starts at y = 68 while the box ends at 72, and it is wider by 8 units on
            // each side, so it overlaps the box like a real one.
            Sdf box = Box(G(22, 14), G(106, 72), G(6)), lid = Box(G(14, 68), G(114, 90), G(6));
            Sdf bow = Union({Turned(Ellipse(G(46, 100), G(19, 11)), G(46, 100), 28),
                             Turned(Ellipse(G(82, 100), G(19, 11)), G(82, 100), -28),
                             Circle(G(64, 94), G(8))});
            Shadow(p, Union({box, lid, bow}), G(0, -3), G(4), 0.45f);
            Fill(p, box, Linear(G(0, 14), ArtColour::Shade(kRed, 0.7f), G(0, 72), kRed));
            Fill(p, lid,
                 Linear(G(0, 68), ArtColour::Shade(kRed, 0.85f), G(0, 90),
                        ArtColour::Mix(kRed, kWhite, 0.2f)));
            // The ribbon is filled after box and lid because it runs over both, and before the bow
            // so that the bow sits on top.
            Fill(p, Box(G(55, 14), G(73, 90)), Linear(G(55, 0), kGoldDark, G(73, 0), kGoldLight));
            Fill(p, bow, kGold);
            Fill(p, Edge(bow, G(1.2f)), kGoldDark);
        }));
    }();
    return s;
}

SpriteRef Online() {
    // Lines of the globe are drawn longer than needed and clipped below to a circle of 45. The
    // ring covers 43 to 51, so the lines run 2 units under it and no seam appears.
    Sdf grid =
        Union({Edge(Ellipse(kC, G(18, 46)), G(3.5f)), Capsule(G(12, 64), G(116, 64), G(3.5f)),
               Capsule(G(16, 88), G(112, 88), G(3.5f)), Capsule(G(16, 40), G(112, 40), G(3.5f)),
               Capsule(G(64, 12), G(64, 116), G(3.5f))});
    static const SpriteRef s =
        WhiteIcon("Icon_Online", Union(Ring(kC, G(43), G(51)), Intersect(Circle(kC, G(45)), grid)));
    return s;
}

SpriteRef Friends() {
    // The shoulders are an ellipse with its lower part cut off flat at y = 14 by the box; the back
    // figure does the same at 34.
    Sdf front = Union(Circle(G(50, 74), G(18)),
                      Intersect(Ellipse(G(50, 16), G(34, 36)), Box(G(0, 14), G(128, 128))));
    Sdf back = Union(Circle(G(88, 86), G(15)),
                     Intersect(Ellipse(G(88, 36), G(28, 32)), Box(G(0, 34), G(128, 128))));
    // The back figure loses the front one's outline widened by 5 units. Both are plain white, so
    // without that gap they would melt into a single blob.
    static const SpriteRef s =
        WhiteIcon("Icon_Friends", Union(front, Subtract(back, Grow(front, G(5)))));
    return s;
}

SpriteRef Controls() {
    Sdf body = Union(
        {Box(G(14, 44), G(114, 88), G(22)), Circle(G(34, 46), G(20)), Circle(G(94, 46), G(20))});
    // Two crossing boxes form the direction pad around (38, 66), and two discs are the buttons.
    // Being holes, they show what lies behind the icon.
    Sdf holes = Union({Box(G(26, 61), G(50, 71), G(2)), Box(G(33, 54), G(43, 78), G(2)),
                       Circle(G(88, 72), G(6)), Circle(G(100, 60), G(6))});
    static const SpriteRef s = WhiteIcon("Icon_Controls", Subtract(body, holes));
    return s;
}

SpriteRef Clock() {
    // The upright hand is 32 units long and the level one 24, so the clock reads three.
    Sdf shape = Union({Ring(kC, G(40), G(51)), Capsule(kC, G(64, 96), G(5)),
                       Capsule(kC, G(88, 64), G(5)), Circle(kC, G(8))});
    static const SpriteRef s = WhiteIcon("Icon_Clock", shape);
    return s;
}

SpriteRef Coin() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Coin", ArtCache::Painted("Icon_Coin", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            // The shadow's radius of 54 matches the coin below, whose outer radius is 48 * 1.12 =
            // 53.76. Change both together.
            Shadow(p, Circle(kC, G(54)), G(0, -3), G(4), 0.45f);
            DrawLayers(p, CoinLayers(), kC, G(1.12f), 0);
        }));
    }();
    return s;
}

SpriteRef CoinStack() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_CoinStack", ArtCache::Painted("Icon_CoinStack", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            constexpr int kCoins = 4;
            constexpr float kThick = 13, kRx = 44, kRy = 15;
            // The outline of the whole pile, needed for the shadow: a box from the lowest coin's
            // middle line at 20 up to 20 + 4 * 13 = 72, rounded by an ellipse at each end.
            Sdf all = Union(Box(G(64 - kRx, 20), G(64 + kRx, 20 + kThick * kCoins)),
                            Union(Ellipse(G(64, 20), G(kRx, kRy)),
                                  Ellipse(G(64, 20 + kThick * kCoins), G(kRx, kRy))));
            Shadow(p, all, G(0, -3), G(4), 0.45f);
            // Built from the bottom up, at y = 20, 33, 46 and 59, so each coin covers the flat
            // upper edge of the one below it.
            for (int i = 0; i < kCoins; ++i) {
                float y = 20 + kThick * float(i);
                Sdf side =
                    Union(Ellipse(G(64, y), G(kRx, kRy)), Box(G(64 - kRx, y), G(64 + kRx, y + kThick)));
                Fill(p, side, Linear(G(64 - kRx, 0), kGoldDark, G(64, 0), kGold));
                // A second fill over the right half runs back from gold to dark, which makes the
                // side look round with its brightest line at x = 64.
                Fill(p, Intersect(side, Box(G(64, 0), G(128, 128))),
                     Linear(G(64, 0), kGold, G(64 + kRx, 0), kGoldDark));
                Fill(p, Edge(Ellipse(G(64, y), G(kRx, kRy)), G(0.8f)), WithAlpha(kGoldDark, 0.8f));
            }
            // The top face comes after the loop, since it has to cover the last coin's flat upper
            // edge at y = 72.
            float top = 20 + kThick * kCoins;
            Fill(p, Ellipse(G(64, top), G(kRx, kRy)),
                 Linear(G(0, top - kRy), kGold, G(0, top + kRy), kGoldLight));
            Fill(p, Edge(Ellipse(G(64, top), G(kRx - 8, kRy - 4)), G(1.5f)), kGoldDark);
            Fill(p, Edge(Ellipse(G(64, top), G(kRx, kRy)), G(1.2f)), kGoldDark);
        }));
    }();
    return s;
}

SpriteRef Spin() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Spin", ArtCache::Painted("Icon_Spin", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            Vector2 c = G(64, 60);
            // Four colours go round eight sectors twice, so opposite sectors match and neighbours
            // differ, also where the last one meets the first.
            const std::array<Color, 4> colours{kSaffron, kMagenta, kPeacock, kLeaf};
            Shadow(p, Circle(c, G(54)), G(0, -3), G(4), 0.45f);
            for (int i = 0; i < 8; ++i)
                Fill(p, Sector(c, G(46), float(i) * 45.f, float(i + 1) * 45.f), colours[size_t(i) % 4]);
            // The ring starts at 45 and the sectors end at 46, so it hides their outer edge.
            Fill(p, Ring(c, G(45), G(54)), Linear(G(0, 6), kGoldDark, G(0, 114), kGoldLight));
            for (int i = 0; i < 8; ++i)
                Fill(p, Circle(OnCircle(c, G(49.5f), 22.5f + float(i) * 45.f), G(2.6f)), kWhite);
            Fill(p, Circle(c, G(10)), kGold);
            Fill(p, Circle(c, G(4)), kWhite);
            // The pointer is painted last, over the rim, with a white copy 2 units larger beneath
            // it as its outline.
            Sdf pointer = Grow(Polygon({G(54, 122), G(74, 122), G(64, 100)}), G(2));
            Fill(p, Grow(pointer, G(2)), kWhite);
            Fill(p, pointer, kRed);
        }));
    }();
    return s;
}

SpriteRef Trophy() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Trophy", ArtCache::Painted("Icon_Trophy", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            Sdf bowl = Grow(
                Polygon({G(30, 110), G(98, 110), G(94, 84), G(78, 60), G(50, 60), G(34, 84)}), G(2));
            // The left handle is the half circle from 90 to 270 degrees and the right one that
            // from -90 to 90, so both open towards the bowl.
            Sdf handles =
                Union(Arc(G(30, 88), G(15), G(4.5f), 90, 270), Arc(G(98, 88), G(15), G(4.5f), -90, 90));
            Sdf stand = Union({Box(G(58, 34), G(70, 62)), Box(G(46, 26), G(82, 38), G(3)),
                               Box(G(36, 12), G(92, 28), G(4))});
            Sdf all = Union({bowl, handles, stand});
            Shadow(p, all, G(0, -3), G(4), 0.45f);
            Fill(p, all, Linear(G(20, 0), kGoldDark, G(60, 0), kGoldLight));
            // The left part brightens up to x = 60, and this fill darkens the right half again
            // from 64 on, so the cup looks round.
            Fill(p, Intersect(all, Box(G(64, 0), G(128, 128))),
                 Linear(G(64, 0), kGoldLight, G(108, 0), kGoldDark));
            Fill(p, Edge(all, G(1.2f)), WithAlpha(kGoldDark, 0.9f));
            // Lies 2 units inside the top and bottom of the lowest base block, so a gold border
            // stays above and below it.
            Fill(p, Box(G(36, 14), G(92, 26), G(3)), ArtColour::Shade(kRed, 0.8f));
            Fill(p, Grow(ArtShapes::Star(G(64, 88), 5, G(13), G(5.5f)), G(1)), kWhite);
        }));
    }();
    return s;
}

SpriteRef Leaderboard() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Leaderboard", ArtCache::Painted("Icon_Leaderboard", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            // One block of the podium in grid units; all three stand on y = 14.
            struct Step {
                float x0, x1, top;
                Color colour;
                char rank;
            };
            const std::array<Step, 3> steps{Step{14, 48, 66, {0.78f, 0.80f, 0.86f, 1}, '2'},
                                            Step{48, 80, 86, kGold, '1'},
                                            Step{80, 114, 54, {0.80f, 0.50f, 0.25f, 1}, '3'}};
            // The shadow's outline repeats the extents in `steps`, so a change to a block has to
            // be made in both places.
            Sdf all =
                Union({Box(G(14, 14), G(48, 66), G(3)), Box(G(48, 14), G(80, 86), G(3)),
                       Box(G(80, 14), G(114, 54), G(3)), ArtShapes::Star(G(64, 106), 5, G(16), G(7))});
            Shadow(p, all, G(0, -3), G(4), 0.45f);
            for (const Step& step : steps) {
                Sdf block = Box(G(step.x0, 14), G(step.x1, step.top), G(3));
                Fill(
                    p, block,
                    Linear(G(0, 14), ArtColour::Shade(step.colour, 0.7f), G(0, step.top), step.colour));
                Fill(p, Edge(block, G(0.8f)), ArtColour::Shade(step.colour, 0.5f));
                // A digit 20 units high is 12.4 wide, so going back 6.2 from the block's middle
                // centres it. Its top ends 10 units under the block's top.
                Fill(p, Digit(step.rank, G((step.x0 + step.x1) / 2 - 6.2f, step.top - 30), G(20), G(3)),
                     kWhite);
            }
            Fill(p, ArtShapes::Star(G(64, 106), 5, G(16), G(7)), kGoldLight);
        }));
    }();
    return s;
}

SpriteRef Achievements() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Achievements", ArtCache::Painted("Icon_Achievements", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            Vector2 c = G(64, 76);
            // Ribbon tail with a notch cut into its lower end; `right` is the same outline with
            // each x replaced by 128 - x.
            Sdf left = Polygon({G(46, 62), G(26, 8), G(42, 16), G(52, 4), G(66, 52)});
            Sdf right = Polygon({G(82, 62), G(102, 8), G(86, 16), G(76, 4), G(62, 52)});
            // A star with 16 points and nearly equal radii, 46 and 39, gives a toothed edge
            // instead of visible spikes.
            Sdf rosette = Grow(ArtShapes::Star(c, 16, G(46), G(39)), G(2));
            Shadow(p, Union({left, right, rosette}), G(0, -3), G(4), 0.45f);
            Fill(p, left, kPeacock);
            Fill(p, right, kRed);
            Fill(p, rosette, kGoldDark);
            // The light's centre is moved up and to the left of the disc, which makes the flat
            // disc look lit from that side.
            Fill(p, Circle(c, G(36)), Radial(c + G(-10, 12), G(46), kGoldLight, kGold));
            Fill(p, Ring(c, G(29), G(31.5f)), kGoldDark);
            Fill(p, Grow(ArtShapes::Star(c, 5, G(18), G(8)), G(1)), kWhite);
        }));
    }();
    return s;
}

SpriteRef Video() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Video", ArtCache::Painted("Icon_Video", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            Color body{0.18f, 0.18f, 0.26f, 1};
            Sdf board = Box(G(14, 14), G(114, 78), G(8));
            // Turned by 14 degrees about its own lower left corner, so that corner stays put like
            // a hinge while the right end lifts.
            Sdf clapper = Turned(Box(G(14, 80), G(114, 100), G(4)), G(14, 80), 14);
            Sdf bar = Box(G(14, 76), G(114, 90), G(3));
            Shadow(p, Union({board, clapper, bar}), G(0, -3), G(4), 0.45f);
            Fill(
                p, board,
                Linear(G(0, 14), ArtColour::Shade(body, 0.8f), G(0, 78), ArtColour::Shade(body, 1.4f)));
            for (const Sdf& part : {clapper, bar}) {
                Fill(p, part, body);
                // Stripes start every 22 units and are 11 wide, so dark and white are equal. They
                // are drawn taller than needed and cut to the part, which lets one loop serve both
                // the turned clapper and the level bar.
                for (int i = 0; i < 5; ++i) {
                    float x = 20 + float(i) * 22;
                    Fill(p,
                         Intersect(part,
                                   Polygon({G(x, 60), G(x + 11, 60), G(x + 25, 120), G(x + 14, 120)})),
                         kWhite);
                }
            }
            Fill(p, Grow(Polygon({G(54, 28), G(54, 62), G(82, 45)}), G(3)), kGoldLight);
        }));
    }();
    return s;
}

namespace {

// Shared by Star and StarEmpty, so the two outlines coincide when one replaces the other.
Sdf StarShape() {
    return Grow(ArtShapes::Star(G(64, 62), 5, G(52), G(22)), G(4));
}

// Paints into its own painter and turns it into a sprite directly, so nothing is stored by
// ArtCache and the work is done once in each run.
SpriteRef PaintMedal(const std::string& name, Color light, Color mid, Color dark, Color ribbonA,
                     Color ribbonB) {
    ArtPainter p(name, kIconPixels, kIconPixels);
    Vector2 c = G(64, 46);
    // The two bands cross between y = 54 and 62. The disc reaches up to 84 and is painted later,
    // so the crossing stays hidden.
    Sdf left = Polygon({G(30, 126), G(56, 126), G(76, 62), G(52, 54)});
    Sdf right = Polygon({G(72, 126), G(98, 126), G(76, 54), G(52, 62)});
    Sdf disc = Circle(c, G(38));
    Shadow(p, Union({left, right, disc}), G(0, -3), G(4), 0.45f);
    Fill(p, left, ribbonA);
    // The band is intersected with itself moved 8 units to the right, so the lighter colour leaves
    // out an 8-unit strip along its left edge. The other band mirrors this with -8.
    Fill(p, Intersect(left, Moved(left, G(8, 0))), ArtColour::Shade(ribbonA, 1.25f));
    Fill(p, right, ribbonB);
    Fill(p, Intersect(right, Moved(right, G(-8, 0))), ArtColour::Shade(ribbonB, 1.25f));
    Fill(p, disc, Radial(c + G(-12, 14), G(52), light, dark));
    Fill(p, Ring(c, G(29), G(33)), WithAlpha(dark, 0.9f));
    Fill(p, Circle(c, G(29)), Radial(c + G(-8, 10), G(40), light, mid));
    // A darker, larger star goes under a lighter one that is shifted up and to the left, so the
    // star looks raised.
    Fill(p, Grow(ArtShapes::Star(c, 5, G(18), G(8)), G(1.5f)),
         WithAlpha(ArtColour::Shade(mid, 0.75f), 0.9f));
    Fill(p, Grow(ArtShapes::Star(c + G(-1, 1.5f), 5, G(16), G(7)), G(1)), light);
    Fill(p, Edge(disc, G(1.2f)), dark);
    return ToSprite(name, p);
}

}  // namespace

SpriteRef Star() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_Star", ArtCache::Painted("Icon_Star", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            Sdf star = StarShape();
            Shadow(p, star, G(0, -3), G(4), 0.45f);
            Fill(p, star, Radial(G(60, 76), G(62), kGoldLight, kGold));
            // A faint white over the left half alone gives the star a fold down its middle.
            Fill(p, Intersect(star, Box(G(0, 0), G(64, 128))), WithAlpha(kWhite, 0.12f));
            Fill(p, Edge(star, G(1.8f)), kGoldDark);
        }));
    }();
    return s;
}

SpriteRef StarEmpty() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_StarEmpty", ArtCache::Painted("Icon_StarEmpty", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            Sdf star = StarShape();
            // Half-transparent and without a shadow, so an unearned star lets the panel show
            // through and lies flat beside Star.
            Fill(p, star, Color{0.10f, 0.08f, 0.20f, 0.45f});
            Fill(p, Edge(star, G(2.4f)), Color{0.80f, 0.78f, 0.85f, 1});
        }));
    }();
    return s;
}

SpriteRef MedalGold() {
    static const SpriteRef s =
        PaintMedal("Medal_Gold", kGoldLight, kGold, kGoldDark, kRed, kSaffron);
    return s;
}

SpriteRef MedalSilver() {
    static const SpriteRef s =
        PaintMedal("Medal_Silver", {0.97f, 0.98f, 1, 1}, {0.76f, 0.78f, 0.84f, 1},
                   {0.45f, 0.47f, 0.55f, 1}, kPeacock, {0.15f, 0.30f, 0.70f, 1});
    return s;
}

SpriteRef MedalBronze() {
    static const SpriteRef s =
        PaintMedal("Medal_Bronze", {1.f, 0.78f, 0.55f, 1}, {0.80f, 0.50f, 0.25f, 1},
                   {0.48f, 0.26f, 0.10f, 1}, kLeaf, {0.10f, 0.45f, 0.20f, 1});
    return s;
}

namespace {

// `held` picks the bright colours and the shadow; otherwise the same kite is drawn in greys at
// 0.75 alpha. Both use the same layers, position and scale, so the kite doesn't jump when a life
// is lost. This picture doesn't go through ArtCache.
SpriteRef PaintKiteLife(const std::string& name, bool held) {
    ArtPainter p(name, kIconPixels, kIconPixels);
    Color a = held ? kMagenta : Color{0.50f, 0.50f, 0.54f, 0.75f};
    Color b = held ? kSaffron : Color{0.66f, 0.66f, 0.70f, 0.75f};
    Color spar = held ? Color{0.35f, 0.16f, 0.06f, 1} : Color{0.35f, 0.35f, 0.38f, 0.75f};
    Color tail = held ? kLeaf : Color{0.45f, 0.45f, 0.48f, 0.75f};
    if (held)
        Shadow(p, Polygon({G(64, 118), G(110, 68), G(64, 16), G(18, 68)}), G(0, -3), G(4), 0.45f);
    DrawLayers(p, KiteLayers(a, b, spar, tail), G(64, 64), G(1.15f), 0);
    return ToSprite(name, p);
}

}  // namespace

SpriteRef KiteLifeOn() {
    static const SpriteRef s = PaintKiteLife("Icon_KiteLifeOn", true);
    return s;
}

SpriteRef KiteLifeOff() {
    static const SpriteRef s = PaintKiteLife("Icon_KiteLifeOff", false);
    return s;
}

SpriteRef ArrowUp() {
    static const SpriteRef s = WhiteIcon("Icon_ArrowUp", UpArrow());
    return s;
}

SpriteRef ArrowDown() {
    // The other directions are the up arrow turned about the icon's centre, 90 degrees being left
    // and -90 right, because positive angles go counter-clockwise.
    static const SpriteRef s = WhiteIcon("Icon_ArrowDown", Turned(UpArrow(), kC, 180));
    return s;
}

SpriteRef ArrowLeft() {
    static const SpriteRef s = WhiteIcon("Icon_ArrowLeft", Turned(UpArrow(), kC, 90));
    return s;
}

SpriteRef ArrowRight() {
    static const SpriteRef s = WhiteIcon("Icon_ArrowRight", Turned(UpArrow(), kC, -90));
    return s;
}

SpriteRef LetOut() {
    Sdf reel = Union(Ring(G(32, 32), G(9), G(19)), Circle(G(32, 32), G(4)));
    // The arrow runs away from the reel at the lower left, its tip at (112, 112). PullIn keeps the
    // reel and turns the arrow round, with its tip at (56, 56).
    Sdf arrow =
        Union(Capsule(G(50, 50), G(88, 88), G(8)), ArrowHead(G(112, 112), {1, 1}, G(36), G(26)));
    static const SpriteRef s = WhiteIcon("Icon_LetOut", Union(reel, arrow));
    return s;
}

SpriteRef PullIn() {
    Sdf reel = Union(Ring(G(32, 32), G(9), G(19)), Circle(G(32, 32), G(4)));
    Sdf arrow =
        Union(Capsule(G(110, 110), G(74, 74), G(8)), ArrowHead(G(56, 56), {-1, -1}, G(36), G(26)));
    static const SpriteRef s = WhiteIcon("Icon_PullIn", Union(reel, arrow));
    return s;
}

SpriteRef SpinLeft() {
    static const SpriteRef s =
        WhiteIcon("Icon_SpinLeft", CurvedArrow(G(64, 52), G(36), 0, 200, true));
    return s;
}

SpriteRef SpinRight() {
    static const SpriteRef s =
        WhiteIcon("Icon_SpinRight", CurvedArrow(G(64, 52), G(36), -20, 180, false));
    return s;
}

SpriteRef Steady() {
    // The four strokes begin 28 units from the centre, at the ring's inner edge, and go out to 56,
    // so they cross the ring and look like a sight.
    Sdf shape = Union({Ring(kC, G(28), G(37)), Capsule(G(64, 8), G(64, 36), G(5)),
                       Capsule(G(64, 92), G(64, 120), G(5)), Capsule(G(8, 64), G(36, 64), G(5)),
                       Capsule(G(92, 64), G(120, 64), G(5)), Circle(kC, G(9))});
    static const SpriteRef s = WhiteIcon("Icon_Steady", shape);
    return s;
}

SpriteRef JoystickRing() {
    static const SpriteRef s = [] {
        // Twice the icon size: the ring is the biggest control on the screen.
        constexpr int kPixels = kIconPixels * 2;
        // G() is tied to kIconPixels and would be half the size needed here, so this picture
        // scales its own 128 grid with `u`. The outer radius of 62 stays within the 64 available.
        const float c = kPixels / 2.f, u = kPixels / 128.f;
        return TextureSprite("Icon_JoystickRing", ArtCache::Painted("Icon_JoystickRing", kPixels, kPixels, [&](ArtPainter& p) {
            // The disc gets denser towards its edge, from 0.10 to 0.40 alpha, so the game stays
            // visible behind the middle.
            Fill(p, Circle({c, c}, 52 * u),
                 Radial({c, c}, 52 * u, {0.05f, 0.05f, 0.12f, 0.10f}, {0.05f, 0.05f, 0.12f, 0.40f}));
            Fill(p, Ring({c, c}, 52 * u, 62 * u), Color{1, 1, 1, 0.85f});
            Fill(p, Ring({c, c}, 60 * u, 62 * u), kWhite);
            Fill(p, Ring({c, c}, 50 * u, 52 * u), Color{0, 0, 0, 0.25f});
            for (int i = 0; i < 4; ++i) {
                // A direction of length 1, to the right, up, left and down in turn; it places the
                // arrow's tip and also aims it.
                Vector2 d = OnCircle({0, 0}, 1, 90.f * float(i));
                Fill(p, ArrowHead(Vector2{c, c} + d * (46 * u), d, 10 * u, 11 * u),
                     Color{1, 1, 1, 0.75f});
            }
        }));
    }();
    return s;
}

SpriteRef JoystickKnob() {
    static const SpriteRef s = [] {
        return TextureSprite("Icon_JoystickKnob", ArtCache::Painted("Icon_JoystickKnob", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            Sdf knob = Circle(kC, G(54));
            // Falls lower and wider than the usual icon shadow of 3 and 4 units, so the knob seems
            // to stand above the ring.
            Shadow(p, knob, G(0, -4), G(6), 0.5f);
            Fill(p, knob, Radial(G(54, 76), G(70), kWhite, {0.70f, 0.72f, 0.80f, 1}));
            Fill(p, Ring(kC, G(38), G(41)), Color{0.55f, 0.57f, 0.65f, 0.6f});
            Fill(p, Edge(knob, G(1.2f)), Color{0.40f, 0.42f, 0.50f, 0.8f});
        }));
    }();
    return s;
}

SpriteRef FlagIndia() {
    static const SpriteRef s = [] {
        const float w = kFlagWidthPixels, h = kFlagHeightPixels, band = h / 3;
        // On white, so the bands' soft edges never let the background through.
        return TextureSprite("Flag_India", ArtCache::Painted("Flag_India", kFlagWidthPixels, kFlagHeightPixels, [&](ArtPainter& p) {
            p.FillRect(0, band * 2, w, h, Color::FromBytes(0xFF, 0x99, 0x33));
            p.FillRect(0, 0, w, band, Color::FromBytes(0x13, 0x88, 0x08));
            // The wheel fills the white band: a rim, a hub and 24 tapering spokes.
            const Color navy = Color::FromBytes(0x00, 0x00, 0x80);
            const Vector2 c{w / 2, h / 2};
            // The wheel's diameter is 0.94 of the band's height, so a thin white margin stays
            // above and below it.
            const float r = band * 0.47f;
            std::vector<Sdf> parts{Ring(c, r * 0.88f, r), Circle(c, r * 0.17f)};
            for (int i = 0; i < 24; ++i) {
                float a = float(i) * 15.f;
                // Each spoke is a long diamond from 0.12 to 0.9 of the radius, widest at 0.55
                // where it spans 6.4 degrees. Spokes stand 15 degrees apart, and their tips end
                // under the rim, which begins at 0.88.
                parts.push_back(Polygon({OnCircle(c, r * 0.12f, a), OnCircle(c, r * 0.55f, a + 3.2f),
                                         OnCircle(c, r * 0.9f, a), OnCircle(c, r * 0.55f, a - 3.2f)}));
                // Small dots on the rim's inner edge, half way between two spokes: 7.5 is half of
                // 15.
                parts.push_back(Circle(OnCircle(c, r * 0.88f, a + 7.5f), r * 0.045f));
            }
            Fill(p, Union(std::move(parts)), navy);
        }, kWhite));
    }();
    return s;
}

SpriteRef FlagPakistan() {
    static const SpriteRef s = [] {
        const float w = kFlagWidthPixels, h = kFlagHeightPixels, hoist = w / 4;
        return TextureSprite("Flag_Pakistan", ArtCache::Painted("Flag_Pakistan", kFlagWidthPixels, kFlagHeightPixels, [&](ArtPainter& p) {
            // The strip to the left of `hoist`, a quarter of the width, is never painted; it is
            // the white background passed to Painted.
            p.FillRect(hoist, 0, w, h, Color::FromBytes(0x01, 0x41, 0x1C));
            // Crescent and star on the green field's rising diagonal, opening to the upper right.
            const Vector2 a{(hoist + w) / 2, h / 2};
            const Vector2 diagonal = glm::normalize(Vector2{w - hoist, h});
            // The crescent is a disc minus a slightly smaller one pushed along the diagonal. On
            // the far side the cut reaches 0.275 - 0.1625 = 0.1125 of the height against 0.30 for
            // the disc, so the crescent is 0.1875 thick there.
            Sdf crescent =
                Subtract(Circle(a, h * 0.30f), Circle(a + diagonal * (h * 0.1625f), h * 0.275f));
            const Vector2 starCentre = a + diagonal * (h * 0.26f);
            // The angle is measured from +x, and taking off 90 measures it from straight up
            // instead, so one of the star's points follows the diagonal. For a flag of 3 to 2 the
            // diagonal rises at about 41.6 degrees and the turn is about -48.4.
            float starTurn = std::atan2(diagonal.y, diagonal.x) / kRadiansPerDegree - 90.f;
            Sdf star = ArtShapes::Star(starCentre, 5, h * 0.10f, h * 0.04f, starTurn);
            Fill(p, Union(crescent, star), kWhite);
        }, kWhite));
    }();
    return s;
}

SpriteRef Flag(int country) {
    // Any value other than Theme::India gives the flag of Pakistan; there is no error for an
    // unknown country.
    return country == Theme::India ? FlagIndia() : FlagPakistan();
}

namespace {

// A new style needs a case in PaintHair. PaintAvatar also tests for Long and Braid, which have
// hair behind the head, and PaintFeatures for Elder.
enum class Hair { Short, Quiff, Long, Bun, Curly, Cap, Braid, Elder };

// The table below fills the members by position, so their order here must not change on its own.
struct AvatarLook {
    Color skin, hair, clothes, background;
    Hair style;
    bool glasses, earrings;
};

// Row n - 1 belongs to avatar n. More rows than kAvatarCount don't compile, but too few do, and
// the looks left out then get default values. Moving a row gives players who chose that number
// another face.
const std::array<AvatarLook, kAvatarCount>& AvatarLooks() {
    static const std::array<AvatarLook, kAvatarCount> looks{{
        {{0.80f, 0.58f, 0.40f, 1},
         {0.12f, 0.08f, 0.06f, 1},
         {0.15f, 0.40f, 0.80f, 1},
         kSaffron,
         Hair::Quiff,
         false,
         false},
        {{0.87f, 0.66f, 0.50f, 1},
         {0.10f, 0.07f, 0.06f, 1},
         {0.98f, 0.78f, 0.15f, 1},
         kMagenta,
         Hair::Long,
         false,
         true},
        {{0.45f, 0.30f, 0.20f, 1},
         {0.08f, 0.06f, 0.05f, 1},
         {0.85f, 0.18f, 0.20f, 1},
         kPeacock,
         Hair::Curly,
         false,
         false},
        {{0.96f, 0.80f, 0.68f, 1},
         {0.35f, 0.20f, 0.10f, 1},
         {0.20f, 0.62f, 0.35f, 1},
         kPurple,
         Hair::Bun,
         true,
         false},
        {{0.70f, 0.50f, 0.34f, 1},
         {0.10f, 0.07f, 0.05f, 1},
         {0.95f, 0.95f, 0.95f, 1},
         kLeaf,
         Hair::Cap,
         false,
         false},
        {{0.55f, 0.37f, 0.25f, 1},
         {0.06f, 0.05f, 0.05f, 1},
         {0.55f, 0.20f, 0.70f, 1},
         {1.f, 0.45f, 0.25f, 1},
         Hair::Braid,
         false,
         true},
        {{0.82f, 0.62f, 0.46f, 1},
         {0.86f, 0.86f, 0.88f, 1},
         {0.60f, 0.30f, 0.12f, 1},
         {0.25f, 0.45f, 0.85f, 1},
         Hair::Elder,
         true,
         false},
        {{0.93f, 0.74f, 0.60f, 1},
         {0.45f, 0.25f, 0.12f, 1},
         {0.10f, 0.60f, 0.65f, 1},
         {0.95f, 0.45f, 0.65f, 1},
         Hair::Short,
         false,
         true},
    }};
    return looks;
}

// The hair over the head: `crown` is the top of the head, `frame` the round picture.
void PaintHair(ArtPainter& p, const AvatarLook& look, const Sdf& frame, const Sdf& crown) {
    switch (look.style) {
        case Hair::Short:
            // The strips beside the face overlap the crown, so they read as one head of hair.
            Fill(p, Union(crown, Box(G(30, 56), G(38, 84), G(4))), look.hair);
            Fill(p, Box(G(90, 56), G(98, 84), G(4)), look.hair);
            break;
        case Hair::Quiff:
            Fill(p, Union(crown, Turned(Ellipse(G(56, 104), G(24, 9)), G(56, 104), 12)), look.hair);
            break;
        // These locks hang in front at the sides; the mass of hair behind the head was already
        // painted by PaintAvatar.
        case Hair::Long:
            Fill(p,
                 Union({crown, Box(G(29, 34), G(40, 84), G(5)), Box(G(88, 34), G(99, 84), G(5))}),
                 look.hair);
            break;
        case Hair::Bun:
            Fill(p, Union(crown, Circle(G(64, 110), G(13))), look.hair);
            break;
        case Hair::Curly: {
            std::vector<Sdf> curls{crown};
            // Nine curls from 5 to 173 degrees in steps of 21. Neighbours lie about 11 units apart
            // and have a radius of 10, so they overlap into one bumpy edge.
            for (int i = 0; i <= 8; ++i)
                curls.push_back(Circle(OnCircle(G(64, 72), G(31), 5.f + float(i) * 21.f), G(10)));
            Fill(p, Union(std::move(curls)), look.hair);
            break;
        }
        case Hair::Cap:
            Fill(p, crown, look.hair);
            // The cap is a disc kept above y = 84 alone, painted over the hair so that some hair
            // shows below it. The button sits at its top, 76 + 35 = 111.
            Fill(p, Intersect(Circle(G(64, 76), G(35)), Box(G(0, 84), G(128, 128))), kRed);
            Fill(p, Turned(Ellipse(G(84, 86), G(28, 6)), G(84, 86), -6),
                 ArtColour::Shade(kRed, 0.75f));
            Fill(p, Circle(G(64, 111), G(4)), ArtColour::Shade(kRed, 0.75f));
            break;
        case Hair::Braid:
            Fill(p, crown, look.hair);
            // Four beads going down and slightly inwards, from (100, 56) to (95.5, 20), with the
            // red tie under the last.
            for (int i = 0; i < 4; ++i)
                Fill(p,
                     Intersect(frame, Circle(G(100 - float(i) * 1.5f, 56 - float(i) * 12), G(7))),
                     look.hair);
            Fill(p, Circle(G(95, 10), G(4)), kRed);
            break;
        case Hair::Elder:
            // `crown` is left out on purpose of the look: the top stays bare, with a tuft at each
            // side.
            Fill(p, Union(Ellipse(G(34, 80), G(6, 15)), Ellipse(G(94, 80), G(6, 15))), look.hair);
            // The beard is what remains of a low ellipse once a higher one is taken away, a
            // crescent around the chin.
            Fill(p, Subtract(Ellipse(G(64, 54), G(31, 26)), Ellipse(G(64, 70), G(27, 28))),
                 look.hair);
            Fill(p,
                 Union(Turned(Ellipse(G(56, 58), G(10, 4)), G(56, 58), 12),
                       Turned(Ellipse(G(72, 58), G(10, 4)), G(72, 58), -12)),
                 look.hair);
            break;
    }
}

// Brows, eyes, cheeks, nose and mouth, then the glasses and earrings a look wears.
void PaintFeatures(ArtPainter& p, const AvatarLook& look, Color skinShade, Color ink) {
    // Elder keeps the brows as light as the hair; for the other styles they are a shade darker.
    Color brow = look.style == Hair::Elder ? look.hair : ArtColour::Shade(look.hair, 0.9f);
    Fill(p, Union(Capsule(G(45, 83), G(57, 85), G(2)), Capsule(G(71, 85), G(83, 83), G(2))), brow);
    Fill(p, Union(Ellipse(G(51, 71), G(4.5f, 6)), Ellipse(G(77, 71), G(4.5f, 6))), ink);
    Fill(p, Union(Circle(G(52.5f, 73), G(1.7f)), Circle(G(78.5f, 73), G(1.7f))), kWhite);
    Fill(p, Union(Circle(G(43, 58), G(6)), Circle(G(85, 58), G(6))),
         Color{0.95f, 0.35f, 0.40f, 0.28f});
    Fill(p, Arc(G(64, 66), G(4), G(1.4f), 210, 330), skinShade);
    // Elder gets a simple line, since the beard fills the place where the open mouth would be.
    if (look.style == Hair::Elder) {
        Fill(p, Arc(G(64, 54), G(8), G(2.2f), 205, 335), ink);
    } else {
        // The part of a disc below y = 55 makes the open smile, and its upper 5 units are then
        // painted white as teeth.
        Sdf mouth = Intersect(Circle(G(64, 56), G(10)), Box(G(0, 0), G(128, 55)));
        Fill(p, mouth, Color{0.55f, 0.12f, 0.15f, 1});
        Fill(p, Intersect(mouth, Box(G(0, 50), G(128, 55))), kWhite);
    }
    if (look.glasses) {
        // The lenses use the same centres as the eyes, (51, 71) and (77, 71), so moving the eyes
        // means moving these too.
        Sdf frames = Union({Ring(G(51, 71), G(8.5f), G(11)), Ring(G(77, 71), G(8.5f), G(11)),
                            Capsule(G(61, 72), G(67, 72), G(1.4f))});
        Fill(p, frames, Color{0.15f, 0.12f, 0.18f, 1});
    }
    if (look.earrings)
        Fill(p, Union(Circle(G(33, 57), G(3.5f)), Circle(G(95, 57), G(3.5f))), kGold);
}

SpriteRef PaintAvatar(int number) {
    // Numbers start at 1. There is no range check here; Avatar asks for 1 to kAvatarCount.
    const AvatarLook& look = AvatarLooks()[size_t(number - 1)];
    const std::string name = "Avatar_" + std::to_string(number);
    auto texture = ArtCache::Painted(name, kIconPixels, kIconPixels, [&](ArtPainter& p) {
        Sdf frame = Circle(kC, G(62));
        // Clips parts that would stick out of the round frame, such as the shoulders, whose
        // ellipse is wider than the circle is at that height.
        auto In = [&](Sdf shape) { return Intersect(frame, std::move(shape)); };
        Color skinShade = ArtColour::Shade(look.skin, 0.82f), ink{0.16f, 0.09f, 0.07f, 1};

        Fill(p, frame,
             Radial(G(64, 96), G(90), ArtColour::Mix(look.background, kWhite, 0.35f), look.background));
        // Mirror-work dots around the frame.
        for (int i = 0; i < 16; ++i)
            Fill(p, Circle(OnCircle(kC, G(55), float(i) * 22.5f), G(2)), WithAlpha(kWhite, 0.35f));
        // Must come before clothes, neck and face, which then cover its middle and leave hair
        // visible around them.
        if (look.style == Hair::Long || look.style == Hair::Braid)
            Fill(p, In(Box(G(28, 26), G(100, 90), G(26))), look.hair);
        Fill(p, In(Ellipse(G(64, 4), G(48, 36))), look.clothes);
        Fill(p, In(Polygon({G(52, 38), G(76, 38), G(64, 24)})), skinShade);
        Fill(p, Box(G(55, 32), G(73, 52), G(5)), skinShade);
        // The ears are painted before the face, so the face covers their inner halves.
        Fill(p, Union(Circle(G(33, 68), G(8)), Circle(G(95, 68), G(8))), look.skin);
        Sdf face = Ellipse(G(64, 70), G(31, 35));
        Fill(p, face, Radial(G(58, 80), G(40), ArtColour::Mix(look.skin, kWhite, 0.12f), look.skin));

        // The crown is one ellipse minus a lower one. Along the middle it runs from 62 + 32 = 94
        // up to 80 + 30 = 110, so it covers the top of the head and leaves the face free.
        PaintHair(p, look, frame,
                  Subtract(Ellipse(G(64, 80), G(34, 30)), Ellipse(G(64, 62), G(33, 32))));
        // Goes on after the hair, because Elder's mouth has to lie on top of the beard.
        PaintFeatures(p, look, skinShade, ink);
        Fill(p, Edge(frame, G(1.5f)), WithAlpha(kWhite, 0.9f));
    });
    return TextureSprite(name, texture);
}

}  // namespace

SpriteRef Avatar(int number) {
    // The first call paints or loads the whole set, whichever number was asked for; later calls
    // just index it.
    static const std::vector<SpriteRef> all = [] {
        std::vector<SpriteRef> v;
        for (int n = 1; n <= kAvatarCount; ++n) v.push_back(PaintAvatar(n));
        return v;
    }();
    // A number out of range, such as a stored choice that no longer exists, falls back to the
    // first avatar.
    if (number < 1 || number > kAvatarCount) number = 1;
    return all[size_t(number - 1)];
}

std::vector<SpriteRef> AllAvatars() {
    std::vector<SpriteRef> v;
    for (int n = 1; n <= kAvatarCount; ++n) v.push_back(Avatar(n));
    return v;
}

namespace {

// Thumbs up: a hand, not a face.
void PaintThumbsUp(ArtPainter& p) {
    Sdf fist = Box(G(40, 18), G(96, 74), G(15));
    Sdf thumb = Capsule(G(56, 72), G(64, 108), G(11));
    Sdf cuff = Box(G(18, 16), G(42, 78), G(5));
    Color skin{1.f, 0.80f, 0.30f, 1};
    // Fist and thumb are filled and outlined as one union, so no line runs between them.
    Shadow(p, Union({fist, thumb, cuff}), G(0, -3), G(4), 0.4f);
    Fill(
        p, Union(fist, thumb),
        Radial(G(60, 80), G(70), ArtColour::Mix(skin, kWhite, 0.3f), ArtColour::Shade(skin, 0.9f)));
    Fill(p, Edge(Union(fist, thumb), G(1.6f)), ArtColour::Shade(skin, 0.6f));
    // Three short lines, 14 units apart, divide the fist into four fingers.
    for (float y : {60.f, 46.f, 32.f})
        Fill(p, Capsule(G(62, y), G(92, y), G(1.8f)), ArtColour::Shade(skin, 0.65f));
    Fill(p, cuff, kPeacock);
    Fill(p, Edge(cuff, G(1.2f)), ArtColour::Shade(kPeacock, 0.6f));
}

// The round face with its shine and rim, red for the angry one.
void PaintEmojiFace(ArtPainter& p, bool angry) {
    Sdf face = Circle(kC, G(56));
    Shadow(p, face, G(0, -3), G(4), 0.4f);
    // The face's colours run from `low` at the bottom to `top`; the rim is a darker `low`, so it
    // turns red along with the angry face.
    Color top = angry ? Color{1.f, 0.62f, 0.35f, 1} : Color{1.f, 0.92f, 0.42f, 1};
    Color low = angry ? Color{0.88f, 0.18f, 0.12f, 1} : Color{0.98f, 0.68f, 0.12f, 1};
    Fill(p, face, Linear(G(0, 12), low, G(0, 116), top));
    Fill(p, Intersect(face, Ellipse(G(52, 96), G(30, 16))), WithAlpha(kWhite, 0.25f));
    Fill(p, Edge(face, G(1.5f)), WithAlpha(ArtColour::Shade(low, 0.6f), 0.9f));
}

// The eyes and mouth of emoji `number` on its face.
void PaintExpression(ArtPainter& p, int number) {
    Color brown{0.36f, 0.18f, 0.06f, 1}, mouthRed{0.62f, 0.12f, 0.14f, 1},
        tongue{0.98f, 0.42f, 0.45f, 1};
    Color tear{0.35f, 0.70f, 1.f, 0.95f};
    // Plain eyes, used by cases 0 and 5; the other faces draw their own.
    Sdf eyes = Union(Ellipse(G(46, 76), G(7, 11)), Ellipse(G(82, 76), G(7, 11)));
    // The part of the disc below y = 54, an open laughing mouth, used by cases 1 and 4. Teeth and
    // tongue are clipped to it.
    Sdf openSmile = Intersect(Circle(G(64, 56), G(28)), Box(G(0, 0), G(128, 54)));
    switch (number) {
        case 0:
            Fill(p, eyes, brown);
            // An arc from 205 to 335 degrees is the bottom of a circle and smiles. Case 5 and the
            // default take an arc around 90 degrees, the top of a circle, which frowns.
            Fill(p, Arc(G(64, 58), G(26), G(4), 205, 335), brown);
            break;
        case 1:
            // Upper arcs in place of eyes look squeezed shut with laughter.
            Fill(p,
                 Union(Arc(G(46, 70), G(11), G(3.5f), 20, 160),
                       Arc(G(82, 70), G(11), G(3.5f), 20, 160)),
                 brown);
            Fill(p, openSmile, mouthRed);
            Fill(p, Intersect(openSmile, Box(G(0, 44), G(128, 54))), kWhite);
            Fill(p, Intersect(openSmile, Circle(G(64, 26), G(14))), tongue);
            Fill(p, Union(Ellipse(G(24, 62), G(7, 11)), Ellipse(G(104, 62), G(7, 11))), tear);
            break;
        case 2: {
            Sdf glasses =
                Union({Box(G(28, 64), G(60, 86), G(9)), Box(G(68, 64), G(100, 86), G(9)),
                       Capsule(G(56, 80), G(72, 80), G(3)), Capsule(G(30, 82), G(12, 88), G(3)),
                       Capsule(G(98, 82), G(116, 88), G(3))});
            Fill(p, glasses, Color{0.08f, 0.08f, 0.12f, 1});
            Fill(p, Union(Capsule(G(34, 80), G(44, 80), G(2)), Capsule(G(74, 80), G(84, 80), G(2))),
                 WithAlpha(kWhite, 0.5f));
            // The arc is moved 4 units to the right and is not symmetric, which gives a one-sided
            // grin.
            Fill(p, Arc(G(68, 54), G(18), G(4), 215, 320), brown);
            break;
        }
        case 3:
            Fill(p,
                 Union(Arc(G(46, 82), G(12), G(3), 40, 140), Arc(G(82, 82), G(12), G(3), 40, 140)),
                 brown);
            Fill(p, Union(Circle(G(46, 72), G(9)), Circle(G(82, 72), G(9))), kWhite);
            Fill(p, Union(Circle(G(46, 72), G(5)), Circle(G(82, 72), G(5))), brown);
            Fill(p, Ellipse(G(64, 38), G(11, 15)), mouthRed);
            break;
        case 4:
            Fill(p, Union(Heart(G(44, 74), G(32)), Heart(G(84, 74), G(32))),
                 Color{0.92f, 0.10f, 0.25f, 1});
            Fill(p, openSmile, mouthRed);
            Fill(p, Intersect(openSmile, Circle(G(64, 26), G(14))), tongue);
            break;
        case 5:
            Fill(p, eyes, brown);
            Fill(p, Arc(G(64, 26), G(22), G(4), 45, 135), brown);
            // A tear is a disc with a triangle on it whose tip at (44, 70) meets the lower part of
            // the left eye.
            Fill(p,
                 Union(Circle(G(44, 54), G(7)), Polygon({G(37.5f, 56), G(50.5f, 56), G(44, 70)})),
                 tear);
            break;
        default:
            // The brows drop from 92 at the outside to 82 at the inside, which makes the face
            // angry. PaintEmoji sends number 6 here, together with the red face.
            Fill(p, Union(Capsule(G(30, 92), G(56, 82), G(4)), Capsule(G(72, 82), G(98, 92), G(4))),
                 brown);
            Fill(p, Union(Ellipse(G(46, 72), G(6, 8)), Ellipse(G(82, 72), G(6, 8))), brown);
            Fill(p, Arc(G(64, 24), G(20), G(4.5f), 40, 140), brown);
            break;
    }
}

// Unlike the avatars, emoji count from 0. Number 7 is a hand and skips the face; number 6 gets the
// red face. The sprite is made straight from the painter, without ArtCache.
SpriteRef PaintEmoji(int number) {
    const std::string name = "Emoji_" + std::to_string(number);
    ArtPainter p(name, kIconPixels, kIconPixels);
    if (number == 7) {
        PaintThumbsUp(p);
    } else {
        PaintEmojiFace(p, number == 6);
        PaintExpression(p, number);
    }
    return ToSprite(name, p);
}

}  // namespace

SpriteRef Emoji(int number) {
    static const std::vector<SpriteRef> all = [] {
        std::vector<SpriteRef> v;
        for (int n = 0; n < kEmojiCount; ++n) v.push_back(PaintEmoji(n));
        return v;
    }();
    // Out-of-range numbers show emoji 0, the plain smile.
    if (number < 0 || number >= kEmojiCount) number = 0;
    return all[size_t(number)];
}

std::vector<SpriteRef> AllEmoji() {
    std::vector<SpriteRef> v;
    for (int n = 0; n < kEmojiCount; ++n) v.push_back(Emoji(n));
    return v;
}

WheelPrize WheelPrizeAt(int sector) {
    // The order of the wheel's table: its sector angles 360, 73, 148, 215 and 288 are each
    // nearest the middle of one sector, counter-clockwise from the top.
    static constexpr WheelPrize kOrder[kWheelSectors] = {WheelPrize::Kite, WheelPrize::Coins500,
                                                         WheelPrize::Coins100, WheelPrize::Reel,
                                                         WheelPrize::Coins200};
    // Clamped, not wrapped: a sector below 0 gives the kite, and one past the end gives the last
    // prize.
    return kOrder[size_t(std::clamp(sector, 0, kWheelSectors - 1))];
}

// Degrees counter-clockwise from the top to the middle of a sector. Five sectors give 0, 72, 144,
// 216 and 288, so sector 0 is centred on the top instead of starting there. Counts below 2 are
// raised to 2, which also rules out a division by zero.
float WheelSectorCentreDegrees(int sector, int sectors) {
    sectors = std::max(2, sectors);
    return 360.f * float(sector) / float(sectors);
}

namespace {

SpriteRef PaintWheel(int sectors) {
    // The count is part of the name because wheels with different counts are different pictures in
    // the cache.
    const std::string name = "Wheel_" + std::to_string(sectors);
    // The wheel is designed on a grid of 512 units, so it uses `u` here and not G().
    constexpr float kW = kWheelPixels, u = kW / 512.f;
    const Vector2 c{kW / 2, kW / 2};
    const float rim = 250 * u, face = 222 * u;
    auto texture = ArtCache::Painted(name, kWheelPixels, kWheelPixels, [&](ArtPainter& p) {
        const std::array<Color, 6> colours{kSaffron, kMagenta, kPeacock, kLeaf, kPurple, kRed};
        const float width = 360.f / float(sectors);
        for (int k = 0; k < sectors; ++k) {
            // Degrees counter-clockwise from +x; the top is 90.
            float mid = 90.f + WheelSectorCentreDegrees(k, sectors);
            Color colour = colours[size_t(k) % colours.size()];
            // With 7 or 13 sectors the last one would get colour 0 and touch sector 0, which has
            // the same. Taking colour 2 instead keeps it apart from both neighbours.
            if (k == sectors - 1 && sectors % int(colours.size()) == 1) colour = colours[2];
            Fill(p, Sector(c, face, mid - width / 2, mid + width / 2),
                 Radial(c, face, ArtColour::Mix(colour, kWhite, 0.35f),
                        ArtColour::Shade(colour, 0.85f)));
            // A ring of small mirror-work diamonds near the rim of each sector.
            for (int i = -1; i <= 1; ++i) {
                // Three diamonds per sector, a quarter of its width apart: with five sectors they
                // stand at -18, 0 and 18 degrees from its middle.
                Vector2 at = OnCircle(c, face - 18 * u, mid + float(i) * width / 4);
                Fill(p,
                     Turned(Polygon({at + Vector2{0, 7 * u}, at + Vector2{5 * u, 0},
                                     at + Vector2{0, -7 * u}, at + Vector2{-5 * u, 0}}),
                            at, mid - 90),
                     WithAlpha(kWhite, 0.55f));
            }
        }
        // A loop of its own, after all sectors are filled, so no sector paints over half of a
        // dividing line.
        for (int k = 0; k < sectors; ++k) {
            float edge = 90.f + WheelSectorCentreDegrees(k, sectors) - width / 2;
            Fill(p, Capsule(c, OnCircle(c, face, edge), 3.5f * u), kGoldLight);
        }
        Fill(p, Ring(c, face, rim), [&](Vector2 q) {
            // The mix goes from 0 at the bottom of the rim through 0.5 at the height of the centre
            // to 1 at the top, so the gold is lit from above.
            return ArtColour::Mix(kGoldDark, kGoldLight, 0.5f + 0.5f * (q.y - c.y) / rim);
        });
        Fill(p, Ring(c, face - 2 * u, face + 2 * u), kGoldDark);
        for (int i = 0; i < 24; ++i) {
            // The bulbs sit in the middle of the rim, at (222 + 250) / 2 = 236 units, one every 15
            // degrees.
            Vector2 at = OnCircle(c, (face + rim) / 2, float(i) * 15.f);
            Fill(p, Circle(at, 7 * u), WithAlpha(kGoldLight, 0.6f));
            Fill(p, Circle(at, 4.5f * u), i % 2 ? kWhite : Color{1.f, 0.95f, 0.70f, 1});
        }
        // A wheel with another number of sectors gets no prize pictures, because WheelPrizeAt
        // describes kWheelSectors alone.
        if (sectors == kWheelSectors) {
            // The prizes, upright when their sector stands at the top.
            for (int k = 0; k < kWheelSectors; ++k) {
                // The same angle places the sector and turns its pictures, so they stand upright
                // once the wheel has turned back by it.
                float turn = WheelSectorCentreDegrees(k, kWheelSectors);
                float mid = 90.f + turn;
                WheelPrize prize = WheelPrizeAt(k);
                if (prize == WheelPrize::Kite || prize == WheelPrize::Reel) {
                    Vector2 at = OnCircle(c, 140 * u, mid);
                    if (prize == WheelPrize::Kite)
                        DrawLayers(p, KiteLayers(kPeacock, kWhite, kInk, kWhite), at, 1.05f * u, turn);
                    else
                        DrawLayers(p, ReelLayers(kRed), at, 1.05f * u, turn);
                    continue;
                }
                int coins = prize == WheelPrize::Coins500   ? 500
                            : prize == WheelPrize::Coins200 ? 200
                                                            : 100;
                int shown = coins == 500 ? 3 : coins == 200 ? 2 : 1;
                for (int i = 0; i < shown; ++i) {
                    // Spreads the coins evenly around the sector's middle, 12 degrees apart: three
                    // stand at -12, 0 and 12, two at -6 and 6, and one at 0.
                    float spread = (float(i) - float(shown - 1) / 2) * 12.f;
                    DrawLayers(p, CoinLayers(), OnCircle(c, 178 * u, mid + spread), 0.42f * u, turn);
                }
                Vector2 at = OnCircle(c, 105 * u, mid);
                // The number is laid out level around `at` and then turned about that same point,
                // so it keeps its place in the sector.
                Sdf label = Turned(Number(std::to_string(coins), at, 42 * u, 5.5f * u), at, turn);
                // A copy 3 units thicker and 2 lower lies under the white digits and keeps them
                // readable on a light sector.
                Fill(p, Moved(Grow(label, 3 * u), {0, -2 * u}), Color{0.15f, 0.05f, 0.10f, 0.6f});
                Fill(p, label, kWhite);
            }
        }
        // The hub is painted late because it covers the point where the dividing lines meet.
        Fill(p, Circle(c, 40 * u), Radial(c + Vector2{-10, 12} * u, 50 * u, kGoldLight, kGoldDark));
        Fill(p, Circle(c, 27 * u), Color{0.45f, 0.08f, 0.20f, 1});
        Fill(p, Grow(ArtShapes::Star(c, 8, 20 * u, 10 * u), 1), kGoldLight);
        Fill(p, Circle(c, 6 * u), kWhite);
    });
    return TextureSprite(name, texture);
}

}  // namespace

SpriteRef WheelFace(int sectors) {
    // Raised before the lookup, so that 0, 1 and 2 share one entry.
    sectors = std::max(2, sectors);
    // One sprite for each count asked for so far. A plain search is enough for so few entries, and
    // the sprite is returned by value, so a later growth of the list doesn't affect what callers
    // hold.
    static std::vector<std::pair<int, SpriteRef>> made;
    for (const auto& [count, sprite] : made)
        if (count == sectors) return sprite;
    made.emplace_back(sectors, PaintWheel(sectors));
    return made.back().second;
}

SpriteRef WheelPointer() {
    static const SpriteRef s = [] {
        return TextureSprite("Wheel_Pointer", ArtCache::Painted("Wheel_Pointer", kIconPixels, kIconPixels, [&](ArtPainter& p) {
            // The triangle's upper corners lie inside the disc, so the two make a smooth drop with
            // its tip pointing down at the wheel.
            Sdf drop =
                Union(Circle(G(64, 86), G(30)), Grow(Polygon({G(38, 76), G(90, 76), G(64, 12)}), G(2)));
            Shadow(p, drop, G(0, -3), G(4), 0.5f);
            // The gold copy is 4 units larger and goes first, so it stays visible as a border
            // around the red drop.
            Fill(p, Grow(drop, G(4)), kGold);
            Fill(p, drop,
                 Linear(G(0, 12), ArtColour::Shade(kRed, 0.7f), G(0, 116),
                        ArtColour::Mix(kRed, kWhite, 0.2f)));
            Fill(p, Circle(G(64, 86), G(11)), kGoldLight);
        }));
    }();
    return s;
}

}  // namespace ArtIcons
