/*
 * Builds the game's simple models as triangle lists. MeshBuilder appends vertices and indices to
 * one mesh; Box, FacadeBox and Cylinder break down into its Quad and Triangle, which choose the
 * winding from the normal they are given. The functions in ArtMeshes place such shapes and finish
 * with Build, except AddKite, which adds to a builder the caller owns. Texture coordinates follow
 * the layouts painted in ArtKites, so the two must change together. BakeSunlight multiplies light
 * into the colours already present, so it belongs after the last shape.
 */
#include "content/art/art_meshes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr Color kWhite{1, 1, 1, 1};

// A vector too short to have a direction becomes straight up, which avoids a division by zero and
// the NaNs that would spread into the mesh.
Vector3 Normalised(Vector3 v) {
    float length = glm::length(v);
    return length > 1e-6f ? v / length : Vector3{0, 1, 0};
}

}  // namespace

// ---- MeshBuilder ----

uint32_t MeshBuilder::Vertex(Vector3 p, Vector3 n, Color c, Vector2 uv) {
    // The four arrays grow together, one entry each, so a single index serves them all. Adding to
    // one alone would shift every later vertex.
    mesh_->positions.push_back(p);
    mesh_->normals.push_back(n);
    mesh_->colors.push_back(c);
    mesh_->uvs.push_back(uv);
    return uint32_t(mesh_->positions.size() - 1);
}

// Corners go round the outline, in either direction; the normal decides which side is the front.
// The quad is split along p0 to p2 and judged by its first three corners, so it should be flat and
// convex. With p0 (0,0,0), p1 (0,1,0), p2 (1,1,0) the cross product is (0,0,-1), so a -Z normal
// keeps the given order.
void MeshBuilder::Quad(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal, Color colour, Vector2 uv0,
                       Vector2 uv1, Vector2 uv2, Vector2 uv3) {
    uint32_t a = Vertex(p0, normal, colour, uv0), b = Vertex(p1, normal, colour, uv1);
    uint32_t c = Vertex(p2, normal, colour, uv2), d = Vertex(p3, normal, colour, uv3);
    // Clockwise from the front in this left-handed space: (p1 - p0) x (p2 - p0) points out.
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), normal) >= 0)
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c, a, c, d});
    else
        mesh_->indices.insert(mesh_->indices.end(), {a, d, c, a, c, b});
}

// Only the indices are swapped to turn the face, so each corner keeps its own uv.
void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 normal, Color colour, Vector2 uva, Vector2 uvb,
                           Vector2 uvc) {
    uint32_t i = Vertex(a, normal, colour, uva), j = Vertex(b, normal, colour, uvb), k = Vertex(c, normal, colour, uvc);
    if (glm::dot(glm::cross(b - a, c - a), normal) >= 0)
        mesh_->indices.insert(mesh_->indices.end(), {i, j, k});
    else
        mesh_->indices.insert(mesh_->indices.end(), {i, k, j});
}

// Zero tile units switch tiling off, so all six faces read the single spot `uv`.
void MeshBuilder::Box(Vector3 centre, Vector3 size, Color colour, Vector2 uv) {
    FacadeBox(centre, size, colour, {0, 0}, 0, uv);
}

void MeshBuilder::FacadeBox(Vector3 centre, Vector3 size, Color colour, Vector2 tileUnits, float baseHeight,
                            Vector2 roofUv) {
    const Vector3 h = size * 0.5f;
    const Vector3 lo = centre - h, hi = centre + h;
    // Both sizes must be positive, which also keeps zero out of the divisions below.
    const bool tiled = tileUnits.x > 0 && tileUnits.y > 0;
    // A wall's uv from its horizontal run and height, or the plain spot.
    auto wallUv = [&](float run, float y) {
        // The run is the position itself, not the distance from the box's corner, so tiles line up
        // across neighbouring boxes. With tiles 3 high and a base height of 0, a wall top at y = 6
        // gets v = 2, two whole rows.
        return tiled ? Vector2{run / tileUnits.x, (y - baseHeight) / tileUnits.y} : roofUv;
    };
    // Front (-Z) and back (+Z): the run is x; right (+X) and left (-X): the run is z.
    Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1}, colour,
         wallUv(lo.x, lo.y), wallUv(lo.x, hi.y), wallUv(hi.x, hi.y), wallUv(hi.x, lo.y));
    // Seen from behind, x grows to the left, so the run is negated to keep the pattern from being
    // mirrored. The left wall negates z for the same reason.
    Quad({hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {0, 0, 1}, colour,
         wallUv(-hi.x, lo.y), wallUv(-hi.x, hi.y), wallUv(-lo.x, hi.y), wallUv(-lo.x, lo.y));
    Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}, colour,
         wallUv(lo.z, lo.y), wallUv(lo.z, hi.y), wallUv(hi.z, hi.y), wallUv(hi.z, lo.y));
    Quad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {-1, 0, 0}, colour,
         wallUv(-hi.z, lo.y), wallUv(-hi.z, hi.y), wallUv(-lo.z, hi.y), wallUv(-lo.z, lo.y));
    // Roof and underside are never tiled; all their corners share one spot of the texture.
    Quad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {0, 1, 0}, colour, roofUv,
         roofUv, roofUv, roofUv);
    Quad({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {0, -1, 0}, colour, roofUv,
         roofUv, roofUv, roofUv);
}

