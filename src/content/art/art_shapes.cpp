/*
 * Describes shapes as functions giving a signed distance in pixels, negative inside and positive
 * outside, and paints them with edges softened by that distance. Basic shapes are combined or
 * altered by wrapping their functions in others, so nothing is drawn until Fill or Shadow
 * evaluates the result. Those go through CoverBlocks, which skips far blocks, and blend into an
 * ArtPainter; a Paint supplies a colour per point where one flat colour is not enough. ToSprite
 * then wraps the finished picture for display.
 */
#include "content/art/art_shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace ArtShapes {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadiansPerDegree = kPi / 180.f;

// Angle of d counter-clockwise from `fromDegrees`, in [0, 360).
float AngleFrom(Vector2 d, float fromDegrees) {
    float a = std::atan2(d.y, d.x) / kRadiansPerDegree;
    // The second fmod folds negative differences back: a direction of -90 degrees measured from 45
    // gives -135, which becomes 225.
    return std::fmod(std::fmod(a - fromDegrees, 360.f) + 360.f, 360.f);
}

Vector2 OnCircle(Vector2 centre, float radius, float degrees) {
    float a = degrees * kRadiansPerDegree;
    return centre + Vector2{std::cos(a), std::sin(a)} * radius;
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    float lengthSquared = glm::dot(ba, ba);
    // When both ends coincide h stays 0, so a capsule or polyline piece of no length acts as a
    // round dot.
    float h = lengthSquared > 0 ? std::clamp(glm::dot(pa, ba) / lengthSquared, 0.f, 1.f) : 0.f;
    return glm::length(pa - ba * h);
}

}  // namespace

Sdf Circle(Vector2 centre, float radius) {
    return [=](Vector2 p) { return glm::length(p - centre) - radius; };
}

Sdf Ellipse(Vector2 centre, Vector2 radii) {
    return [=](Vector2 p) {
        Vector2 q = p - centre;
        float k0 = glm::length(q / radii);
        float k1 = glm::length(q / (radii * radii));
        // At the exact centre both lengths are 0 and the formula below would divide by zero.
        if (k1 <= 0) return -std::min(radii.x, radii.y);
        // Zero on the outline and only approximate elsewhere, though exact along the axes outside:
        // radii (4, 2) at (6, 0) give 1.5 * 0.5 / 0.375 = 2.
        return k0 * (k0 - 1.f) / k1;
    };
}

Sdf Box(Vector2 low, Vector2 high, float cornerRadius) {
    Vector2 centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
    // Needs low <= high on both axes, because std::clamp requires an ordered range.
    float r = std::clamp(cornerRadius, 0.f, std::min(half.x, half.y));
    return [=](Vector2 p) {
        Vector2 q = glm::abs(p - centre) - half + Vector2{r, r};
        // The first term measures outside the box, the second inside. For a sharp box from (0, 0)
        // to (10, 6), the point (13, 10) has q = (3, 4) and distance 5, while the centre gives -3.
        return glm::length(glm::max(q, Vector2{0, 0})) + std::min(std::max(q.x, q.y), 0.f) - r;
    };
}

Sdf Capsule(Vector2 a, Vector2 b, float radius) {
    return [=](Vector2 p) { return SegmentDistance(p, a, b) - radius; };
}

