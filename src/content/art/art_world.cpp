/*
 * Builds the scenery around the player for one of two themes: a painted sky and its dome, a city
 * of box houses, rooftop flags, distant kites and birds. The theme picks a Palette, whose colours
 * go into the painted sky and into the houses' vertex colours. CityOf hands out the ring meshes
 * together with pole-top positions of the kind BuildFlags takes as spots. Textures, some meshes
 * and the last city for each theme sit in function-local statics, so repeated calls share them.
 * Layout comes from fixed-seed Hash sequences, so adding, removing or reordering a draw changes
 * everything drawn after it.
 */
#include "content/art/art_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/play_modes.h"
#include "content/art/art_kites.h"
#include "content/art/art_meshes.h"
#include "content/art/art_motion.h"
#include "content/art/art_painter.h"
#include "decor/bird_fly.h"
#include "decor/moving_bird.h"
#include "decor/rotate_y_rotation.h"
#include "platform/animation.h"
#include "platform/object.h"
#include "platform/rendering.h"

namespace {

using ArtColour::Mix;
using ArtColour::Shade;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// The haze colour does two jobs: it fills the sky under the horizon and it tints far houses, so
// the edge of the city melts into the band behind it. Changing it for one use changes the other.
struct Palette {
    Color zenith, horizon, haze, glow;
    Color ground;
    std::array<Color, 7> plaster;
    Color tank;
};

// Chosen: a late-afternoon festival sky over an old city. Theme 1 in ochre, rose and
// saffron-washed plaster with a peach horizon; theme 2 in sandstone, brick and whitewash
// under a clearer, greener-blue sky with a rose-gold horizon.
const Palette kIndiaPalette{
    {0.3f, 0.54f, 0.86f, 1}, {1.f, 0.83f, 0.64f, 1}, {0.93f, 0.8f, 0.7f, 1}, {1.f, 0.72f, 0.45f, 1},
    {0.55f, 0.45f, 0.36f, 1},
    {{{0.93f, 0.72f, 0.45f, 1}, {0.94f, 0.63f, 0.58f, 1}, {0.98f, 0.8f, 0.62f, 1}, {0.95f, 0.9f, 0.78f, 1},
      {0.95f, 0.6f, 0.33f, 1}, {0.62f, 0.74f, 0.86f, 1}, {0.8f, 0.48f, 0.35f, 1}}},
    {0.16f, 0.16f, 0.18f, 1},
};
const Palette kPakistanPalette{
    {0.24f, 0.56f, 0.82f, 1}, {0.98f, 0.8f, 0.72f, 1}, {0.9f, 0.82f, 0.76f, 1}, {1.f, 0.7f, 0.55f, 1},
    {0.5f, 0.44f, 0.34f, 1},
    {{{0.86f, 0.74f, 0.56f, 1}, {0.72f, 0.44f, 0.32f, 1}, {0.93f, 0.92f, 0.87f, 1}, {0.72f, 0.8f, 0.66f, 1},
      {0.84f, 0.68f, 0.45f, 1}, {0.78f, 0.74f, 0.68f, 1}, {0.9f, 0.62f, 0.5f, 1}}},
    {0.2f, 0.2f, 0.22f, 1},
};
const Palette& PaletteOf(int theme) { return theme == Theme::Pakistan ? kPakistanPalette : kIndiaPalette; }
// Uses the same test as PaletteOf, so a cache slot and the palette painted into it always agree.
// Any value other than Pakistan falls to slot 0 and the India palette.
int ThemeIndex(int theme) { return theme == Theme::Pakistan ? 1 : 0; }

// ---- Sky ----
// The painted sky wraps twice round (so its clouds are twice as sharp) and its rows give
// elevation: the bottom kSkyBelowShare is haze under the horizon, the rest 0 to 90 degrees.
constexpr float kSkyBelowShare = 0.1f;
// With the usual scale-then-offset mapping, v runs as 1.8 * v - 0.8: an input of 0.5 lands on 0.1,
// the painted horizon, and 1 lands on 1, the top row. Both constants follow kSkyBelowShare, so the
// horizon stays put if that share changes.
constexpr Vector2 kSkyTextureScale{2.f, 2.f * (1.f - kSkyBelowShare)};
constexpr Vector2 kSkyTextureOffset{0.f, kSkyBelowShare - (1.f - kSkyBelowShare)};

// For example v = 0.55 gives 45 degrees and v = 1 gives 90. Under the horizon the result is
// negative, down to -10 at v = 0, which is where SkyV takes its 10 from.
float SkyElevationDegrees(float v) { return (v - kSkyBelowShare) / (1.f - kSkyBelowShare) * 90.f; }
// The inverse, for the dome's rows; under the horizon the haze rows reach down 10 degrees.
float SkyV(float elevationDegrees) {
    // Has to stay the exact inverse of SkyElevationDegrees, or the dome would show the painting at
    // the wrong height: 45 degrees gives 0.1 + 0.9 * 0.5 = 0.55.
    if (elevationDegrees >= 0) return kSkyBelowShare + (1.f - kSkyBelowShare) * elevationDegrees / 90.f;
    // Minus 5 degrees gives 0.05; from minus 10 down the max holds the result at 0, so it cannot
    // leave the texture.
    return kSkyBelowShare * std::max(0.f, 1.f + elevationDegrees / 10.f);
}
constexpr float kDomeRadiusUnits = 900.f;  // past the city, inside the camera's far plane
// SkyV turns this into 0.02, still inside the painted haze rows, so the lower rim of the dome
// hangs under the horizon in plain haze.
constexpr float kDomeLowDegrees = -8.f;
constexpr int kDomeRings = 16;
constexpr int kDomeSegments = 48;

// u and widthU are fractions of the texture's width, not of the full circle. As the texture wraps
// twice, each entry shows up at two opposite places in the sky.
struct Cloud {
    float u, elevationDegrees, widthU, heightDegrees;
};
// Clouds stay under the even blue, where the painted dome is.
constexpr std::array<Cloud, 12> kClouds{{
    {0.04f, 8.f, 0.09f, 6.f},
    {0.14f, 19.f, 0.06f, 4.f},
    {0.24f, 5.f, 0.12f, 5.f},
    {0.33f, 14.f, 0.07f, 4.5f},
    {0.42f, 23.f, 0.05f, 3.f},
    {0.5f, 8.f, 0.08f, 5.5f},
    {0.6f, 17.f, 0.09f, 5.f},
    {0.69f, 4.f, 0.07f, 3.5f},
    {0.76f, 22.f, 0.06f, 3.5f},
    {0.84f, 11.f, 0.1f, 5.5f},
    {0.92f, 19.f, 0.05f, 3.f},
    {0.97f, 3.f, 0.05f, 2.5f},
}};

// Painted at the first call for a theme and kept in its slot, so the Sky material and the dome
// share one texture. Layers go on back to front: gradient with glow, then the clouds.
std::shared_ptr<Texture> SkyTexture(int theme) {
    static std::array<std::shared_ptr<Texture>, 2> cache;
    std::shared_ptr<Texture>& slot = cache[size_t(ThemeIndex(theme))];
    if (slot) return slot;
    const Palette& p = PaletteOf(theme);
    const float w = ArtWorld::kSkyTextureWidthPixels, h = ArtWorld::kSkyTextureHeightPixels;
    ArtPainter painter(theme == Theme::Pakistan ? "Sky_PAK" : "Sky_IND", int(w), int(h), p.zenith);
    // Rows give the gradient and columns the glow, so each is worked out once.
    std::vector<Color> rows(static_cast<size_t>(h));
    // Splitting the work this way keeps pow and cos out of the per-pixel function, which then has
    // just lookups and one blend to do.
    std::vector<float> lowGlow(static_cast<size_t>(h)), columns(static_cast<size_t>(w));
    for (size_t y = 0; y < rows.size(); ++y) {
        float elevation = SkyElevationDegrees((float(y) + 0.5f) / h);
        float t = std::clamp(elevation / ArtWorld::kSkyEvenAboveDegrees, 0.f, 1.f);
        // The power below 1 makes the horizon colour give way quickly: a quarter of the way up, t
        // = 0.25 gives about 0.47, so nearly half the zenith colour is already there.
        rows[y] = elevation < 0 ? p.haze : Mix(p.horizon, p.zenith, std::pow(t, 0.55f));
        // The glow is full at the horizon, gone at 25 degrees, and zero in the haze rows.
        lowGlow[y] = elevation < 0 ? 0.f : std::max(0.f, 1.f - elevation / 25.f);
    }
    // A warm glow low over the roofs on one side of the sky, once per wrap.
    for (size_t x = 0; x < columns.size(); ++x) columns[x] = std::max(0.f, std::cos((float(x) + 0.5f) / w * kTwoPi));
    // glow is at most 1, so t is at most 0.45. Squaring it narrows the glow towards the horizon
    // and towards the wrap edge at x = 0, where the cosine peaks; the middle half of the width
    // gets none.
    painter.FillWith([&](float x, float y) {
        const Color& sky = rows[size_t(y)];
        float glow = columns[size_t(x)] * lowGlow[size_t(y)];
        float t = 0.45f * glow * glow;
        return Color{sky.r + (p.glow.r - sky.r) * t, sky.g + (p.glow.g - sky.g) * t, sky.b + (p.glow.b - sky.b) * t, 1};
    });
    // Heaped clouds: a flat, shaded base under puffs that rise to a dome in the middle.
    // Theme 2 has the same clouds the other way round the sky.
    for (const Cloud& c : kClouds) {
        const float u = theme == Theme::Pakistan ? 1.f - c.u : c.u;
        // The same mapping as SkyV, in pixels: a cloud at 19 degrees has its base at 0.29 of the
        // height. If the one changes, the other must too.
        const float cx = u * w, base = (kSkyBelowShare + (1.f - kSkyBelowShare) * c.elevationDegrees / 90.f) * h;
        const float rx = c.widthU * w * 0.8f, ry = c.heightDegrees / 90.f * (1.f - kSkyBelowShare) * h * 0.8f;
        const Color shade = Mix({0.84f, 0.82f, 0.85f, 0.9f}, p.glow, 0.3f);
        painter.FillEllipse(cx, base, rx, ry * 0.3f, shade);
        constexpr int kPuffs = 7;
        for (int i = 0; i < kPuffs; ++i) {
            // Spreads the puffs evenly from -1 to 1: i = 0 gives -1, i = 3 gives 0 and i = 6 gives
            // 1.
            float fx = (float(i) - float(kPuffs - 1) * 0.5f) / (float(kPuffs - 1) * 0.5f);
            // The parabola makes the outer puffs smallest, 0.35 of ry. Odd puffs are cut to 0.85
            // of their size so the outline is uneven; the middle one comes to 0.85 * 0.85, about
            // 0.72 of ry.
            float r = ry * (0.35f + 0.5f * (1.f - fx * fx)) * (i % 2 ? 0.85f : 1.f);
            float px = cx + fx * rx * 0.72f;
            painter.FillEllipse(px, base + r * 0.55f, r * 1.15f, r, Mix(shade, {1.f, 0.99f, 0.97f, 0.92f}, 0.8f));
            // A smaller, brighter ellipse set up and to the left of the puff acts as its lit side.
            // It is drawn after its own puff, and the next puff may cover part of it.
            painter.FillEllipse(px - r * 0.15f, base + r * 0.75f, r * 0.8f, r * 0.7f, {1.f, 1.f, 0.99f, 0.9f});
        }
    }
    slot = painter.ToTexture();
    return slot;
}

// ---- City ----
// The wall texture: one bay of one floor with its window, tiled across every wall.
constexpr Vector2 kFacadeTileUnits{3.2f, 3.f};
constexpr Vector2 kPlainUv{0.08f, 0.08f};  // a spot of bare plaster, for roofs and far walls

// Kept near white and shared by both themes, because a house's colour comes from its vertices and
// this texture just adds the detail.
std::shared_ptr<Texture> FacadeTexture() {
    static std::shared_ptr<Texture> texture;
    if (texture) return texture;
    constexpr int kSize = 64;
    ArtPainter painter("Facade", kSize, kSize, {0.96f, 0.95f, 0.93f, 1});
    painter.FillWith([](float x, float y) {
        // Plaster is never even: a faint mottle.
        float n = std::sin(x * 0.9f) * std::sin(y * 1.3f) + std::sin(x * 0.37f + y * 0.21f);
        // n lies between -2 and 2, so the alpha stays between 0 and 0.4 and needs no clamp.
        return Color{0.9f, 0.88f, 0.85f, 0.2f + 0.1f * n};
    });
    painter.FillRect(0, kSize * 0.93f, kSize, kSize, {0.78f, 0.76f, 0.72f, 1});  // the floor's ledge
    // The window is laid on from back to front: surround, dark opening, centre bar, then the sill,
    // which covers the surround's lower edge. Changing the order would bury the smaller parts.
    painter.FillRect(kSize * 0.27f, kSize * 0.2f, kSize * 0.73f, kSize * 0.78f, {0.8f, 0.78f, 0.74f, 1});
    painter.FillRoundedRect(kSize * 0.32f, kSize * 0.25f, kSize * 0.68f, kSize * 0.78f, kSize * 0.1f,
                            {0.2f, 0.16f, 0.15f, 1});
    painter.FillRect(kSize * 0.49f, kSize * 0.25f, kSize * 0.51f, kSize * 0.7f, {0.45f, 0.32f, 0.22f, 1});
    painter.FillRect(kSize * 0.26f, kSize * 0.19f, kSize * 0.74f, kSize * 0.24f, {0.7f, 0.66f, 0.6f, 1});
    texture = painter.ToTexture();
    return texture;
}

// Deterministic, so every load builds the same city, and kept apart from the game's own
// random draws, which tests seed.
struct Hash {
    uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps on overflow by definition, so the sequence is the same on
        // every platform.
        state = state * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat soon and 24 bits fit
        // a float exactly. The result can be 0 but never reaches 1.
        return float(state >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

constexpr float kParapetHeight = 0.8f;
constexpr float kParapetThickness = 0.25f;

// roof is the centre of the roof's top face, and size.y is the depth along z. The walls stand on
// that face with their outer sides flush with the house.
void AddParapet(MeshBuilder& b, Vector3 roof, Vector2 size, Color colour) {
    const float y = roof.y + kParapetHeight * 0.5f, t = kParapetThickness;
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    b.Box({roof.x, y, roof.z - hz + t * 0.5f}, {size.x, kParapetHeight, t}, colour, kPlainUv);
    b.Box({roof.x, y, roof.z + hz - t * 0.5f}, {size.x, kParapetHeight, t}, colour, kPlainUv);
    // The side walls are shortened by both end walls, so the corners meet without overlapping
    // faces that would flicker. A roof 6 deep gets side walls 5.5 long.
    b.Box({roof.x - hx + t * 0.5f, y, roof.z}, {t, kParapetHeight, size.y - 2 * t}, colour, kPlainUv);
    b.Box({roof.x + hx - t * 0.5f, y, roof.z}, {t, kParapetHeight, size.y - 2 * t}, colour, kPlainUv);
}

// at is the point on the roof under the tank's middle. The parts stack from there: plinth to 0.5,
// barrel to 1.7, lid to 1.8, so a change to one height has to be carried up.
void AddTank(MeshBuilder& b, Vector3 at, const Palette& p) {
    b.Box(at + Vector3{0, 0.25f, 0}, {1.3f, 0.5f, 1.3f}, Shade(p.plaster[3], 0.8f), kPlainUv);
    b.Cylinder(at + Vector3{0, 0.5f, 0}, at + Vector3{0, 1.7f, 0}, 0.6f, 10, p.tank, kPlainUv, kPlainUv, kPlainUv);
    b.Cylinder(at + Vector3{0, 1.7f, 0}, at + Vector3{0, 1.8f, 0}, 0.3f, 8, Shade(p.tank, 1.4f), kPlainUv,
               kPlainUv, kPlainUv);
}

void AddStairHut(MeshBuilder& b, Vector3 at, Color colour, float groundHeight) {
    b.FacadeBox(at + Vector3{0, 1.2f, 0}, {2.2f, 2.4f, 2.2f}, colour, kFacadeTileUnits, groundHeight, kPlainUv);
    b.Box(at + Vector3{0, 2.5f, 0}, {2.5f, 0.2f, 2.5f}, Shade(colour, 0.85f), kPlainUv);
}

// roof is the centre of the top face, and the walls run down from it to groundHeight. A negative
// extras leaves the roof bare; otherwise there is a parapet, with bit 1 adding a tank and bit 2 a
// stair hut.
void AddHouse(MeshBuilder& b, const Palette& p, Vector3 roof, Vector2 size, float groundHeight, Color colour,
              bool windows, int extras) {
    const float height = roof.y - groundHeight;
    // A roof at or below the ground adds nothing, parapet included.
    if (height <= 0) return;
    b.FacadeBox({roof.x, groundHeight + height * 0.5f, roof.z}, {size.x, height, size.y}, colour,
                windows ? kFacadeTileUnits : Vector2{0, 0}, groundHeight, kPlainUv);
    if (extras < 0) return;
    AddParapet(b, roof, size, Shade(colour, 0.9f));
    // The inset of 1.1 is half the hut's 2.2 width, so its walls do not stick out past the house.
    // The tank's plinth, 0.65 from its middle, ends 0.45 inside the edge and so misses the 0.25
    // thick parapet. With extras of 3 the two take opposite ends in x.
    const float ix = size.x * 0.5f - 1.1f, iz = size.y * 0.5f - 1.1f;
    if (extras & 1) AddTank(b, roof + Vector3{-ix, 0, -iz}, p);
    if (extras & 2) AddStairHut(b, roof + Vector3{ix, 0, -iz + 0.1f}, colour, groundHeight);
}

// A band of the city laid out on its own square grid and built as its own mesh. Distances are
// measured from the world origin, not from the player's roof.
struct Ring {
    float nearUnits, farUnits, cellUnits;
    float lowHeight, highHeight;  // roof above the ground
    bool windows;
    bool parapets;
};
// Each band begins where the last ends, and the distance test is half open, so a centre at exactly
// 95 belongs to the second band alone. Cells grow and detail drops with distance, which holds down
// the geometry for houses seen small.
constexpr std::array<Ring, 3> kRings{{
    {14.f, 95.f, 9.f, 5.f, 28.f, true, true},
    {95.f, 240.f, 15.f, 8.f, 36.f, true, false},
    {240.f, 560.f, 40.f, 14.f, 40.f, false, false},
}};
constexpr float kRiseUnitsPerUnit = 0.3f;  // how much taller the tallest house may be per unit out
constexpr float kCityHalfAngleDegrees = 125.f;  // round from straight ahead; the camera never looks back
constexpr float kEmptyLotChance = 0.12f;
// Haze grows evenly between the two distances: at 335 units it is half way, so the wall colour is
// mixed 0.35 towards the haze.
constexpr float kHazeStartUnits = 70.f;
constexpr float kHazeFullUnits = 600.f;
constexpr float kHazeMost = 0.7f;
constexpr int kFlagCount = 7;

// Works ring by ring: first it picks the lots, then sorts them, then adds their geometry to one
// mesh. One hash runs through all rings, so the result depends just on the arguments and the
// constants above.
ArtWorld::City BuildCity(int theme, const std::vector<Vector3>& keepClear, float clearRadius, float groundHeight,
                         Vector3 roofCentre, Vector2 roofSize) {
    const Palette& p = PaletteOf(theme);
    Hash hash{theme == Theme::Pakistan ? 0x9e3779b9u : 0x85ebca6bu};
    ArtWorld::City city;
    for (size_t r = 0; r < kRings.size(); ++r) {
        const Ring& ring = kRings[r];
        struct Lot {
            Vector3 roof;
            Vector2 size;
            float distance;
        };
        std::vector<Lot> lots;
        // Enough cells to reach the far edge on both sides of the origin: 95 / 9 rounds up to 11,
        // giving a 23 by 23 grid for the first ring.
        const int cells = int(std::ceil(ring.farUnits / ring.cellUnits));
        for (int i = -cells; i <= cells; ++i)
            for (int j = -cells; j <= cells; ++j) {
                // Every cell draws the same number of values, whether built or not.
                const float jx = hash.Range(-0.12f, 0.12f), jz = hash.Range(-0.12f, 0.12f);
                // One draw per declarator keeps the order fixed. Two draws inside one call's
                // arguments could run in either order, and the city could then differ between
                // compilers.
                const float sx = hash.Range(0.62f, 0.88f), sz = hash.Range(0.62f, 0.88f);
                const float tall = hash.Next(), empty = hash.Next();
                Vector2 centre{(float(i) + jx) * ring.cellUnits, (float(j) + jz) * ring.cellUnits};
                float distance = std::hypot(centre.x, centre.y);
                if (distance < ring.nearUnits || distance >= ring.farUnits) continue;
                // centre.y holds world z, so the angle is 0 straight ahead along +z and grows to
                // either side. A wedge of 110 degrees behind stays empty.
                if (std::fabs(std::atan2(centre.x, centre.y)) > kCityHalfAngleDegrees * kPi / 180.f) continue;
                if (empty < kEmptyLotChance) continue;
                Vector2 size{sx * ring.cellUnits, sz * ring.cellUnits};
                // Overlap of two axis-aligned rectangles, the player's roof and this house, with
                // one unit to spare on each side. Both the x and the z gaps must be too small for
                // the lot to be dropped.
                bool blocked = std::fabs(centre.x - roofCentre.x) < (roofSize.x + size.x) * 0.5f + 1.f &&
                               std::fabs(centre.y - roofCentre.z) < (roofSize.y + size.y) * 0.5f + 1.f;
                for (const Vector3& k : keepClear)
                    blocked = blocked || std::hypot(centre.x - k.x, centre.y - k.z) < clearRadius + 0.5f * std::max(size.x, size.y);
                if (blocked) continue;
                // Mostly low houses with a few taller ones; higher further out.
                // Near the player's roof they stay low, so the launch is seen over them.
                float high = std::min(ring.highHeight, ring.lowHeight + kRiseUnitsPerUnit * (distance - kRings[0].nearUnits));
                // Squaring the draw favours low houses: at 50 units a draw of 0.5 goes a quarter
                // of the way from 5 to 15.8, giving 7.7.
                float height = Lerp(ring.lowHeight, std::max(high, ring.lowHeight), tall * tall);
                lots.push_back({{centre.x, groundHeight + height, centre.y}, size, distance});
            }
        // Nearest first, so the limited flags go to the nearest houses that qualify, and the mesh
        // lists near houses before those they hide.
        std::sort(lots.begin(), lots.end(), [](const Lot& a, const Lot& b) { return a.distance < b.distance; });
        MeshBuilder b("City_" + std::to_string(r + 1));
        for (const Lot& lot : lots) {
            // From here the draws are made per built lot, and the flag draw happens just when the
            // tests before it pass. Anything that adds or drops a lot therefore shifts the colours
            // after it and the layout of later rings.
            Color colour = p.plaster[size_t(hash.Next() * float(p.plaster.size())) % p.plaster.size()];
            colour = Shade(colour, hash.Range(0.9f, 1.04f));
            float haze = std::clamp((lot.distance - kHazeStartUnits) / (kHazeFullUnits - kHazeStartUnits), 0.f, 1.f);
            colour = Mix(colour, p.haze, kHazeMost * haze);
            int extras = -1;
            if (ring.parapets) {
                float roll = hash.Next();
                // Out of 100 houses about 30 get a tank, 20 a stair hut, 8 both and 42 a bare
                // parapet.
                extras = roll < 0.3f ? 1 : roll < 0.5f ? 2 : roll < 0.58f ? 3 : 0;
                // The test of x against z keeps flags within 45 degrees of straight ahead. The
                // hash comes last on purpose: && skips the draw for houses already ruled out.
                const bool flagged = int(city.flagSpots.size()) < kFlagCount && lot.distance > 22.f &&
                                     std::fabs(lot.roof.x) < lot.roof.z && hash.Next() < 0.25f;
                if (flagged) {
                    // The corner at +x and +z, 0.4 in from both edges, which is just inside the
                    // parapet. AddHouse puts tanks and huts on the -z side, so they do not meet
                    // the pole.
                    Vector3 pole = lot.roof + Vector3{lot.size.x * 0.5f - 0.4f, 0, lot.size.y * 0.5f - 0.4f};
                    b.Box(pole + Vector3{0, 2.f, 0}, {0.09f, 4.f, 0.09f}, {0.35f, 0.3f, 0.28f, 1}, kPlainUv);
                    city.flagSpots.push_back(pole + Vector3{0, 3.95f, 0});
                }
            }
            AddHouse(b, p, lot.roof, lot.size, groundHeight, colour, ring.windows, extras);
        }
        // Works on the vertices gathered so far, so it comes after the last house and before
        // Build. Skipping it would leave the walls flat, as the city's material adds no light.
        b.BakeSunlight(ArtWorld::kSunDirection, ArtWorld::kAmbientLight);
        city.meshes.push_back(b.Build());
    }
    return city;
}

// ---- Flags and birds ----
std::shared_ptr<Texture> FlagTexture(int theme) {
    static std::array<std::shared_ptr<Texture>, 2> cache;
    std::shared_ptr<Texture>& slot = cache[size_t(ThemeIndex(theme))];
    if (slot) return slot;
    constexpr int kW = 64, kH = 40;
    if (theme == Theme::Pakistan) {
        ArtPainter painter("Flag_PAK", kW, kH, {0.02f, 0.4f, 0.2f, 1});
        painter.FillRect(0, 0, kW * 0.25f, kH, {0.97f, 0.97f, 0.95f, 1});
        painter.FillCircle(kW * 0.62f, kH * 0.5f, kH * 0.3f, {0.97f, 0.97f, 0.95f, 1});
        // Drawn in the field's green, a little right of and above the white disc, so it cuts that
        // disc to a crescent. It has to come between the white disc and the small one, which lies
        // partly over it.
        painter.FillCircle(kW * 0.66f, kH * 0.56f, kH * 0.26f, {0.02f, 0.4f, 0.2f, 1});
        painter.FillCircle(kW * 0.72f, kH * 0.64f, kH * 0.07f, {0.97f, 0.97f, 0.95f, 1});
        slot = painter.ToTexture();
    } else {
        ArtPainter painter("Flag_IND", kW, kH, {0.97f, 0.97f, 0.95f, 1});
        // y counts up from the bottom, so this is the top third. The middle band is the painter's
        // white background showing through.
        painter.FillRect(0, kH * 2.f / 3.f, kW, kH, {1.f, 0.58f, 0.2f, 1});
        painter.FillRect(0, 0, kW, kH / 3.f, {0.07f, 0.53f, 0.03f, 1});
        painter.FillRing(kW * 0.5f, kH * 0.5f, kH * 0.1f, kH * 0.14f, {0.0f, 0.0f, 0.5f, 1});
        slot = painter.ToTexture();
    }
    return slot;
}

// 1.8 by 1.15 is close to the 64 by 40 shape of the painted flag, so the design is not visibly
// stretched.
constexpr float kFlagWidthUnits = 1.8f;
constexpr float kFlagHeightUnits = 1.15f;
constexpr float kBirdSpanUnits = 1.5f;
constexpr Color kBirdColour{0.16f, 0.13f, 0.13f, 1};

void AddFlap(GameObject& bird, float seconds) {
    auto* animation = bird.AddComponent<Animation>();
    AnimationClip flap;
    flap.lengthSeconds = seconds;
    flap.loop = true;
    // Wings up and down: the mesh's wing tips rise with its y scale.
    flap.sample = [](GameObject& o, float t) { o.transform().SetLocalScale({1, 2.2f * std::sin(kTwoPi * t), 1}); };
    animation->AddClip("Flap", std::move(flap));
    animation->playAutomatically = "Flap";
}

GameObject* MakeBird(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                     const std::shared_ptr<Material>& material, float flapSeconds) {
    GameObject* bird = GameObject::Create(name, parent);
    auto* renderer = bird->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->SetMaterial(material);
    AddFlap(*bird, flapSeconds);
    return bird;
}

}  // namespace

namespace ArtWorld {

Color SkyZenith(int theme) { return PaletteOf(theme).zenith; }

std::shared_ptr<Material> Sky(int theme) {
    auto sky = Material::Create(ShaderKind::Sky, theme == Theme::Pakistan ? "Sky_PAK" : "Sky_IND");
    sky->mainTexture = SkyTexture(theme);
    sky->mainTextureScale = kSkyTextureScale;
    sky->mainTextureOffset = kSkyTextureOffset;
    sky->SetFloat("_Rotation", 0.f);
    return sky;
}

std::shared_ptr<Material> CityMaterial(int theme) {
    // Unlit: the light is in the vertex colours, which costs nothing per pixel.
    auto material = Material::Create(ShaderKind::Unlit, theme == Theme::Pakistan ? "City_PAK" : "City_IND");
    material->mainTexture = FacadeTexture();
    return material;
}

Color GroundColour(int theme) { return PaletteOf(theme).ground; }

GameObject* BuildSkyDome(int theme, Transform* parent) {
    // The shape does not depend on the theme, so one mesh serves both. It ends one degree above
    // the point where the painted gradient has fully reached the zenith colour, so its upper rim
    // does not cut across the gradient.
    static const std::shared_ptr<Mesh> mesh =
        ArtMeshes::SkyDome(kDomeRadiusUnits, kDomeLowDegrees, kSkyEvenAboveDegrees + 1.f, kDomeRings, kDomeSegments,
                           kSkyTextureScale.x, SkyV);
    GameObject* dome = GameObject::Create("SkyDome", parent);
    auto* renderer = dome->AddComponent<MeshRenderer>();
    renderer->mesh = mesh;
    auto material = Material::Create(ShaderKind::Unlit, theme == Theme::Pakistan ? "SkyDome_PAK" : "SkyDome_IND");
    material->mainTexture = SkyTexture(theme);
    renderer->SetMaterial(material);
    dome->AddComponent<ArtSkyDome>();
    return dome;
}

// Builds a new mesh at each call. The style steps through the plaster colours by threes, so 0, 1,
// 2 and 3 take entries 1, 4, 0 and 3, while its low two bits choose the roof extras.
std::shared_ptr<Mesh> House(int theme, Vector3 roofCentre, Vector2 size, float groundHeight, int style) {
    const Palette& p = PaletteOf(theme);
    MeshBuilder b("House");
    const Color colour = p.plaster[size_t(style * 3 + 1) % p.plaster.size()];
    AddHouse(b, p, roofCentre, size, groundHeight, colour, true, style & 3);
    b.BakeSunlight(kSunDirection, kAmbientLight);
    return b.Build();
}

// Remembers one city per theme. The reference points into that cache, so a later call for the same
// theme with other arguments replaces what it shows; copy the city if it must outlast that.
const City& CityOf(int theme, const std::vector<Vector3>& keepClear, float clearRadius, float groundHeight,
                   Vector3 playerRoofCentre, Vector2 playerRoofSize) {
    struct Cached {
        std::vector<Vector3> keepClear;
        float clearRadius = 0, groundHeight = 0;
        Vector3 roofCentre{0, 0, 0};
        Vector2 roofSize{0, 0};
        City city;
        bool made = false;
    };
    static std::array<Cached, 2> cache;
    Cached& c = cache[size_t(ThemeIndex(theme))];
    // Floats are compared exactly, so even a tiny difference causes a full rebuild. Any new input
    // to BuildCity has to be added here and to Cached, or a stale city would be returned.
    const bool same = c.made && c.keepClear == keepClear && c.clearRadius == clearRadius &&
                      c.groundHeight == groundHeight && c.roofCentre == playerRoofCentre &&
                      c.roofSize == playerRoofSize;
    if (!same) {
        // The values are matched to Cached's fields by position, so the two lists must keep the
        // same order.
        c = {keepClear, clearRadius, groundHeight, playerRoofCentre, playerRoofSize,
             BuildCity(theme, keepClear, clearRadius, groundHeight, playerRoofCentre, playerRoofSize), true};
    }
    return c.city;
}

void BuildFlags(int theme, const std::vector<Vector3>& spots, Transform* parent) {
    if (spots.empty()) return;
    auto material = Material::Create(ShaderKind::Unlit, theme == Theme::Pakistan ? "Flag_PAK" : "Flag_IND");
    material->mainTexture = FlagTexture(theme);
    // The cloth bends as it is drawn, so every flag shares the one mesh.
    static const std::shared_ptr<Mesh> mesh = ArtMeshes::Flag(kFlagWidthUnits, kFlagHeightUnits, 8);
    for (size_t i = 0; i < spots.size(); ++i) {
        GameObject* flag = GameObject::Create("Flag", parent);
        flag->transform().SetPosition(spots[i]);
        // All fly the same way in the one wind, turned a little each.
        flag->transform().SetEulerAngles({0, -20.f + 8.f * float(i % 4), 0});
        auto* renderer = flag->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->SetMaterial(material);
        // lengthUnits is the cloth's own width, so the wave is measured over the whole flag. The
        // phase differs by index, which keeps neighbours from waving in step.
        renderer->wave = {.alongAxis = {1, 0, 0},
                          .swayAxis = {0, 0, 1},
                          .lengthUnits = kFlagWidthUnits,
                          .amplitudeUnits = 0.22f,
                          .wavesAlong = 1.2f,
                          .cyclesPerSecond = 1.6f,
                          .phase = float(i) * 1.7f};
    }
}

// Puts all the kites in a single mesh with one material, so they cost one object to draw and sway
// through one wave setting.
GameObject* BuildFarKites(Vector3 eye, Transform* parent) {
    constexpr int kCount = 48;
    constexpr float kHalfAngleDegrees = 65.f;
    constexpr float kNearUnits = 140.f, kFarUnits = 380.f;
    constexpr float kLowDegrees = 9.f, kHighDegrees = 42.f;
    constexpr float kSmallUnits = 3.5f, kLargeUnits = 6.f;
    constexpr float kRollDegrees = 25.f;
    // The mesh starts at its object, left of every kite, so the sway's wave runs across.
    constexpr float kLeftEdgeUnits = -700.f;
    // Kites reach at most 380 * sin 65, about 344 units, to the side of the eye, so this stays
    // left of them while eye.x is above roughly -350.
    const Vector3 origin{kLeftEdgeUnits, 0, 0};
    Hash hash{0x27d4eb2fu};
    MeshBuilder b("FarKites");
    for (int i = 0; i < kCount; ++i) {
        const float azimuth = hash.Range(-kHalfAngleDegrees, kHalfAngleDegrees) * kPi / 180.f;
        const float distance = hash.Range(kNearUnits, kFarUnits);
        const float elevation = hash.Range(kLowDegrees, kHighDegrees) * kPi / 180.f;
        const float size = hash.Range(kSmallUnits, kLargeUnits);
        const float roll = hash.Range(-kRollDegrees, kRollDegrees) * kPi / 180.f;
        // distance is measured along the ground and the height comes from the tangent. At 380
        // units and 42 degrees a kite is about 342 above the eye and 511 away in a straight line,
        // well within the 900 unit dome.
        const Vector3 at = eye + Vector3{distance * std::sin(azimuth), distance * std::tan(elevation),
                                         distance * std::cos(azimuth)};
        // Square on to the eye, rolled a little as kites lean in the wind.
        const Vector3 across{std::cos(azimuth), 0, -std::sin(azimuth)}, up{0, 1, 0};
        // Turns the two axes together about the horizontal line of sight, so they stay at right
        // angles. Kites stand upright whatever their elevation; they do not tilt down towards the
        // eye.
        const Vector3 right = across * std::cos(roll) + up * std::sin(roll);
        const Vector3 upright = up * std::cos(roll) - across * std::sin(roll);
        Vector2 uvScale, uvOffset;
        // The remainder runs through the atlas cells in order and begins again, so the index is
        // valid whatever the number of kites.
        ArtKites::KiteAtlasCell(i % (ArtKites::kAtlasCellsPerSide * ArtKites::kAtlasCellsPerSide), uvScale, uvOffset);
        // Vertices are stored relative to the object, which is later placed at origin: a kite at
        // world x = 100 is stored at 800. Leaving out either half would shift them all by 700
        // units.
        ArtMeshes::AddKite(b, at - origin, right * (size * 0.5f), upright * (size * 0.6f), uvScale, uvOffset);
    }
    GameObject* kites = GameObject::Create("Far_Kites", parent);
    kites->transform().SetPosition(origin);
    auto* renderer = kites->AddComponent<MeshRenderer>();
    renderer->mesh = b.Build();
    auto material = Material::Create(ShaderKind::Unlit, "Far_Kites");
    material->mainTexture = ArtKites::KiteAtlas();
    renderer->SetMaterial(material);
    // The length of 1400 spans x from -700 to 700, so with five waves along it kites 280 units
    // apart rise together. At 0.1 cycles a second one bob takes ten seconds.
    renderer->wave = {.alongAxis = {1, 0, 0},
                      .swayAxis = {0, 1, 0},
                      .lengthUnits = -2.f * kLeftEdgeUnits,
                      .amplitudeUnits = 3.f,
                      .wavesAlong = 5.f,
                      .cyclesPerSecond = 0.1f};
    return kites;
}

// Creates three flocks that cross the sky and two rings that circle. The birds share one mesh and
// one material and differ in place, flap time and, in flocks, speed.
void BuildBirds(Transform* parent) {
    static const std::shared_ptr<Mesh> mesh = ArtMeshes::Bird(kBirdSpanUnits);
    auto material = Material::Create(ShaderKind::Unlit, "Bird", kBirdColour);

    // Flocks crossing the sky; they turn back far out to either side.
    struct Flock {
        Vector3 lead;
        float headingDegrees;
        int count;
    };
    constexpr std::array<Flock, 3> kFlocks{{
        {{-60.f, 26.f, 110.f}, 90.f, 5},
        {{80.f, 38.f, 150.f}, -90.f, 4},
        {{10.f, 18.f, 80.f}, 90.f, 3},
    }};
    for (const Flock& f : kFlocks)
        for (int i = 0; i < f.count; ++i) {
            GameObject* bird = MakeBird("Bird", parent, mesh, material, 0.45f + 0.04f * float(i));
            // A loose V behind the leader.
            float back = float((i + 1) / 2) * 2.2f, side = (i % 2 ? 1.f : -1.f) * float((i + 1) / 2) * 1.8f;
            float heading = f.headingDegrees * kPi / 180.f;
            // Turns back and side into world axes, with forward as (sin, cos) in x and z. At a
            // heading of 90 degrees forward is +x, so a bird 2.2 back gets x lower by 2.2.
            Vector3 offset{-std::sin(heading) * back + std::cos(heading) * side, 0.3f * float(i % 3),
                           -std::cos(heading) * back - std::sin(heading) * side};
            bird->transform().SetPosition(f.lead + offset);
            bird->transform().SetEulerAngles({0, f.headingDegrees, 0});
            bird->AddComponent<BirdFly>()->speed = 4.f + 0.02f * float(i);
        }

    // Birds circling over the roofs, their ring bobbing slowly up and down.
    struct Circle {
        Vector3 centre;
        float radiusUnits, heightUnits, degreesPerSecond;
        int count;
    };
    constexpr std::array<Circle, 2> kCircles{{
        {{-45.f, 0, 95.f}, 12.f, 24.f, 22.f, 5},
        {{60.f, 0, 130.f}, 15.f, 32.f, -18.f, 4},
    }};
    for (const Circle& c : kCircles) {
        // The pivot stands at height 0 in the ring's centre and carries both the turning and the
        // bobbing; its birds just keep fixed local places and flap.
        GameObject* pivot = GameObject::Create("Birds_Circling", parent);
        pivot->transform().SetPosition(c.centre);
        pivot->AddComponent<Rotate_Y_Rotation>()->Speed = c.degreesPerSecond;
        auto* bob = pivot->AddComponent<MovingBird>();
        bob->amplitude = 3.f;
        bob->verticalSpeed = 0.4f;
        for (int i = 0; i < c.count; ++i) {
            float angle = kTwoPi * float(i) / float(c.count);
            GameObject* bird = MakeBird("Bird", &pivot->transform(), mesh, material, 0.5f + 0.05f * float(i));
            // Local coordinates, unlike the flocks, because the parent moves. Angle 0 is +z, and
            // every other bird flies 1.5 higher.
            bird->transform().SetLocalPosition(
                {c.radiusUnits * std::sin(angle), c.heightUnits + float(i % 2) * 1.5f, c.radiusUnits * std::cos(angle)});
            // Facing along the circle, the way the ring turns.
            float facing = angle * 180.f / kPi + (c.degreesPerSecond >= 0 ? 90.f : -90.f);
            bird->transform().SetLocalEulerAngles({0, facing, 0});
        }
    }
}

}  // namespace ArtWorld