void MeshBuilder::Cylinder(Vector3 from, Vector3 to, float radius, int sides, Color colour, Vector2 uvFrom,
                           Vector2 uvTo, Vector2 capUv) {
    // Fewer than three sides would enclose no volume.
    sides = std::max(3, sides);
    // If both ends are the same point, Normalised gives an upward axis and the shape is merely
    // flat.
    const Vector3 axis = Normalised(to - from);
    // Any direction not along the axis will do to find a perpendicular. Up serves unless the axis
    // is nearly upright, where the cross product would shrink toward zero, so X takes over.
    const Vector3 side = Normalised(glm::cross(axis, std::fabs(axis.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}));
    // Axis and side are unit vectors at right angles, so this one already has length 1.
    const Vector3 other = glm::cross(axis, side);
    auto around = [&](int i) {
        float angle = kTwoPi * float(i) / float(sides);
        return side * std::cos(angle) + other * std::sin(angle);
    };
    // The last side ends at angle 2 pi, back at the start, but with u at uvTo.x instead of
    // uvFrom.x. No vertices are shared, so the texture can close there without running backwards.
    for (int i = 0; i < sides; ++i) {
        Vector3 d0 = around(i), d1 = around(i + 1);
        float u0 = uvFrom.x + (uvTo.x - uvFrom.x) * float(i) / float(sides);
        float u1 = uvFrom.x + (uvTo.x - uvFrom.x) * float(i + 1) / float(sides);
        // One normal for the whole side, halfway between its two edges, gives flat facets. With at
        // least three sides the sum cannot vanish.
        Quad(from + d0 * radius, to + d0 * radius, to + d1 * radius, from + d1 * radius, Normalised(d0 + d1), colour,
             {u0, uvFrom.y}, {u0, uvTo.y}, {u1, uvTo.y}, {u1, uvFrom.y});
        // Each step adds one slice of both end caps. Every corner has the same uv, so a cap is one
        // plain colour.
        Triangle(from, from + d0 * radius, from + d1 * radius, -axis, colour, capUv, capUv, capUv);
        Triangle(to, to + d1 * radius, to + d0 * radius, axis, colour, capUv, capUv, capUv);
    }
}

// `sunDirection` is the way the light travels, hence the minus. Colours are changed in place: a
// second call darkens them again, and vertices added later stay unlit. Alpha is left alone.
void MeshBuilder::BakeSunlight(Vector3 sunDirection, Color ambient) {
    const Vector3 toSun = -Normalised(sunDirection);
    for (size_t i = 0; i < mesh_->colors.size(); ++i) {
        float light = std::max(0.f, glm::dot(Normalised(mesh_->normals[i]), toSun));
        Color& c = mesh_->colors[i];
        // Runs from `ambient` on a face turned away to 1 on one facing the sun: ambient 0.4 and
        // light 0.5 give 0.4 + 0.6 x 0.5 = 0.7.
        c.r *= ambient.r + (1.f - ambient.r) * light;
        c.g *= ambient.g + (1.f - ambient.g) * light;
        c.b *= ambient.b + (1.f - ambient.b) * light;
    }
}

// ---- Models ----

