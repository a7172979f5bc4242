/*
 * Supplies sprites for the home scene either by handing on a shared picture from ArtIcons or by
 * painting one of its own with ArtPainter. A painted sprite is made on the first call to its
 * function, turned from pixels into a clamped texture by Make, and kept in a function-level static
 * through Once, so later calls return the same object. The skies take another path: they are
 * textures, not sprites, and go through ArtCache under a name of their own. Heights count upward
 * in these pictures, with y = 0 at the bottom.
 */
#include "content/art/home_art.h"

#include <cmath>

#include "common/play_modes.h"
#include "content/art/art_cache.h"
#include "content/art/art_icons.h"
#include "content/art/art_painter.h"

namespace HomeArt {

namespace {

constexpr int kIconPixels = 64;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.f, 0.78f, 0.18f, 1};
constexpr Color kGoldDark{0.78f, 0.50f, 0.06f, 1};
constexpr Color kOnGreen{0.24f, 0.74f, 0.36f, 1};
constexpr Color kSaffron{1.f, 0.60f, 0.20f, 1};
constexpr Color kPakistanGreen{0.0f, 0.40f, 0.17f, 1};

SpriteRef Make(const std::string& name, const ArtPainter& painter) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->widthPixels = painter.width();
    sprite->heightPixels = painter.height();
    sprite->texture = painter.ToTexture();
    // Without the clamp, filtering at the sprite's border could blend in pixels from the opposite
    // side.
    sprite->texture->wrapMode = TextureWrap::Clamp;
    return sprite;
}

// Made once and shared, like the interface faces.
template <class F>
SpriteRef Once(SpriteRef& slot, F paint) {
    // An empty slot is the sign that nothing has been painted yet, so each picture needs a slot of
    // its own; two functions sharing one would both return whichever was painted first.
    if (!slot) slot = paint();
    return slot;
}

}  // namespace

SpriteRef Coin() {
    return ArtIcons::Coin();
}

SpriteRef Lock() {
    return ArtIcons::Lock();
}

SpriteRef TickOff() {
    static SpriteRef s;
    return Once(s, [] {
        ArtPainter p("Tick_Off", kIconPixels, kIconPixels);
        p.FillRoundedRect(6, 6, 58, 58, 10, kWhite);
        p.FillRoundedRect(11, 11, 53, 53, 7, {0.85f, 0.85f, 0.88f, 1});
        return Make("Tick_Off", p);
    });
}

SpriteRef TickOn() {
    static SpriteRef s;
    return Once(s, [] {
        // The same two boxes as in TickOff, with a 5-pixel white rim (6 to 11), so the box does
        // not shift when one sprite replaces the other.
        ArtPainter p("Tick_On", kIconPixels, kIconPixels);
        p.FillRoundedRect(6, 6, 58, 58, 10, kWhite);
        p.FillRoundedRect(11, 11, 53, 53, 7, kOnGreen);
        // The two strokes share the point (28, 21), the lowest of the tick; move it in both calls
        // or the tick breaks apart.
        p.Line({18, 33}, {28, 21}, 6, kWhite);
        p.Line({28, 21}, {47, 44}, 6, kWhite);
        return Make("Tick_On", p);
    });
}

SpriteRef FlagIndia() {
    return ArtIcons::FlagIndia();
}

SpriteRef FlagPakistan() {
    return ArtIcons::FlagPakistan();
}

std::vector<SpriteRef> Avatars() {
    return ArtIcons::AllAvatars();
}

SpriteRef SoundOn() {
    return ArtIcons::SoundOn();
}

SpriteRef SoundOff() {
    return ArtIcons::SoundOff();
}

SpriteRef MusicOn() {
    return ArtIcons::MusicOn();
}

SpriteRef MusicOff() {
    return ArtIcons::MusicOff();
}

SpriteRef VibrateOn() {
    return ArtIcons::VibrationOn();
}

SpriteRef VibrateOff() {
    return ArtIcons::VibrationOff();
}

SpriteRef PageTab(int mode) {
    static SpriteRef india, pakistan;
    // A mode other than Theme::Pakistan falls to the India tab. Slot, name and colours all hang on
    // this same test; if one of them differed, the wrong tab would be kept for good.
    SpriteRef& slot = mode == Theme::Pakistan ? pakistan : india;
    return Once(slot, [mode] {
        const std::string name = mode == Theme::Pakistan ? "PageTab_PAK" : "PageTab_IND";
        ArtPainter p(name, 128, 48);
        p.FillRoundedRect(1, 1, 127, 47, 12, ArtColour::Shade(mode == Theme::Pakistan ? kPakistanGreen : kSaffron, 0.7f));
        p.FillRoundedRect(4, 4, 124, 44, 10, mode == Theme::Pakistan ? kPakistanGreen : kSaffron);
        return Make(name, p);
    });
}

SpriteRef PageTabSelected() {
    static SpriteRef s;
    return Once(s, [] {
        ArtPainter p("PageTab_Selected", 128, 48);
        p.FillRoundedRect(1, 1, 127, 47, 12, kGoldDark);
        p.FillRoundedRect(4, 4, 124, 44, 10, kGold);
        return Make("PageTab_Selected", p);
    });
}

