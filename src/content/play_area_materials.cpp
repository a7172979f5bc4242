/*
 * Makes the numbered material lists for kites, reels and fliers' clothes. Each public function
 * picks a name prefix, count and colour range; NamedColours then creates one material per number,
 * with hues spread evenly by HueColour.
 */
#include "content/play_area_materials.h"

#include <cmath>
#include <cstdio>

#include "platform/rendering.h"

namespace {

constexpr int kModePakistan = 2;

// Evenly spread hues, so neighbouring numbers are told apart at a glance.
Color HueColour(int index, int count, float hueShift, float saturation, float value) {
    // The fmod wraps the shifted hue below 1, so hue runs from 0 up to but not including 6. Index
    // 1 of 4 with shift 0.5 gives 0.75, so 4.5; at full saturation and value that is case 4 with
    // red 0.5 and blue 1.
    float hue = std::fmod(float(index) / float(count) + hueShift, 1.f) * 6.f;
    float c = value * saturation;
    float x = c * (1.f - std::fabs(std::fmod(hue, 2.f) - 1.f));
    float m = value - c;
    float r = 0, g = 0, b = 0;
    switch (int(hue)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, 1.f};
}

MaterialList NamedColours(const char* prefix, int count, ShaderKind shader, float hueShift,
                          float saturation, float value) {
    MaterialList list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Numbers start at 01, so list index 0 holds "Reel_01". Names over 31 characters would be
        // cut.
        char name[32];
        std::snprintf(name, sizeof name, "%s_%02d", prefix, i + 1);
        list.push_back(Material::Create(shader, name, HueColour(i, count, hueShift, saturation, value)));
    }
    return list;
}

}  // namespace

namespace PlayAreaMaterials {

MaterialList Kites(int family) {
    // Any family other than 2 gets the first list.
    if (family == kModePakistan)
        return NamedColours("Kite_M2", kKitesPerFamily, ShaderKind::Lit, 0.03f, 0.55f, 0.95f);
    return NamedColours("Kite_M1", kKitesPerFamily, ShaderKind::Lit, 0.f, 0.85f, 0.95f);
}

MaterialList Reels() {
    return NamedColours("Reel", kReelCount, ShaderKind::Lit, 0.5f, 0.6f, 0.8f);
}

MaterialList FlierClothes() {
    return NamedColours("Cloth", kFlierClothCount, ShaderKind::Lit, 0.1f, 0.7f, 0.75f);
}

}  // namespace PlayAreaMaterials