Sdf Polyline(const std::vector<Vector2>& points, float radius) {
    return [=](Vector2 p) {
        // With no points the shape is immensely far away, so nothing is painted; a single point
        // gives a dot.
        float d = points.empty() ? 1e9f : glm::length(p - points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
        return d - radius;
    };
}

Sdf Polygon(std::vector<Vector2> points) {
    return [points = std::move(points)](Vector2 p) {
        if (points.size() < 3) return 1e9f;
        // Distances stay squared through the loop, so only one square root is taken at the end.
        float d = glm::dot(p - points[0], p - points[0]);
        float s = 1.f;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            Vector2 e = points[j] - points[i], w = p - points[i];
            Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
            d = std::min(d, glm::dot(b, b));
            bool c1 = p.y >= points[i].y, c2 = p.y<points[j].y, c3 = e.x * w.y> e.y * w.x;
            // The sign flips at each edge that crosses the point's height on one side of it, so an
            // odd number of crossings means inside, whichever way the points are wound.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Sdf Ring(Vector2 centre, float innerRadius, float outerRadius) {
    float mid = (innerRadius + outerRadius) * 0.5f, half = (outerRadius - innerRadius) * 0.5f;
    // Folding the distance about the middle radius serves both rims: radii 4 and 6 give mid 5 and
    // half 1, so r = 5.5 yields -0.5.
    return [=](Vector2 p) { return std::fabs(glm::length(p - centre) - mid) - half; };
}

Sdf Arc(Vector2 centre, float radius, float halfThickness, float fromDegrees, float toDegrees) {
    float span = toDegrees - fromDegrees;
    Vector2 a = OnCircle(centre, radius, fromDegrees), b = OnCircle(centre, radius, toDegrees);
    return [=](Vector2 p) {
        // Angles are measured from the start, so an arc may pass 360: from 300 to 420 the span is
        // 120, and a point at 30 degrees measures 90 and lies within. toDegrees must not be below
        // fromDegrees, or no angle falls within the span.
        if (AngleFrom(p - centre, fromDegrees) <= span)
            return std::fabs(glm::length(p - centre) - radius) - halfThickness;
        // Beyond the span the nearer end point counts, which gives the arc round ends.
        return std::min(glm::length(p - a), glm::length(p - b)) - halfThickness;
    };
}

Sdf Sector(Vector2 centre, float radius, float fromDegrees, float toDegrees) {
    float span = toDegrees - fromDegrees;
    Vector2 a = OnCircle(centre, radius, fromDegrees), b = OnCircle(centre, radius, toDegrees);
    return [=](Vector2 p) {
        Vector2 q = p - centre;
        float r = glm::length(q);
        bool within = AngleFrom(q, fromDegrees) <= span;
        float toSides = std::min(SegmentDistance(p, centre, a), SegmentDistance(p, centre, b));
        // Inside the wedge the nearest boundary may be the rim or a straight side, and the larger
        // of the two negative values picks the closer one.
        if (within) return std::max(r - radius, -toSides);
        return toSides;
    };
}

Sdf Star(Vector2 centre, int points, float outerRadius, float innerRadius, float rotationDegrees) {
    std::vector<Vector2> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner radius, starting with an outer one pointing
        // up; five points put a corner every 36 degrees.
        float degrees = 90.f + rotationDegrees + 180.f * float(i) / float(points);
        corners.push_back(OnCircle(centre, i % 2 ? innerRadius : outerRadius, degrees));
    }
    return Polygon(std::move(corners));
}

Sdf Heart(Vector2 centre, float size) {
    float r = size * 0.27f;
    Vector2 left = centre + Vector2{-size * 0.23f, size * 0.12f},
            right = centre + Vector2{size * 0.23f, size * 0.12f};
    Sdf lobes = Union(Circle(left, r), Circle(right, r));
    // The side corners lie practically on the lobes' rims, so the straight sides start where the
    // circles leave off. With size 100 the lobes have radius 27 and the heart spans 100 across,
    // from 50 below the centre to 39 above.
    Sdf point = Polygon({left + Vector2{-r * 0.97f, -r * 0.25f}, centre + Vector2{0, -size * 0.5f},
                         right + Vector2{r * 0.97f, -r * 0.25f}, centre + Vector2{0, size * 0.1f}});
    return Union(lobes, point);
}

Sdf Union(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](Vector2 p) { return std::min(a(p), b(p)); };
}

Sdf Union(std::vector<Sdf> parts) {
    return [parts = std::move(parts)](Vector2 p) {
        float d = 1e9f;
        for (const Sdf& part : parts) d = std::min(d, part(p));
        return d;
    };
}

Sdf Subtract(Sdf a, Sdf b) {
    // Negating b swaps its inside and outside, so the maximum keeps what is in a but not in b.
    return [a = std::move(a), b = std::move(b)](Vector2 p) { return std::max(a(p), -b(p)); };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](Vector2 p) { return std::max(a(p), b(p)); };
}

Sdf Grow(Sdf a, float pixels) {
    // Lowering every distance pushes the outline outwards; a negative amount shrinks the shape.
    return [a = std::move(a), pixels](Vector2 p) { return a(p) - pixels; };
}

Sdf Moved(Sdf a, Vector2 by) {
    // The sample point moves the opposite way, which makes the shape appear shifted by `by`.
    return [a = std::move(a), by](Vector2 p) { return a(p - by); };
}

Sdf Turned(Sdf a, Vector2 centre, float degrees) {
    // The sample point is turned backwards so that the shape turns counter-clockwise: at 90
    // degrees, the point above the centre reads what the shape had to its right.
    float c = std::cos(-degrees * kRadiansPerDegree), s = std::sin(-degrees * kRadiansPerDegree);
    return [a = std::move(a), centre, c, s](Vector2 p) {
        Vector2 q = p - centre;
        return a(centre + Vector2{q.x * c - q.y * s, q.x * s + q.y * c});
    };
}