SpriteRef Glow() {
    static SpriteRef s;
    return Once(s, [] {
        ArtPainter p("Glow", 96, 96);
        p.FillWith([](float x, float y) {
            // Distance from the centre, where 1 is the middle of a side. The ring is strongest at
            // 0.86, about 41 pixels out; the factor 1.2 with the cap at 1 makes its crest a few
            // pixels wide. At d = 1 the alpha is still about 0.17, and at the centre it is
            // practically 0, so the avatar shows through.
            float d = std::hypot(x - 48.f, y - 48.f) / 48.f;
            float ring = std::exp(-std::pow((d - 0.86f) / 0.1f, 2.f));
            return Color{1.f, 0.86f, 0.3f, std::min(1.f, ring * 1.2f)};
        });
        return Make("Glow", p);
    });
}

SpriteRef Frame() {
    static SpriteRef s;
    return Once(s, [] {
        ArtPainter p("Frame", 128, 128);
        p.FillWith([](float x, float y) {
            // Distance outside a rounded square of half-size 50 and corner 22, as a soft band.
            float qx = std::max(std::fabs(x - 64.f) - 28.f, 0.f), qy = std::max(std::fabs(y - 64.f) - 28.f, 0.f);
            // On a straight side, 50 pixels from the centre, qx is 50 - 28 = 22 and d is 0. The
            // band peaks at d = 6, so 56 pixels out, and has faded to about 0.1 at the picture's
            // edge. In the middle d is -22, which leaves the inside clear.
            float d = std::hypot(qx, qy) - 22.f;
            float band = std::exp(-std::pow((d - 6.f) / 5.f, 2.f));
            return Color{1.f, 0.86f, 0.3f, std::min(1.f, band * 1.3f)};
        });
        return Make("Frame", p);
    });
}

SpriteRef WheelFace() {
    return ArtIcons::WheelFace(ArtIcons::kWheelSectors);
}

SpriteRef WheelPointer() {
    return ArtIcons::WheelPointer();
}

std::vector<std::shared_ptr<Texture>> Skies() {
    struct Palette {
        Color top, mid, horizon, below;
        float sunU;
    };
    const Palette palettes[2] = {
        {{0.16f, 0.28f, 0.62f, 1}, {0.42f, 0.60f, 0.88f, 1}, {1.f, 0.78f, 0.55f, 1}, {0.55f, 0.42f, 0.42f, 1}, 0.5f},
        {{0.20f, 0.16f, 0.45f, 1}, {0.78f, 0.45f, 0.58f, 1}, {1.f, 0.66f, 0.36f, 1}, {0.45f, 0.30f, 0.36f, 1}, 0.46f},
    };
    std::vector<std::shared_ptr<Texture>> skies;
    for (int i = 0; i < 2; ++i) {
        const Palette& c = palettes[i];
        // The painting lambda holds c and i by reference, so it may run only within this pass of
        // the loop.
        skies.push_back(ArtCache::Painted("HomeSky_" + std::to_string(i + 1), 512, 256, [&](ArtPainter& p) {
            p.FillWith([&](float, float y) {
                float v = y / 256.f;
                // The cube keeps the lower colour for most of the way and turns to the horizon
                // late: at y = 64 the mix is 0.5 cubed, 0.125.
                if (v < 0.5f) return ArtColour::Mix(c.below, c.horizon, std::pow(v / 0.5f, 3.f));
                float up = (v - 0.5f) / 0.5f;
                // The pieces meet without a step: horizon colour at y = 128, mid colour at y =
                // 160, and the top colour from y = 224 upward.
                if (up < 0.25f) return ArtColour::Mix(c.horizon, c.mid, up / 0.25f);
                return ArtColour::Mix(c.mid, c.top, std::min(1.f, (up - 0.25f) / 0.5f));
            });
            // A low sun with a halo, and soft clouds round the whole sky.
            float sunX = c.sunU * 512.f;
            p.FillWith([&](float x, float y) {
                // Stretching the height by 1.6 flattens the halo: it falls to about 0.37 at 28
                // pixels sideways but already at 17.5 pixels up or down.
                float d = std::hypot(x - sunX, (y - 150.f) * 1.6f);
                float halo = std::exp(-d / 28.f);
                return Color{1.f, 0.93f, 0.7f, std::min(1.f, halo)};
            });
            p.FillCircle(sunX, 150, 9, {1.f, 0.97f, 0.85f, 1});
            for (int k = 0; k < 14; ++k) {
                // Fixed arithmetic in place of random numbers gives the same clouds on each run.
                // For i = 0, k = 1 the cloud sits at x = 37, y = 179; the terms in i give the
                // second sky another arrangement. Heights stay within 150 to 209, above the
                // horizon at 128.
                float x = std::fmod(37.f * float(k) + 91.f * float(i), 512.f);
                float y = 150.f + float((k * 29 + i * 13) % 60);
                Color cloud{1, 1, 1, 0.35f};
                p.FillEllipse(x, y, 30, 6, cloud);
                p.FillEllipse(x + 14, y + 4, 18, 6, cloud);
                p.FillEllipse(x - 16, y + 2, 14, 4, cloud);
            }
        }));
    }
    return skies;
}

}  // namespace HomeArt
