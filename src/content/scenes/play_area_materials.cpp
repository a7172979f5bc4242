/*
 * Builds a new list of materials on each call, numbered from 1 and kept in that order; the
 * player's kite and reel start out wearing the first entry. Kites and reels take the ArtKites
 * texture of the same number, while clothes take a plain colour from the table here.
 */
#include "content/scenes/play_area_materials.h"

#include <array>
#include <cstdio>

#include "common/play_modes.h"
#include "content/art/art_kites.h"
#include "platform/rendering.h"

namespace {

// The loops below ask ArtKites for designs 1 up to these counts, so a count changed on one side
// only stops the build.
static_assert(PlayAreaMaterials::kKitesPerFamily == ArtKites::kDesignsPerFamily);
static_assert(PlayAreaMaterials::kReelCount == ArtKites::kReelCount);

// Festival shirts: saffron, white, sky blue, maroon and leaf green.
constexpr std::array<Color, PlayAreaMaterials::kFlierClothCount> kClothColours{{
    {0.98f, 0.55f, 0.12f, 1},
    {0.94f, 0.92f, 0.86f, 1},
    {0.38f, 0.62f, 0.9f, 1},
    {0.62f, 0.1f, 0.18f, 1},
    {0.3f, 0.62f, 0.25f, 1},
}};

std::string Name(const char* prefix, int number) {
    char name[32];
    // Pads to two digits, so "Reel" and 3 give "Reel_03"; a name over 31 characters would be cut
    // short.
    std::snprintf(name, sizeof name, "%s_%02d", prefix, number);
    return name;
}

}  // namespace

namespace PlayAreaMaterials {

MaterialList Kites(int family) {
    // Prefix and texture both follow f, so an unknown family still gets names that match its
    // pictures.
    const int f = family == Theme::Pakistan ? Theme::Pakistan : Theme::India;
    const char* prefix = f == Theme::Pakistan ? "Kite_M2" : "Kite_M1";
    MaterialList list;
    // Chosen: unlit, as sunlit paper seen against the sky keeps its colours whichever
    // way the kite turns.
    for (int n = 1; n <= kKitesPerFamily; ++n) {
        auto material = Material::Create(ShaderKind::Unlit, Name(prefix, n));
        material->mainTexture = ArtKites::KiteTexture(f, n);
        list.push_back(std::move(material));
    }
    return list;
}

MaterialList Reels() {
    MaterialList list;
    for (int n = 1; n <= kReelCount; ++n) {
        auto material = Material::Create(ShaderKind::Lit, Name("Reel", n));
        material->mainTexture = ArtKites::ReelTexture(n);
        list.push_back(std::move(material));
    }
    return list;
}

MaterialList FlierClothes() {
    MaterialList list;
    // Names count from 1 but the table from 0: Cloth_01 takes kClothColours[0].
    for (int n = 1; n <= kFlierClothCount; ++n)
        list.push_back(Material::Create(ShaderKind::Lit, Name("Cloth", n), kClothColours[size_t(n - 1)]));
    return list;
}

}  // namespace PlayAreaMaterials