Sdf Edge(Sdf a, float halfThickness) {
    // The band straddles the old outline, so its full width is twice halfThickness.
    return [a = std::move(a), halfThickness](Vector2 p) { return std::fabs(a(p)) - halfThickness; };
}

namespace {

constexpr int kBlockPixels = 8;
// A block whose centre is this far outside a shape holds none of it. Twice the half
// diagonal: the ellipse's distance is only close to exact.
constexpr float kBlockReachPixels = 2.f * 0.7072f * kBlockPixels + 1.f;

// Runs `pixel(x, y, distance)` on the pixels that may lie within `reach` of the shape,
// skipping whole blocks that are clearly farther; `distanceAt` gives the shape's distance.
template <typename Pixel>
void CoverBlocks(ArtPainter& painter, const Sdf& distanceAt, float reach, Pixel pixel) {
    for (int by = 0; by < painter.height(); by += kBlockPixels)
        for (int bx = 0; bx < painter.width(); bx += kBlockPixels) {
            Vector2 middle{bx + kBlockPixels * 0.5f, by + kBlockPixels * 0.5f};
            // One evaluation at the middle can dismiss 64 pixels. A shape function may be inexact,
            // but if it overstates distances by more than the margin, whole blocks of the shape go
            // missing.
            if (distanceAt(middle) > reach + kBlockReachPixels) continue;
            // Blocks at the far edges are cut short when the size is not a multiple of 8.
            int x1 = std::min(bx + kBlockPixels, painter.width());
            int y1 = std::min(by + kBlockPixels, painter.height());
            for (int y = by; y < y1; ++y)
                for (int x = bx; x < x1; ++x) {
                    Vector2 p{x + 0.5f, y + 0.5f};
                    pixel(x, y, p, distanceAt(p));
                }
        }
}

}  // namespace

void Fill(ArtPainter& painter, const Sdf& shape, Color colour) {
    CoverBlocks(painter, shape, 0.5f, [&](int x, int y, Vector2, float d) {
        // The edge is a ramp one pixel wide centred on the outline: d = -0.5 is fully covered, 0
        // is half and 0.5 is nothing, which is why a reach of 0.5 suffices.
        float coverage = std::clamp(0.5f - d, 0.f, 1.f);
        if (coverage > 0) painter.Blend(x, y, colour, coverage);
    });
}

void Fill(ArtPainter& painter, const Sdf& shape, const Paint& colourAt) {
    CoverBlocks(painter, shape, 0.5f, [&](int x, int y, Vector2 p, float d) {
        float coverage = std::clamp(0.5f - d, 0.f, 1.f);
        if (coverage > 0) painter.Blend(x, y, colourAt(p), coverage);
    });
}

void Shadow(ArtPainter& painter, const Sdf& shape, Vector2 offset, float softPixels, float alpha) {
    // A floor of 1 avoids dividing by zero and keeps the edge no harder than Fill's.
    float soft = std::max(1.f, softPixels);
    Sdf moved = Moved(shape, offset);
    CoverBlocks(painter, moved, 0.5f * soft, [&](int x, int y, Vector2, float d) {
        // The ramp is `soft` pixels wide: with 8, d = 2 gives 0.25 and d = 4 gives 0, matching the
        // reach passed above. The inside is darkened too, so a shape must be painted after its
        // shadow.
        float coverage = std::clamp(0.5f - d / soft, 0.f, 1.f);
        if (coverage > 0) painter.Blend(x, y, Color{0.02f, 0.01f, 0.06f, alpha}, coverage);
    });
}

Paint Linear(Vector2 a, Color from, Vector2 b, Color to) {
    Vector2 ab = b - a;
    float lengthSquared = std::max(1e-6f, glm::dot(ab, ab));
    // Projecting on ab gives 0 at a and 1 at b, and Mix clamps beyond them. If a and b coincide
    // the projection is 0, so `from` fills everything.
    return [=](Vector2 p) { return ArtColour::Mix(from, to, glm::dot(p - a, ab) / lengthSquared); };
}

Paint Radial(Vector2 centre, float radius, Color inner, Color outer) {
    return [=](Vector2 p) {
        return ArtColour::Mix(inner, outer, glm::length(p - centre) / std::max(1e-6f, radius));
    };
}

SpriteRef ToSprite(const std::string& name, const ArtPainter& painter) {
    return TextureSprite(name, painter.ToTexture());
}

SpriteRef TextureSprite(const std::string& name, std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = std::move(texture);
    // The size is read through the sprite because `texture` has been moved from; the caller must
    // pass a real texture, since it is dereferenced here.
    sprite->widthPixels = sprite->texture->width();
    sprite->heightPixels = sprite->texture->height();
    return sprite;
}

}  // namespace ArtShapes