namespace ArtMeshes {

// Fits the kite's full extent, fin included, into 0..1: x from -1 to 1 becomes u, and y from the
// fin's tip to the kite's tip becomes v. KiteTexture paints by the inverse of this.
Vector2 KiteUv(float x, float y) { return {(x + 1.f) * 0.5f, (y - kKiteFinTipY) / (1.f - kKiteFinTipY)}; }

bool InsideKite(float x, float y) {
    const float ax = std::fabs(x);
    // The same edge lines as InsideDistance in the kite art, but only the side matters here, so no
    // division by length is needed.
    bool paper = y <= 1.f - (1.f - kKiteCrossY) * ax && y >= -1.f + (1.f + kKiteCrossY) * ax;
    if (paper) return true;
    // Without the upper limit the fin's sloping sides would go on widening above its top and take
    // in points beside the paper.
    if (y > kKiteFinTopY || y < kKiteFinTipY) return false;
    return ax <= kKiteFinHalfWidth * (y - kKiteFinTipY) / (kKiteFinTopY - kKiteFinTipY);
}

// The two half vectors carry size and tilt together, so a kite can face any way. The uv scale and
// offset move it into part of a shared texture, as KiteAtlasCell supplies them.
void AddKite(MeshBuilder& b, Vector3 centre, Vector3 halfRight, Vector3 halfUp, Vector2 uvScale, Vector2 uvOffset) {
    // Where the fin's glued edge meets the paper's lower edges.
    const float edgeX = (kKiteFinTopY + 1.f) / (1.f + kKiteCrossY);
    // Points 3 and 4 come from solving the lower edge, y = -1 + (1 + kKiteCrossY) x, for the
    // height of the fin's top; `edgeX` is that x.
    const Vector2 outline[] = {
        {0, 1},                                  // 0 tip
        {1, kKiteCrossY},                        // 1 right corner
        {-1, kKiteCrossY},                       // 2 left corner
        {edgeX, kKiteFinTopY},                   // 3
        {-edgeX, kKiteFinTopY},                  // 4
        {kKiteFinHalfWidth, kKiteFinTopY},       // 5 fin's right corner
        {-kKiteFinHalfWidth, kKiteFinTopY},      // 6 fin's left corner
        {0, kKiteFinTipY},                       // 7 fin's point
    };
    // The first three triangles are the paper down to the fin's top. Below that, triangle 4, 3, 7
    // stands for paper and fin at once and the last two widen it to the fin's corners, so there
    // are not two layers in one plane.
    const int triangles[][3] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 7}, {3, 5, 7}, {6, 4, 7}};
    // With right along +X and up along +Y the cross product is +Z, so the front looks toward -Z.
    const Vector3 front = -Normalised(glm::cross(halfRight, halfUp));
    // Every triangle is added twice with opposite normals, so the kite shows and is lit from both
    // sides.
    for (const Vector3 normal : {front, -front})
        for (const auto& t : triangles) {
            Vector3 p[3];
            Vector2 uv[3];
            for (int k = 0; k < 3; ++k) {
                const Vector2 q = outline[t[k]];
                p[k] = centre + halfRight * q.x + halfUp * q.y;
                uv[k] = KiteUv(q.x, q.y) * uvScale + uvOffset;
            }
            b.Triangle(p[0], p[1], p[2], normal, kWhite, uv[0], uv[1], uv[2]);
        }
}

