/*
 * Turns numbered designs into pixels: each picture is a function from a point to a colour, and
 * Rasterise samples it over a grid and hands the bytes to ArtCache::Made under a name. For kites,
 * DesignOf picks a row of a table and DesignColour layers base, emblem, trims and spars for one
 * point, so the 3D texture, the picture and the atlas cell of a design agree. The layouts have to
 * match ArtMeshes: KiteUv for the kites and the three strips of the reel. KitePicture and
 * ReelPicture go through Rasterise on each call, while the other makers keep their texture in a
 * function-local static filled on first use.
 */
#include "content/art/art_kites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/play_modes.h"
#include "content/art/art_cache.h"
#include "content/art/art_meshes.h"
#include "content/art/art_painter.h"
#include "flight/player_camera.h"
#include "platform/rendering.h"

namespace {

using ArtColour::FromHsv;
using ArtColour::Mix;
using ArtColour::Shade;
constexpr float kPi = 3.14159265f;

// ---- Festival palette ----
constexpr Color kCrimson{0.86f, 0.08f, 0.16f, 1};
constexpr Color kSaffron{1.f, 0.55f, 0.08f, 1};
constexpr Color kMarigold{1.f, 0.78f, 0.1f, 1};
constexpr Color kMagenta{0.88f, 0.1f, 0.52f, 1};
constexpr Color kPink{1.f, 0.5f, 0.7f, 1};
constexpr Color kRoyal{0.12f, 0.26f, 0.78f, 1};
constexpr Color kSky{0.35f, 0.7f, 0.95f, 1};
constexpr Color kTurquoise{0.f, 0.68f, 0.7f, 1};
constexpr Color kEmerald{0.f, 0.55f, 0.3f, 1};
constexpr Color kDeepGreen{0.02f, 0.36f, 0.2f, 1};
constexpr Color kLime{0.55f, 0.82f, 0.15f, 1};
constexpr Color kPurple{0.45f, 0.15f, 0.68f, 1};
constexpr Color kMaroon{0.5f, 0.06f, 0.12f, 1};
constexpr Color kCream{0.98f, 0.95f, 0.86f, 1};
constexpr Color kInk{0.1f, 0.09f, 0.12f, 1};
constexpr Color kNavy{0.08f, 0.12f, 0.35f, 1};
constexpr Color kGold{0.9f, 0.68f, 0.2f, 1};
constexpr Color kBamboo{0.42f, 0.28f, 0.13f, 1};
constexpr Color kClear{0, 0, 0, 0};

// ---- Kite designs ----
// A design is a base pattern, an emblem at the middle of the paper and a few trims, in
// colours a, b (the base) and c (emblem and trims); the fin has its own colour.
enum class Base { Solid, Halves, Across, Quarters, Bands, Diagonal, Caps, Chevrons, Checker };
// Inset differs from the others: it is a band that follows the paper's edge, 0.2 to 0.3 kite units
// in, and ignores the emblem's centre and radius.
enum class Emblem { None, Disc, Star, Ring, Eye, CrescentStar, Inset };

// The tables below fill this by position, so the order of the fields matters. A Solid base reads
// only a, but b still counts when the emblem is Eye, which uses a, b and c as its three rings.
struct Design {
    Base base;
    Emblem emblem;
    Color a, b, c;
    bool border;   // a band round the edge in c
    bool corners;  // the side corners in c
    Color fin;
};

// Chosen: each family mixes all nine bases and all emblems so that no two kites of a
// family share both pattern and colours; family 2 leans on greens, whites and the crescent.
const std::array<Design, ArtKites::kDesignsPerFamily> kIndiaDesigns{{
    {Base::Halves, Emblem::None, kCrimson, kMarigold, kInk, false, false, kCrimson},
    {Base::Solid, Emblem::Disc, kMagenta, kMagenta, kSaffron, false, false, kSaffron},
    {Base::Across, Emblem::Star, kRoyal, kCream, kCrimson, false, false, kRoyal},
    {Base::Quarters, Emblem::None, kEmerald, kCream, kEmerald, false, false, kEmerald},
    {Base::Bands, Emblem::None, kPurple, kMarigold, kPurple, false, false, kPurple},
    {Base::Solid, Emblem::Disc, kInk, kInk, kCrimson, true, false, kMarigold},
    {Base::Diagonal, Emblem::None, kTurquoise, kSaffron, kCream, false, false, kTurquoise},
    {Base::Chevrons, Emblem::None, kCrimson, kCream, kCrimson, false, false, kCream},
    {Base::Caps, Emblem::None, kMarigold, kCrimson, kCrimson, false, true, kCrimson},
    {Base::Solid, Emblem::Star, kRoyal, kRoyal, kMarigold, true, false, kMarigold},
    {Base::Solid, Emblem::Eye, kCream, kInk, kCrimson, false, false, kInk},
    {Base::Solid, Emblem::Inset, kEmerald, kEmerald, kPink, false, false, kPink},
    {Base::Solid, Emblem::Disc, kCream, kCream, kRoyal, false, true, kRoyal},
    {Base::Halves, Emblem::Ring, kPink, kTurquoise, kCream, false, false, kPink},
    {Base::Checker, Emblem::None, kGold, kMaroon, kMaroon, true, false, kMaroon},
}};
// DesignOf reads row kite - 1, so the row order is the kite's number. Moving a row changes the
// look of that number in the texture, the picture and the atlas together.
const std::array<Design, ArtKites::kDesignsPerFamily> kPakistanDesigns{{
    {Base::Solid, Emblem::CrescentStar, kDeepGreen, kDeepGreen, kCream, false, true, kCream},
    {Base::Solid, Emblem::CrescentStar, kCream, kCream, kEmerald, false, false, kEmerald},
    {Base::Across, Emblem::None, kEmerald, kCream, kEmerald, false, false, kCream},
    {Base::Quarters, Emblem::Disc, kEmerald, kGold, kCream, false, false, kGold},
    {Base::Bands, Emblem::None, kTurquoise, kCream, kTurquoise, false, false, kTurquoise},
    {Base::Solid, Emblem::CrescentStar, kPurple, kPurple, kGold, true, false, kGold},
    {Base::Diagonal, Emblem::None, kMaroon, kCream, kMaroon, false, false, kMaroon},
    {Base::Chevrons, Emblem::None, kDeepGreen, kMarigold, kDeepGreen, false, false, kMarigold},
    {Base::Caps, Emblem::None, kCream, kSky, kSky, false, true, kSky},
    {Base::Solid, Emblem::Disc, kSaffron, kSaffron, kDeepGreen, false, false, kDeepGreen},
    {Base::Solid, Emblem::Eye, kMarigold, kEmerald, kInk, false, false, kEmerald},
    {Base::Solid, Emblem::Inset, kNavy, kNavy, kCream, false, false, kCream},
    {Base::Solid, Emblem::Star, kPink, kPink, kDeepGreen, false, true, kDeepGreen},
    {Base::Halves, Emblem::None, kCrimson, kInk, kCream, true, false, kInk},
    {Base::Checker, Emblem::CrescentStar, kCream, kLime, kDeepGreen, true, false, kDeepGreen},
}};

// The middle of the paper, where the emblems sit, and their size (kite units).
constexpr Vector2 kEmblemCentre{0, 0.1f};
// The emblems scale this: the star reaches 1.2 times as far, 0.36, and the ring's hole is 0.62 of
// it, 0.186.
constexpr float kEmblemRadius = 0.3f;
// Compared with InsideDistance, so the band is equally wide, measured square to the edge, along
// all four sides.
constexpr float kBorderWidth = 0.07f;
constexpr float kSparHalfWidth = 0.018f;
constexpr float kBowRise = 0.1f;  // the bow arches this far above the side corners

// Distance inside the paper's edge (negative outside), in kite units.
float InsideDistance(float x, float y) {
    // The paper is symmetric about x = 0, so two edges serve for four: the upper from (0, 1) to
    // (1, cross) and the lower from (0, -1) to the same corner.
    const float ax = std::fabs(x);
    const float cross = ArtMeshes::kKiteCrossY;
    // Length of each edge, whose run is 1. Dividing a point's vertical gap to the edge by it gives
    // the distance square to the edge; the statics keep the roots out of the per-sample work.
    static const float upLength = std::sqrt(1.f + (1.f - cross) * (1.f - cross));
    static const float lowLength = std::sqrt(1.f + (1.f + cross) * (1.f + cross));
    float up = (1.f - (1.f - cross) * ax - y) / upLength;
    float low = (y + 1.f - (1.f + cross) * ax) / lowLength;
    // The nearer edge decides, and being beyond either one makes the result negative.
    return std::min(up, low);
}

// A five-pointed star, one point up: its ten corners round a unit circle, made once.
const std::array<Vector2, 10>& UnitStar() {
    // The lambda runs once, on the first call; later calls only return the array.
    static const std::array<Vector2, 10> points = [] {
        std::array<Vector2, 10> made;
        for (int i = 0; i < 10; ++i) {
            // Even corners are points at radius 1, odd ones the notches between. Corner 0 is at 90
            // degrees and each step adds 36, so corner 5 is a notch straight down at 270 degrees.
            float r = i % 2 == 0 ? 1.f : 0.42f;
            float angle = kPi * 0.5f + float(i) * kPi / 5.f;
            made[size_t(i)] = {r * std::cos(angle), r * std::sin(angle)};
        }
        return made;
    }();
    return points;
}

// Moves the point into the unit star's space, so one set of corners serves every size. The radius
// must not be zero.
bool InsideStar(float x, float y, Vector2 centre, float radius) {
    x = (x - centre.x) / radius, y = (y - centre.y) / radius;
    // No corner lies beyond radius 1, so this cheap test loses nothing and spares most far points
    // the walk round ten edges.
    if (x * x + y * y > 1.f) return false;
    const auto& points = UnitStar();
    bool in = false;  // even-odd rule
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2 &a = points[i], &b = points[j];
        // Counts edges crossed by a ray going right from the point. Using the same strict test on
        // both ends counts a shared corner once and skips level edges, so b.y - a.y is never zero
        // in the division. j trails i and starts at the last corner, which closes the outline.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Floor, not a plain cast, keeps stripes even across zero: -0.5 gives -1, which is odd, while a
// cast would give 0 and make the stripe round zero twice as wide.
int Parity(float v) { return int(std::floor(v)) & 1; }
// The mix of a toward b by t in 0..1, inlined for the per-sample work.
inline Color Toward(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Alpha stays as it is and nothing is clamped here. ReelPicture passes 1.2 to brighten, and Byte
// later limits the result.
inline Color Darker(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }  // hypot's care for overflow costs here

// Takes a point in kite units and gives the paper's colour before emblem and trims. It answers
// outside the outline too, since the kite texture is painted over its whole square.
Color BaseColour(const Design& d, float x, float y) {
    const float cross = ArtMeshes::kKiteCrossY;
    switch (d.base) {
        case Base::Solid: return d.a;
        case Base::Halves: return x < 0 ? d.a : d.b;
        case Base::Across: return y > cross ? d.a : d.b;
        // Colour a fills the upper right and lower left, b the other two quarters.
        case Base::Quarters: return (x < 0) != (y > cross) ? d.a : d.b;
        // Bands 0.34 high counted from the lower tip: y = -0.8 gives 0.59, band 0, colour a; y =
        // -0.5 gives 1.47, band 1, colour b. The height of 2 holds 5.9 of them, so the top one is
        // cut short.
        case Base::Bands: return Parity((y + 1.f) / 0.34f) ? d.b : d.a;
        case Base::Diagonal: return x - (y - cross) * 0.9f < 0 ? d.a : d.b;
        case Base::Caps: return y > 0.6f || y < -0.5f ? d.b : d.a;
        // Adding 1.2 |x| makes the stripes fall away on both sides of the spine, so the chevrons
        // point up.
        case Base::Chevrons: return Parity((y + 1.2f * std::fabs(x) + 1.f) / 0.38f) ? d.b : d.a;
        // Two sets of diagonal stripes compared give squares standing on a corner. At (0, 0) both
        // are stripe 0, so colour a; at (0.3, 0.3) they are 1 and 0, so colour b.
        case Base::Checker: return Parity((x + y) / 0.45f) != Parity((x - y) / 0.45f) ? d.b : d.a;
    }
    return d.a;
}

// Returns `under` unchanged wherever the emblem does not cover the point, so the base pattern
// shows round it.
Color EmblemOver(const Design& d, Color under, float x, float y) {
    const Vector2 c = kEmblemCentre;
    const float r = kEmblemRadius;
    const float dist = Length(x - c.x, y - c.y);
    switch (d.emblem) {
        case Emblem::None: return under;
        case Emblem::Disc: return dist < r ? d.c : under;
        case Emblem::Star: return InsideStar(x, y, c, r * 1.2f) ? d.c : under;
        case Emblem::Ring: return dist < r && dist > r * 0.62f ? d.c : under;
        case Emblem::Eye:
            // The rings are tested from the middle outward and the first match wins: a to 0.09, b
            // to 0.186, then c to 0.3.
            if (dist < r * 0.3f) return d.a;
            if (dist < r * 0.62f) return d.b;
            return dist < r ? d.c : under;
        case Emblem::CrescentStar: {
            // A disc of radius 0.3 less a disc of radius 0.24 shifted right and a little up. The
            // shift is 0.12, so the cut reaches 0.36 on that side and opens the disc there,
            // leaving about 0.18 of thickness on the opposite side.
            bool crescent = dist < r && Length(x - c.x - 0.11f, y - c.y - 0.05f) > r * 0.8f;
            // The star fits wholly inside the cut: its centre is 0.06 from the cut's centre and
            // its radius 0.11, which together stay under 0.24, so it never touches the crescent.
            bool star = InsideStar(x, y, {c.x + 0.17f, c.y + 0.06f}, 0.11f);
            return crescent || star ? d.c : under;
        }
        case Emblem::Inset: return InsideDistance(x, y) > 0.2f && InsideDistance(x, y) < 0.3f ? d.c : under;
    }
    return under;
}

// The design's colour at a point of the kite (kite units), spars and fin included.
Color DesignColour(const Design& d, float x, float y) {
    const float ax = std::fabs(x);
    // The fin is a triangle, widest at its top and narrowing evenly to nothing at its tip.
    const bool inFin = y <= ArtMeshes::kKiteFinTopY && y >= ArtMeshes::kKiteFinTipY &&
                       ax <= ArtMeshes::kKiteFinHalfWidth * (y - ArtMeshes::kKiteFinTipY) /
                                 (ArtMeshes::kKiteFinTopY - ArtMeshes::kKiteFinTipY);
    // The fin lies over the paper, so it is settled first and returns before emblem, border or
    // spars can be painted on it. Its top 0.03 is darker, like a glued edge.
    if (inFin) return Darker(d.fin, y > ArtMeshes::kKiteFinTopY - 0.03f ? 0.75f : 1.f);
    // From here each step paints over the one before, so their order decides what shows: the
    // corners cover the border, and the spars cover everything.
    Color colour = EmblemOver(d, BaseColour(d, x, y), x, y);
    const float inside = InsideDistance(x, y);
    // Points outside the paper have a negative distance and take the border colour as well. The
    // texture therefore has no clear gap next to the outline for filtering to pull in.
    if (d.border && inside < kBorderWidth) colour = d.c;
    if (d.corners && ax > 0.68f) colour = d.c;
    // Sunlight through the paper: a little brighter toward the tip.
    colour = Toward(colour, {1, 1, 1, 1}, 0.04f * std::max(0.f, y + 1.f));
    // The edge is folded over a thread: a thin darker line.
    if (inside < 0.02f) colour = Darker(colour, 0.7f);
    // The spine runs tip to lower tip; the bow arches across at the side corners.
    const float bowY = ArtMeshes::kKiteCrossY + kBowRise * (1.f - x * x);
    // The spine stops at y = -1, the paper's lower tip. Mixing 0.75 toward bamboo leaves a quarter
    // of the paper's colour showing through the stick.
    if ((ax < kSparHalfWidth && y > -1.f) || std::fabs(y - bowY) < kSparHalfWidth * 0.9f)
        colour = Toward(colour, kBamboo, 0.75f);
    return colour;
}

// Returns a reference into a constant table that lasts the whole run, so callers may hold it. An
// out-of-range kite falls back to number 1 before the index is formed.
const Design& DesignOf(int family, int kite) {
    const auto& designs = family == Theme::Pakistan ? kPakistanDesigns : kIndiaDesigns;
    if (kite < 1 || kite > ArtKites::kDesignsPerFamily) kite = 1;
    return designs[size_t(kite - 1)];
}

// The clamp comes before the cast because a value over 1 would otherwise wrap to a small byte.
// Rounding makes 0.5 into 128.
uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// A texture from the mean of n x n samples per pixel of `colourAt(u, v)` (0..1 each way).
std::shared_ptr<Texture> Rasterise(const std::string& name, int width, int height, int samples,
                                   const std::function<Color(float, float)>& colourAt) {
    // The callback captures this call's arguments by reference, `colourAt` included, so it is
    // valid only until Rasterise returns.
    return ArtCache::Made(name, width, height, [&] {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        const float share = 1.f / float(samples * samples);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx) {
                        // Samples sit at the middles of their sub-cells: with 2 x 2 samples, pixel
                        // 0 is read at 0.25 and 0.75 of a pixel each way, never on its border.
                        Color c = colourAt((float(px) + (float(sx) + 0.5f) / float(samples)) / float(width),
                                           (float(py) + (float(sy) + 0.5f) / float(samples)) / float(height));
                        // Premultiplied, so clear samples do not darken an edge.
                        r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                    }
                size_t i = (size_t(py) * size_t(width) + size_t(px)) * 4;
                float alpha = a * share;
                // The colour sums are weighted by alpha, so dividing by the alpha sum restores the
                // plain colour. One opaque red sample among three clear ones gives full red with
                // alpha 0.25, byte 64. A wholly clear pixel has a zero sum and stays black and
                // clear instead of dividing by zero.
                float unmultiply = a > 0 ? 1.f / a : 0.f;
                rgba[i + 0] = Byte(r * unmultiply);
                rgba[i + 1] = Byte(g * unmultiply);
                rgba[i + 2] = Byte(b * unmultiply);
                rgba[i + 3] = Byte(alpha);
            }
        return rgba;
    });
}

// The format may hold one or two int fields; snprintf ignores a spare argument, so `b` can be left
// out. Names over 47 characters would be cut short.
std::string Numbered(const char* format, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}


// Each reel's rims are painted in a colour of their own, well away from its string's.
Color RimPaint(int reel) { return FromHsv(std::fmod(float(reel) * 137.5f + 40.f, 360.f), 0.6f, 0.85f); }

constexpr Color kWood{0.6f, 0.4f, 0.2f, 1};

// TailTexture picks between the two colours of a row by stripe parity, the first one for even
// stripes.
const std::array<std::array<Color, 2>, ArtKites::kTailVariantCount> kTailColours{{
    {kCrimson, kMarigold},
    {kRoyal, kCream},
    {kEmerald, kPink},
}};

}  // namespace

