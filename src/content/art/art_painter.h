#pragma once
// A small software painter for the game's procedural pictures: shapes with soft
// (anti-aliased) edges blended over what is already there. Coordinates are in
// pixels of the picture, origin bottom left, y up, the same as Texture's rows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rendering.h"

class ArtPainter {
public:
    // Paints into a new width x height picture of `background`.
    ArtPainter(std::string name, int width, int height, Color background = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }

    // Blends `colour` at `coverage` (0..1) over one pixel; outside the picture it is ignored.
    void Blend(int x, int y, Color colour, float coverage = 1.f);
    // Every pixel from a function of its centre (pixel units), blended over what is there.
    void FillWith(const std::function<Color(float x, float y)>& colourAt);
    void FillRect(float x0, float y0, float x1, float y1, Color colour);
    // A rectangle with corners rounded by `radius`.
    void FillRoundedRect(float x0, float y0, float x1, float y1, float radius, Color colour);
    void FillCircle(float cx, float cy, float radius, Color colour);
    void FillEllipse(float cx, float cy, float rx, float ry, Color colour);
    // A ring between two radii.
    void FillRing(float cx, float cy, float innerRadius, float outerRadius, Color colour);
    // A filled polygon (even-odd rule), points in order.
    void FillPolygon(const std::vector<Vector2>& points, Color colour);
    // A straight stroke of `thickness` with round ends.
    void Line(Vector2 from, Vector2 to, float thickness, Color colour);
    // A vertical gradient from `bottom` (row 0) to `top`, painted over everything.
    void VerticalGradient(Color bottom, Color top);

    // The picture made so far, as a texture (a new one each call).
    std::shared_ptr<Texture> ToTexture() const;

private:
    // Runs `inside` per pixel with 4x4 samples and blends the covered share; `bounds` limits
    // the pixels looked at (x0, y0, x1, y1).
    void Cover(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
               Color colour);

    std::string name_;
    int width_;
    int height_;
    std::vector<Color> pixels_;
};

// Colour helpers for palettes.
namespace ArtColour {
// `c` with its red, green and blue scaled by `factor` (alpha kept), clamped.
Color Shade(Color c, float factor);
// The straight mix of a and b at t (0 gives a).
Color Mix(Color a, Color b, float t);
// From hue (0..360 degrees), saturation and value (0..1).
Color FromHsv(float hueDegrees, float saturation, float value, float alpha = 1.f);
}  // namespace ArtColour