// `height` is the paper alone, from y = -1 to 1 in kite units; the fin's reach below the lower tip
// comes on top of it.
std::shared_ptr<Mesh> Kite(float width, float height) {
    MeshBuilder b("Kite");
    AddKite(b, {0, 0, 0}, {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
    return b.Build();
}

// Hangs from the origin down -Y, tapering from `width` to `endWidth`. v grows downward and reaches
// `repeats` at the end, so the texture needs to tile along v.
std::shared_ptr<Mesh> TailRibbon(float width, float endWidth, float length, int segments, float repeats) {
    MeshBuilder b("TailRibbon");
    // At least one piece, since the loop divides by this.
    segments = std::max(1, segments);
    for (const Vector3 normal : {Vector3{0, 0, -1}, Vector3{0, 0, 1}})
        for (int i = 0; i < segments; ++i) {
            float s0 = float(i) / float(segments), s1 = float(i + 1) / float(segments);
            float h0 = Lerp(width, endWidth, s0) * 0.5f, h1 = Lerp(width, endWidth, s1) * 0.5f;
            float y0 = -s0 * length, y1 = -s1 * length;
            b.Quad({-h1, y1, 0}, {-h0, y0, 0}, {h0, y0, 0}, {h1, y1, 0}, normal, kWhite, {0, s1 * repeats},
                   {0, s0 * repeats}, {1, s0 * repeats}, {1, s1 * repeats});
        }
    return b.Build();
}

// The axle lies along X and the parts reach 0.9 of `width` to each side, so the whole is 1.8 times
// `width` long.
std::shared_ptr<Mesh> Reel(float width) {
    MeshBuilder b("Reel");
    const float w = width;
    constexpr int kSides = 14;
    // Texture strips: rim paint u 0..0.25, wood 0.25..0.5, wound string 0.5..1.
    const Vector2 wood{0.375f, 0.5f};
    // u goes once round the drum and v along it, which is the way ReelTexture winds its string.
    b.Cylinder({-0.36f * w, 0, 0}, {0.36f * w, 0, 0}, 0.3f * w, kSides, kWhite, {0.5f, 0}, {1.f, 1}, wood);
    for (float side : {-1.f, 1.f}) {
        // For side -1 the cylinder runs toward -X. Its caps and walls take their normals from its
        // own axis, so it needs no special case.
        b.Cylinder({side * 0.36f * w, 0, 0}, {side * 0.46f * w, 0, 0}, 0.46f * w, kSides, kWhite, {0, 0},
                   {0.25f, 1}, {0.125f, 0.5f});
        // The thin shaft has the same uv everywhere and so is plain wood, while the thicker handle
        // next to it spreads the whole wood strip round itself to show the grain.
        b.Cylinder({side * 0.46f * w, 0, 0}, {side * 0.62f * w, 0, 0}, 0.05f * w, 8, kWhite, wood, wood, wood);
        b.Cylinder({side * 0.62f * w, 0, 0}, {side * 0.9f * w, 0, 0}, 0.075f * w, 8, kWhite, {0.25f, 0},
                   {0.5f, 1}, wood);
    }
    return b.Build();
}

// The pole edge is x = 0 and the top edge y = 0. The cloth is cut into upright strips, so there
// are vertices at every width / segments along it.
std::shared_ptr<Mesh> Flag(float width, float height, int segments) {
    MeshBuilder b("Flag");
    segments = std::max(1, segments);
    for (const Vector3 normal : {Vector3{0, 0, -1}, Vector3{0, 0, 1}})
        for (int i = 0; i < segments; ++i) {
            float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
            b.Quad({u0 * width, -height, 0}, {u0 * width, 0, 0}, {u1 * width, 0, 0}, {u1 * width, -height, 0}, normal,
                   kWhite, {u0, 0}, {u0, 1}, {u1, 1}, {u1, 0});
        }
    return b.Build();
}

// Covers only the band between the two elevations, 0 being the horizon and 90 overhead. `vOf` is
// called for both edges of each ring and must not be null; between them v runs straight, so a
// curved `vOf` needs more rings.
std::shared_ptr<Mesh> SkyDome(float radius, float lowDegrees, float highDegrees, int rings, int segments, float wraps,
                              float (*vOf)(float elevationDegrees)) {
    MeshBuilder b("SkyDome");
    rings = std::max(1, rings);
    segments = std::max(3, segments);
    auto point = [&](float elevationDegrees, float around) {
        float e = elevationDegrees * kTwoPi / 360.f, a = around * kTwoPi;
        // `around` 0 is toward +Z and 0.25 toward +X.
        return Vector3{std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)} * radius;
    };
    for (int r = 0; r < rings; ++r) {
        float e0 = Lerp(lowDegrees, highDegrees, float(r) / float(rings));
        float e1 = Lerp(lowDegrees, highDegrees, float(r + 1) / float(rings));
        for (int i = 0; i < segments; ++i) {
            // u runs from 0 to `wraps` over the full circle, so only a whole number of wraps makes
            // the texture meet at the seam.
            float a0 = float(i) / float(segments), a1 = float(i + 1) / float(segments);
            Vector3 p0 = point(e0, a0), p1 = point(e1, a0), p2 = point(e1, a1), p3 = point(e0, a1);
            // Seen from inside: the face looks toward the centre.
            b.Quad(p0, p1, p2, p3, -Normalised(p0 + p2), kWhite, {a0 * wraps, vOf(e0)}, {a0 * wraps, vOf(e1)},
                   {a1 * wraps, vOf(e1)}, {a1 * wraps, vOf(e0)});
        }
    }
    return b.Build();
}

// Each wing reaches half of `span` sideways and rises to 0.3 of that at the tip. The bird faces
// +Z, with its tail toward -Z.
std::shared_ptr<Mesh> Bird(float span) {
    MeshBuilder b("Bird");
    const float s = span * 0.5f;
    const Color body{1, 1, 1, 1};
    for (float side : {-1.f, 1.f})
        for (const Vector3 normal : {Vector3{0, 1, 0}, Vector3{0, -1, 0}}) {
            // Inner wing from the body out to the elbow, then the swept hand to the tip.
            b.Quad({side * 0.06f * s, 0, 0.12f * s}, {side * 0.5f * s, 0.12f * s, 0.06f * s},
                   {side * 0.5f * s, 0.12f * s, -0.12f * s}, {side * 0.06f * s, 0, -0.14f * s}, normal, body);
            // Shares the elbow edge with the inner wing and sweeps back to the tip. The normals
            // stay straight up and down although the wing slopes, so both parts are lit alike.
            b.Triangle({side * 0.5f * s, 0.12f * s, 0.06f * s}, {side * s, 0.3f * s, -0.3f * s},
                       {side * 0.5f * s, 0.12f * s, -0.12f * s}, normal, body);
        }
    b.Box({0, 0, 0}, {0.12f * s, 0.1f * s, 0.5f * s}, body);
    // The tail fan is added twice, facing up and down, because a single triangle would show from
    // one side only.
    b.Triangle({0, 0, -0.25f * s}, {0.12f * s, 0, -0.45f * s}, {-0.12f * s, 0, -0.45f * s}, {0, 1, 0}, body);
    b.Triangle({0, 0, -0.25f * s}, {0.12f * s, 0, -0.45f * s}, {-0.12f * s, 0, -0.45f * s}, {0, -1, 0}, body);
    return b.Build();
}

// Torso and FlierBody use the same origin and fractions of `height`, so they fit when drawn at one
// place. The two boxes overlap slightly, at 0.02 to 0.025 of the height, which leaves no gap.
// White lets a tint set the shirt's colour.
std::shared_ptr<Mesh> FlierTorso(float height) {
    const float h = height;
    MeshBuilder b("FlierTorso");
    b.Box({0, 0.145f * h, 0}, {0.25f * h, 0.25f * h, 0.13f * h}, kWhite);
    // The long shirt flares a little over the hips.
    b.Box({0, -0.06f * h, 0}, {0.27f * h, 0.17f * h, 0.14f * h}, kWhite);
    return b.Build();
}

// The origin is the middle of the figure: the soles are at -0.5 of the height and the top of the
// hair at 0.495.
std::shared_ptr<Mesh> FlierBody(float height, Color skin, Color hair, Color trousers) {
    const float h = height;
    MeshBuilder b("FlierBody");
    const Color shoes{0.22f, 0.14f, 0.09f, 1};
    for (float side : {-1.f, 1.f}) {
        b.Box({side * 0.06f * h, -0.3f * h, 0}, {0.085f * h, 0.38f * h, 0.095f * h}, trousers);
        b.Box({side * 0.06f * h, -0.485f * h, 0.015f * h}, {0.09f * h, 0.03f * h, 0.13f * h}, shoes);
    }
    // The neck starts at 0.27 of the height, exactly where the torso's box ends, and the head
    // starts where the neck stops.
    b.Box({0, 0.29f * h, 0}, {0.06f * h, 0.04f * h, 0.06f * h}, skin);
    b.Box({0, 0.38f * h, 0}, {0.13f * h, 0.14f * h, 0.14f * h}, skin);
    // The face is at 0.07 and the eyes reach 0.073, so they stand just proud of it instead of
    // flickering in the same plane.
    for (float side : {-1.f, 1.f})  // eyes, on the face at +Z
        b.Box({side * 0.03f * h, 0.39f * h, 0.071f * h}, {0.022f * h, 0.018f * h, 0.004f * h}, hair);
    b.Box({0, 0.47f * h, -0.005f * h}, {0.14f * h, 0.05f * h, 0.15f * h}, hair);
    // The back of the hair, set half into the head and reaching a little beyond it.
    b.Box({0, 0.4f * h, -0.07f * h}, {0.14f * h, 0.12f * h, 0.02f * h}, hair);
    return b.Build();
}

// Unlike the body, the origin is at shoulder height and the arms hang below it, so turning this
// mesh about X swings them from the shoulders. They start 0.1275 of the height from the middle,
// just clear of the torso's 0.125.
std::shared_ptr<Mesh> FlierArms(float height, Color skin) {
    const float h = height;
    MeshBuilder b("FlierArms");
    for (float side : {-1.f, 1.f}) {
        b.Box({side * 0.16f * h, -0.13f * h, 0}, {0.065f * h, 0.26f * h, 0.065f * h}, skin);
        b.Box({side * 0.16f * h, -0.285f * h, 0}, {0.07f * h, 0.06f * h, 0.075f * h}, skin);
    }
    return b.Build();
}

}  // namespace ArtMeshes
