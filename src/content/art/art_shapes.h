#pragma once
// Shapes as signed distances (pixels; negative inside) for the interface's pictures: they
// combine by union and difference, give soft edges at any size, and make outlines and
// shadows of any shape for free. Coordinates are the painter's: pixels, origin bottom left.

#include <functional>
#include <string>
#include <vector>

#include "content/art/art_painter.h"
#include "platform/math.h"
#include "platform/ui_graphic.h"

namespace ArtShapes {

using Sdf = std::function<float(Vector2)>;
using Paint = std::function<Color(Vector2)>;

Sdf Circle(Vector2 centre, float radius);
Sdf Ellipse(Vector2 centre, Vector2 radii);
// An axis-aligned box from `low` to `high` with corners rounded by `cornerRadius`.
Sdf Box(Vector2 low, Vector2 high, float cornerRadius = 0);
// A stroke from a to b, `radius` thick on each side, with round ends.
Sdf Capsule(Vector2 a, Vector2 b, float radius);
// A stroke along the points in order (not closed).
Sdf Polyline(const std::vector<Vector2>& points, float radius);
// A filled polygon, points in order (either winding).
Sdf Polygon(std::vector<Vector2> points);
Sdf Ring(Vector2 centre, float innerRadius, float outerRadius);
// A stroke along the circle of `radius` from `fromDegrees` counter-clockwise to `toDegrees`
// (0 is +x), `halfThickness` each side, round ends.
Sdf Arc(Vector2 centre, float radius, float halfThickness, float fromDegrees, float toDegrees);
// A pie slice of the disc between two angles (counter-clockwise, 0 is +x).
Sdf Sector(Vector2 centre, float radius, float fromDegrees, float toDegrees);
// A star of `points` tips; `rotationDegrees` 0 puts a tip straight up.
Sdf Star(Vector2 centre, int points, float outerRadius, float innerRadius,
         float rotationDegrees = 0);
// A heart of about `size` width, its point down.
Sdf Heart(Vector2 centre, float size);

Sdf Union(Sdf a, Sdf b);
Sdf Union(std::vector<Sdf> parts);
// a with b cut away.
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
// Grown by `pixels` (negative shrinks), which also rounds corners.
Sdf Grow(Sdf a, float pixels);
Sdf Moved(Sdf a, Vector2 by);
// Turned `degrees` counter-clockwise about `centre`.
Sdf Turned(Sdf a, Vector2 centre, float degrees);
// The band `halfThickness` wide on each side of a's edge.
Sdf Edge(Sdf a, float halfThickness);

// Blends `colour` over the painter wherever the shape is, with a one-pixel soft edge.
void Fill(ArtPainter& painter, const Sdf& shape, Color colour);
// The same with the colour varying over the picture.
void Fill(ArtPainter& painter, const Sdf& shape, const Paint& colourAt);
// A soft dark shadow of the shape, moved by `offset` and blurred over `softPixels`.
void Shadow(ArtPainter& painter, const Sdf& shape, Vector2 offset, float softPixels, float alpha);

// A colour running from `from` at point a to `to` at point b (clamped beyond them).
Paint Linear(Vector2 a, Color from, Vector2 b, Color to);
// A colour running from `inner` at `centre` to `outer` at `radius` and beyond.
Paint Radial(Vector2 centre, float radius, Color inner, Color outer);

// The painter's picture as a sprite named `name`.
SpriteRef ToSprite(const std::string& name, const ArtPainter& painter);
// A sprite showing the whole of `texture`.
SpriteRef TextureSprite(const std::string& name, std::shared_ptr<Texture> texture);

}  // namespace ArtShapes