namespace ArtKites {

// The number is checked here as well as in DesignOf because it also indexes the cache. Any family
// but Pakistan shares row 0.
std::shared_ptr<Texture> KiteTexture(int family, int kite) {
    static std::array<std::array<std::shared_ptr<Texture>, kDesignsPerFamily>, 2> cache;
    const int f = family == Theme::Pakistan ? 1 : 0;
    if (kite < 1 || kite > kDesignsPerFamily) kite = 1;
    // A reference, so the assignment below fills the cache itself and the next call finds it.
    std::shared_ptr<Texture>& slot = cache[size_t(f)][size_t(kite - 1)];
    if (!slot) {
        const Design& design = DesignOf(family, kite);
        const float tip = ArtMeshes::kKiteFinTipY;
        slot = Rasterise(Numbered("KiteArt_M%d_%02d", f + 1, kite), kKiteTexturePixels, kKiteTexturePixels, 2,
                         [&design, tip](float u, float v) {
                             // The inverse of ArtMeshes::KiteUv: u = 0.5 is the spine, v = 0 the
                             // fin's tip and v = 1 the kite's tip. Change both together or the
                             // design slides on the mesh.
                             return DesignColour(design, u * 2.f - 1.f, tip + v * (1.f - tip));
                         });
        // Keeps filtering at one border from blending in the opposite side of the picture.
        slot->wrapMode = TextureWrap::Clamp;
    }
    return slot;
}

std::shared_ptr<Texture> ShimmerKiteTexture() {
    static std::shared_ptr<Texture> texture;
    if (!texture) {
        // A clear sheet of light: soft streaks along u + v and four-pointed glints on a
        // lattice, both with periods that divide 1, so any offset tiles seamlessly.
        texture = Rasterise("KiteArt_Shimmer", kKiteTexturePixels, kKiteTexturePixels, 2, [](float u, float v) {
            // Runs from -0.5 to 0.5 across each period of u + v and is zero in the middle, at 0.25
            // and 0.75, where the streak peaks at alpha 0.5.
            float streak = std::fmod(u + v, 0.5f) * 2.f - 0.5f;
            float alpha = 0.5f * std::exp(-streak * streak / 0.012f);
            // Four cells across, with odd rows shifted by half a cell. Four rows is an even
            // number, so the shift still matches where v wraps.
            float gx = std::fmod(u * 4.f + (Parity(v * 4.f) ? 0.5f : 0.f), 1.f) - 0.5f;
            float gy = std::fmod(v * 4.f, 1.f) - 0.5f;
            // Each glint is two thin crossed diamonds, one lying flat and one upright, which
            // together show four points.
            float glint = std::max(0.f, 1.f - (std::fabs(gx) * 9.f + std::fabs(gy) * 40.f)) +
                          std::max(0.f, 1.f - (std::fabs(gx) * 40.f + std::fabs(gy) * 9.f));
            // At a glint's centre both diamonds give 1, so the sum has to be limited.
            return Color{1, 1, 1, std::min(1.f, alpha + glint)};
        });
    }
    return texture;
}

namespace {
// 256 / 4 = 64 pixels a side.
constexpr int kAtlasCellPixels = kAtlasPixels / kAtlasCellsPerSide;
constexpr float kAtlasInsetPixels = 1.f;  // so filtering never reaches the next cell
// Families alternate by cell. Since 7 shares no factor with 15, cells 0 to 14 take 15 different
// kite numbers; cell 15 comes back to kite 1 but in the other family from cell 0, so no design
// appears twice.
const Design& AtlasDesign(int cell) { return DesignOf(cell % 2 + 1, (cell * 7) % kDesignsPerFamily + 1); }
}  // namespace

// Out-of-range cells are clamped to the nearest valid one. Cell 5 is column 1, row 1: the offset
// is 65 / 256 each way and the scale 62 / 256, the 64 pixels less one on each side.
void KiteAtlasCell(int cell, Vector2& uvScale, Vector2& uvOffset) {
    const int c = std::clamp(cell, 0, kAtlasCellsPerSide * kAtlasCellsPerSide - 1);
    const float size = float(kAtlasPixels);
    uvScale = Vector2{1, 1} * ((float(kAtlasCellPixels) - 2 * kAtlasInsetPixels) / size);
    uvOffset = {(float(c % kAtlasCellsPerSide * kAtlasCellPixels) + kAtlasInsetPixels) / size,
                (float(c / kAtlasCellsPerSide * kAtlasCellPixels) + kAtlasInsetPixels) / size};
}

std::shared_ptr<Texture> KiteAtlas() {
    static std::shared_ptr<Texture> texture;
    if (!texture) {
        const float tip = ArtMeshes::kKiteFinTipY, cell = float(kAtlasCellPixels), size = float(kAtlasPixels);
        texture = Rasterise("KiteAtlas", kAtlasPixels, kAtlasPixels, 1, [=](float u, float v) {
            // Guards against rounding that would bring the product up to 4, a column that does not
            // exist.
            const int column = std::min(kAtlasCellsPerSide - 1, int(u * kAtlasCellsPerSide));
            const int row = std::min(kAtlasCellsPerSide - 1, int(v * kAtlasCellsPerSide));
            const float inner = cell - 2 * kAtlasInsetPixels;
            // Undoes the mapping of KiteAtlasCell, so both must use the same inset. In the
            // one-pixel rim the value falls outside 0..1 and is clamped: pixel 64, at 64.5, gives
            // -0.5 / 62 and becomes 0, which repeats the cell's edge colour.
            float lu = std::clamp((u * size - float(column) * cell - kAtlasInsetPixels) / inner, 0.f, 1.f);
            float lv = std::clamp((v * size - float(row) * cell - kAtlasInsetPixels) / inner, 0.f, 1.f);
            return DesignColour(AtlasDesign(row * kAtlasCellsPerSide + column), lu * 2.f - 1.f, tip + lv * (1.f - tip));
        });
        texture->wrapMode = TextureWrap::Clamp;
    }
    return texture;
}

// The kite keeps its proportions in a picture: its height fills it, less a margin.
constexpr float kPictureMargin = 0.03f;
constexpr float kPictureSpanY = 1.f - ArtMeshes::kKiteFinTipY;
// A kite unit is half the width across but half the height upward. A square picture therefore
// spans height / width times as many units across as up, here for a kite 12 wide and 10 high.
constexpr float kPictureSpanX = kPictureSpanY * 10.f / 12.f;

// The inverse of the mapping inside KitePicture; keep the two in step. The spine lands at 0.5, the
// fin's tip at 0.03 and the kite's tip at 0.97.
Vector2 KitePictureUv(float x, float y) {
    const float inner = 1.f - 2 * kPictureMargin;
    return {0.5f + x / kPictureSpanX * inner, kPictureMargin + (y - ArtMeshes::kKiteFinTipY) / kPictureSpanY * inner};
}

std::shared_ptr<Texture> KitePicture(int family, int kite, int pixels) {
    const Design& design = DesignOf(family, kite);
    const float inner = 1.f - 2 * kPictureMargin;
    return Rasterise(Numbered("KitePicture_M%d_%02d", family == Theme::Pakistan ? Theme::Pakistan : Theme::India, kite), pixels, pixels, 2,
                     [&](float u, float v) {
                         float x = (u - 0.5f) / inner * kPictureSpanX;
                         // The margins give points beyond the kite's height, which InsideKite
                         // rejects, so they stay clear.
                         float y = ArtMeshes::kKiteFinTipY + (v - kPictureMargin) / inner * kPictureSpanY;
                         return ArtMeshes::InsideKite(x, y) ? DesignColour(design, x, y) : kClear;
                     });
}

// The argument of value_or is worked out on every call, so reel 1 must have a colour even when the
// asked reel has its own.
Color ReelStringColour(int reel) {
    // The colour the rig gives the string of this reel, so a reel shows what it flies.
    return Player_Camera::StringColourFor(reel).value_or(*Player_Camera::StringColourFor(1));
}

std::shared_ptr<Texture> ReelTexture(int reel) {
    static std::array<std::shared_ptr<Texture>, kReelCount> cache;
    if (reel < 1 || reel > kReelCount) reel = 1;
    std::shared_ptr<Texture>& slot = cache[size_t(reel - 1)];
    if (!slot) {
        // RimPaint steps the hue by 137.5 degrees a reel, so neighbours differ strongly: reel 1
        // gets 177.5, reel 2 gets 315 and reel 3 wraps round to 92.5.
        const Color paint = RimPaint(reel), string = ReelStringColour(reel);
        const int size = kReelTexturePixels;
        slot = Rasterise(Numbered("ReelArt_%02d", reel), size, size, 2, [=](float u, float v) {
            if (u < 0.25f) {
                // Rims: four dark spokes round the paint, so the spin shows.
                return std::fmod(u * 16.f, 1.f) < 0.25f ? Shade(paint, 0.45f) : paint;
            }
            // Wood grain: stripes along u, bent by a slow wave in v, with a shade factor between
            // 0.7 and 1.
            if (u < 0.5f) return Shade(kWood, 0.85f + 0.15f * std::sin(u * 90.f + 3.f * std::sin(v * 9.f)));
            // Wound string, criss-cross: crossing threads darker, an even period round the drum.
            float s = (u - 0.5f) * 2.f;
            // Distance from the middle of a thread's period, 0 to 0.5. Eight whole periods fit in
            // s from 0 to 1, so the pattern meets itself where the drum's strip closes.
            float a = std::fabs(std::fmod(s * 8.f + v * 4.f, 1.f) - 0.5f);
            // The added 8 keeps the value positive, since fmod keeps the sign of a negative input
            // and would break the pattern there.
            float b = std::fabs(std::fmod(s * 8.f - v * 4.f + 8.f, 1.f) - 0.5f);
            // The shade is 0.7 on the middle line of either thread and rises to 1 where both are
            // furthest away.
            return Shade(string, 0.7f + 0.6f * std::min(a, b));
        });
    }
    return slot;
}

// The tests below run from front to back and the first match returns, so the rims hide the drum's
// ends and the drum hides the axle.
std::shared_ptr<Texture> ReelPicture(int reel, int pixels) {
    if (reel < 1 || reel > kReelCount) reel = 1;
    const Color paint = RimPaint(reel), string = ReelStringColour(reel);
    const Color bright = Toward(string, {1, 1, 1, 1}, 0.3f);
    return Rasterise(Numbered("ReelPicture_%02d", reel), pixels, pixels, 2, [=](float x, float y) {
        const float dy = std::fabs(y - 0.5f);
        // The rims over the ends of the wound drum, the axle standing out as handles.
        for (float left : {0.18f, 0.72f})
            if (x >= left && x <= left + 0.1f && dy <= 0.4f)
                return x >= left + 0.02f && x <= left + 0.035f && dy <= 0.36f ? Darker(paint, 1.2f) : paint;
        // The drum runs 0.02 under each rim, which leaves no gap between them.
        if (x >= 0.26f && x <= 0.74f && dy <= 0.27f) {
            // One level highlight above the middle makes the flat drum look round.
            if (y > 0.67f && y < 0.74f) return bright;
            float a = std::fabs(std::fmod(x * 14.f + y * 4.f, 1.f) - 0.5f);
            float b = std::fabs(std::fmod(x * 14.f - y * 4.f + 8.f, 1.f) - 0.5f);
            return a < 0.1f ? Darker(string, 0.7f) : b < 0.07f ? bright : string;
        }
        // The thicker handles at both ends. Past this line the thin axle shows only in the narrow
        // gaps between handles and rims, 0.16 to 0.18 and 0.82 to 0.84.
        if ((x >= 0.03f && x <= 0.16f) || (x >= 0.84f && x <= 0.97f)) return dy <= 0.07f ? kWood : kClear;
        return x >= 0.03f && x <= 0.97f && dy <= 0.05f ? Darker(kWood, 0.8f) : kClear;
    });
}

std::shared_ptr<Texture> TailTexture(int variant) {
    static std::array<std::shared_ptr<Texture>, kTailVariantCount> cache;
    // Clamped, so a number too high gives the last ribbon, unlike kites and reels, which fall back
    // to number 1.
    variant = std::clamp(variant, 0, kTailVariantCount - 1);
    std::shared_ptr<Texture>& slot = cache[size_t(variant)];
    if (!slot) {
        const auto& colours = kTailColours[size_t(variant)];
        // One step of v adds 2 to the stripe number and leaves its parity alone, so the ribbon
        // repeats without a seam. The lambda may hold a reference because the colour table lasts
        // the whole run.
        slot = Rasterise(Numbered("TailArt_%d", variant + 1), 16, 64, 2, [&colours](float u, float v) {
            // Chevrons pointing up the ribbon, two to a repeat.
            return Parity(v * 2.f + std::fabs(u - 0.5f) * 0.8f) ? colours[1] : colours[0];
        });
    }
    return slot;
}

std::shared_ptr<Texture> SparkTexture() {
    static std::shared_ptr<Texture> texture;
    if (!texture) {
        texture = Rasterise("SparkArt", 64, 64, 2, [](float u, float v) {
            // Both run from 0 at the centre to 1 at the border, so one quarter is worked out and
            // mirrored.
            const float x = std::fabs(u - 0.5f) * 2.f, y = std::fabs(v - 0.5f) * 2.f;
            const float core = std::exp(-(x * x + y * y) * 18.f);
            // Each term is thin in one direction and fades to nothing at the border in the other,
            // so no ray ends in a hard cut.
            const float rays = std::exp(-x * 40.f) * (1.f - y) + std::exp(-y * 40.f) * (1.f - x);
            // At the centre the sum is 1 + 2 x 0.9 = 2.8, hence the limit.
            return Color{1.f, 1.f, 1.f, std::min(1.f, core + rays * 0.9f)};
        });
    }
    return texture;
}

}  // namespace ArtKites
