/*
 * Checks generated pictures and the interface built from them by reading pixels and rectangles
 * back instead of comparing with stored images. Small helpers sample, compare and count pixels,
 * and the icon, flag, avatar and wheel tests turn those counts into thresholds such as a minimum
 * solid area or a colour at a point. Further tests check the nine-part split of a stretched sprite
 * as plain arithmetic, then the styled faces and a slider that must follow its value. The last
 * group enters the play scene, gathers the visible controls from its canvas and checks their
 * placement, captions and the rating prompt. The scene tests depend on object names, so renaming
 * an object there breaks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/art/art_icons.h"
#include "content/scenes/play_area_fixture.h"
#include "content/ui/ui_style.h"
#include "engine_fixture.h"
#include "menus/fortune_wheel_manager.h"
#include "platform/joystick.h"
#include "platform/screen.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphic.h"
#include "platform/ui_press_release.h"
#include "platform/ui_rect.h"

namespace {

// The pixel at (u, v) of the texture, 0..1 each way from the bottom left.
Color At(const Texture& t, float u, float v) {
    // At u = 1 the product equals the width, one past the last column, so the clamp brings it
    // back. On a 240 pixel wide flag u = 0.23 gives 55.2 and reads column 55.
    int x = std::clamp(int(u * float(t.width())), 0, t.width() - 1);
    int y = std::clamp(int(v * float(t.height())), 0, t.height() - 1);
    return t.GetPixel(x, y);
}

// Each channel is compared on its own, alpha included, so a see-through white is not near a solid
// one. The default tolerance of 0.05 is about 12 steps of 255.
bool Near(Color a, Color b, float tolerance = 0.05f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

// The predicate sees each pixel once, row by row. The count is a plain number of pixels, so
// thresholds built on it depend on the texture's size.
template <typename Pred>
int CountPixels(const Texture& t, Pred pred) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) n += pred(t.GetPixel(x, y)) ? 1 : 0;
    return n;
}

// The share of pixels (0..1) that differ clearly between two textures of one size.
float DifferentShare(const Texture& a, const Texture& b) {
    // Both loops run over the size of the first texture and read the second at the same
    // coordinates, so the second must be at least as large. The first must not be empty, since its
    // area is the divisor.
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differ += Near(a.GetPixel(x, y), b.GetPixel(x, y), 0.1f) ? 0 : 1;
    return float(differ) / float(a.width() * a.height());
}

// Spread between the strongest and weakest channel relative to the strongest: (1, 0.5, 0.5) gives
// 0.5 and any grey gives 0. Black returns 0 instead of dividing by zero. Alpha plays no part, so
// callers filter on it themselves.
float Saturation(Color c) {
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0.f;
}

struct IconCase {
    const char* name;
    // A function pointer rather than a sprite, so listing an icon in the table does not call its
    // maker; that happens inside the test.
    SpriteRef (*make)();
    int width, height;
    // Chooses the background check: true asks for a tenth of the picture to be clear, false asks
    // for every pixel to be opaque.
    bool clearSomewhere;  // has a see-through background
};

// A new icon is covered once it has a row here. The two flags are the rows without a clear
// background.
const IconCase kIcons[] = {
    {"SoundOn", ArtIcons::SoundOn, 128, 128, true},
    {"SoundOff", ArtIcons::SoundOff, 128, 128, true},
    {"MusicOn", ArtIcons::MusicOn, 128, 128, true},
    {"MusicOff", ArtIcons::MusicOff, 128, 128, true},
    {"VibrationOn", ArtIcons::VibrationOn, 128, 128, true},
    {"VibrationOff", ArtIcons::VibrationOff, 128, 128, true},
    {"Pause", ArtIcons::Pause, 128, 128, true},
    {"Play", ArtIcons::Play, 128, 128, true},
    {"Home", ArtIcons::Home, 128, 128, true},
    {"Restart", ArtIcons::Restart, 128, 128, true},
    {"Settings", ArtIcons::Settings, 128, 128, true},
    {"Share", ArtIcons::Share, 128, 128, true},
    {"Camera", ArtIcons::Camera, 128, 128, true},
    {"Close", ArtIcons::Close, 128, 128, true},
    {"Back", ArtIcons::Back, 128, 128, true},
    {"Tick", ArtIcons::Tick, 128, 128, true},
    {"Plus", ArtIcons::Plus, 128, 128, true},
    {"Info", ArtIcons::Info, 128, 128, true},
    {"Lock", ArtIcons::Lock, 128, 128, true},
    {"Cart", ArtIcons::Cart, 128, 128, true},
    {"Gift", ArtIcons::Gift, 128, 128, true},
    {"Online", ArtIcons::Online, 128, 128, true},
    {"Friends", ArtIcons::Friends, 128, 128, true},
    {"Controls", ArtIcons::Controls, 128, 128, true},
    {"Clock", ArtIcons::Clock, 128, 128, true},
    {"Coin", ArtIcons::Coin, 128, 128, true},
    {"CoinStack", ArtIcons::CoinStack, 128, 128, true},
    {"Spin", ArtIcons::Spin, 128, 128, true},
    {"Trophy", ArtIcons::Trophy, 128, 128, true},
    {"Leaderboard", ArtIcons::Leaderboard, 128, 128, true},
    {"Achievements", ArtIcons::Achievements, 128, 128, true},
    {"Video", ArtIcons::Video, 128, 128, true},
    {"Star", ArtIcons::Star, 128, 128, true},
    {"StarEmpty", ArtIcons::StarEmpty, 128, 128, true},
    {"MedalGold", ArtIcons::MedalGold, 128, 128, true},
    {"MedalSilver", ArtIcons::MedalSilver, 128, 128, true},
    {"MedalBronze", ArtIcons::MedalBronze, 128, 128, true},
    {"KiteLifeOn", ArtIcons::KiteLifeOn, 128, 128, true},
    {"KiteLifeOff", ArtIcons::KiteLifeOff, 128, 128, true},
    {"ArrowUp", ArtIcons::ArrowUp, 128, 128, true},
    {"ArrowDown", ArtIcons::ArrowDown, 128, 128, true},
    {"ArrowLeft", ArtIcons::ArrowLeft, 128, 128, true},
    {"ArrowRight", ArtIcons::ArrowRight, 128, 128, true},
    {"LetOut", ArtIcons::LetOut, 128, 128, true},
    {"PullIn", ArtIcons::PullIn, 128, 128, true},
    {"SpinLeft", ArtIcons::SpinLeft, 128, 128, true},
    {"SpinRight", ArtIcons::SpinRight, 128, 128, true},
    {"Steady", ArtIcons::Steady, 128, 128, true},
    {"JoystickRing", ArtIcons::JoystickRing, 256, 256, true},
    {"JoystickKnob", ArtIcons::JoystickKnob, 128, 128, true},
    {"FlagIndia", ArtIcons::FlagIndia, 240, 160, false},
    {"FlagPakistan", ArtIcons::FlagPakistan, 240, 160, false},
    {"WheelPointer", ArtIcons::WheelPointer, 128, 128, true},
};

TEST(IconsTest, EveryIconIsAPictureOfItsSizeWithShapeAndIsMadeOnce) {
    // Holds texture addresses across the whole loop, which is what lets one icon be compared with
    // those before it.
    std::set<const Texture*> textures;
    for (const IconCase& c : kIcons) {
        SCOPED_TRACE(c.name);
        SpriteRef sprite = c.make();
        // A failed ASSERT leaves the whole test, so the icons after it go unchecked; it has to,
        // because the next lines dereference both pointers.
        ASSERT_TRUE(sprite && sprite->texture);
        EXPECT_EQ(sprite, c.make()) << "the second call gives the same picture";
        const Texture& t = *sprite->texture;
        EXPECT_EQ(t.width(), c.width);
        EXPECT_EQ(t.height(), c.height);
        EXPECT_EQ(sprite->widthPixels, c.width);
        EXPECT_EQ(sprite->heightPixels, c.height);
        int opaque = CountPixels(t, [](Color p) { return p.a > 0.95f; });
        int clear = CountPixels(t, [](Color p) { return p.a < 0.05f; });
        // For a 128 x 128 icon, 16384 pixels in all, this asks for more than 327 solid pixels, and
        // the background check below for more than 1638 clear ones.
        EXPECT_GT(opaque, t.width() * t.height() / 50) << "something solid is drawn";
        if (c.clearSomewhere)
            EXPECT_GT(clear, t.width() * t.height() / 10) << "the background stays see-through";
        else
            EXPECT_EQ(opaque, t.width() * t.height()) << "a flag is solid everywhere";
        // The insert reports false when the address is already in the set, which happens when two
        // makers hand out the same texture.
        EXPECT_TRUE(textures.insert(&t).second) << "each icon has its own picture";
    }
}

TEST(IconsTest, SwitchedOffLooksDifferFromOnAndCarryTheRedBar) {
    struct Pair {
        const char* name;
        SpriteRef (*on)();
        SpriteRef (*off)();
    };
    const Pair pairs[] = {{"sound", ArtIcons::SoundOn, ArtIcons::SoundOff},
                          {"music", ArtIcons::MusicOn, ArtIcons::MusicOff},
                          {"vibration", ArtIcons::VibrationOn, ArtIcons::VibrationOff}};
    // Near-solid pixels with strong red and little green or blue. The alpha limit leaves out the
    // soft edges of the bar, so the count below is of its solid part.
    auto red = [](Color p) { return p.a > 0.9f && p.r > 0.8f && p.g < 0.3f && p.b < 0.3f; };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        // The sprite handle is a temporary here, so both references rely on the texture outliving
        // it.
        const Texture& on = *pair.on()->texture;
        const Texture& off = *pair.off()->texture;
        // Five percent of 16384 pixels, about 820, must change between the two states, so the
        // difference is visible and not a few edge pixels.
        EXPECT_GT(DifferentShare(on, off), 0.05f);
        // The on picture may not hold a single pixel of this red; otherwise the count for the off
        // picture would not prove that the bar is there.
        EXPECT_EQ(CountPixels(on, red), 0);
        EXPECT_GT(CountPixels(off, red), 300);
    }
}

TEST(IconsTest, ALostKiteIsGreyAndAHeldOneColoured) {
    const Texture& held = *ArtIcons::KiteLifeOn()->texture;
    const Texture& lost = *ArtIcons::KiteLifeOff()->texture;
    // The two checks use different limits on purpose. The held kite needs many strongly coloured,
    // mostly solid pixels, while the lost one may not have even a weakly coloured pixel once its
    // alpha passes 0.2. Fainter pixels are ignored because their colour hardly shows.
    EXPECT_GT(CountPixels(held, [](Color p) { return p.a > 0.5f && Saturation(p) > 0.5f; }), 1000);
    EXPECT_EQ(CountPixels(lost, [](Color p) { return p.a > 0.2f && Saturation(p) > 0.2f; }), 0);
}

TEST(IconsTest, TheIndianFlagHasItsBandsAndAWheelOfTwentyFourSpokes) {
    const Texture& flag = *ArtIcons::FlagIndia()->texture;
    const Color saffron = Color::FromBytes(0xFF, 0x99, 0x33),
                green = Color::FromBytes(0x13, 0x88, 0x08);
    const Color navy = Color::FromBytes(0x00, 0x00, 0x80), white{1, 1, 1, 1};
    struct Sample {
        float u, v;
        Color colour;
    };
    // Heights count from the bottom, so 0.9 and 0.75 fall in the upper third and 0.1 and 0.25 in
    // the lower. The white samples sit near the sides to miss the wheel, and the navy one is the
    // wheel's centre.
    const Sample samples[] = {{0.1f, 0.9f, saffron}, {0.9f, 0.75f, saffron}, {0.1f, 0.5f, white},
                              {0.9f, 0.5f, white},   {0.1f, 0.1f, green},    {0.9f, 0.25f, green},
                              {0.5f, 0.5f, navy}};
    for (const Sample& s : samples) {
        Color got = At(flag, s.u, s.v);
        EXPECT_TRUE(Near(got, s.colour))
            << s.u << "," << s.v << ": " << got.r << " " << got.g << " " << got.b;
    }
    // Round a circle inside the wheel's rim, the spokes show as separate navy runs.
    const float cx = flag.width() / 2.f, cy = flag.height() / 2.f,
                r = flag.height() / 3.f * 0.47f * 0.62f;
    // Half a degree per step. With 24 spokes 15 degrees apart there are 30 samples from one spoke
    // to the next, and the circle of about 15.5 pixels radius is sampled several times per pixel,
    // so no spoke is stepped over.
    constexpr int kSteps = 720;
    int runs = 0;
    bool previous = false;
    // White has equal blue and red, while navy has about 0.5 more blue. A limit of 0.2 therefore
    // accepts an edge pixel once navy covers about 40 percent of it.
    auto onSpoke = [&](int i) {
        float a = 2 * 3.14159265f * float(i) / kSteps;
        Color p = flag.GetPixel(int(cx + r * std::cos(a)), int(cy + r * std::sin(a)));
        return p.b > p.r + 0.2f;
    };
    // Starts from the sample just before angle 0, so a spoke lying across angle 0 is counted once
    // and not once at each end of the loop.
    previous = onSpoke(kSteps - 1);
    for (int i = 0; i < kSteps; ++i) {
        bool now = onSpoke(i);
        // Counts only the step from white into navy, so a spoke several samples wide still adds
        // one.
        if (now && !previous) ++runs;
        previous = now;
    }
    EXPECT_EQ(runs, 24);
}

TEST(IconsTest, ThePakistaniFlagHasItsHoistBandAndAWhiteCrescentAndStarOnGreen) {
    const Texture& flag = *ArtIcons::FlagPakistan()->texture;
    const Color green = Color::FromBytes(0x01, 0x41, 0x1C), white{1, 1, 1, 1};
    // The white band is the hoist's quarter.
    for (float v : {0.05f, 0.5f, 0.95f}) {
        // The band ends at column 60 of 240. The samples at 0.23 and 0.27 read columns 55 and 64,
        // close on either side of that edge, and three heights show that it runs the full height.
        EXPECT_TRUE(Near(At(flag, 0.1f, v), white));
        EXPECT_TRUE(Near(At(flag, 0.23f, v), white));
        EXPECT_TRUE(Near(At(flag, 0.27f, v), green));
        EXPECT_TRUE(Near(At(flag, 0.97f, v), green));
    }
    // The field's centre lies inside the crescent's hollow; its thick part is toward the lower
    // left of the field and the star toward the upper right.
    const float h = float(flag.height()), w = float(flag.width());
    // The green field spans columns 60 to 240, so on the 240 x 160 flag its centre is (150, 80).
    const Vector2 centre{(w / 4 + w) / 2, h / 2};
    // Unit vector along the field's diagonal, from (180, 160) to about (0.75, 0.66). The offsets
    // below are multiples of the flag's height along it: 0.2 back from the centre is 32 pixels and
    // lands near (126, 59).
    const Vector2 diagonal = glm::normalize(Vector2{w * 0.75f, h});
    auto colourAt = [&](Vector2 p) { return flag.GetPixel(int(p.x), int(p.y)); };
    EXPECT_TRUE(Near(colourAt(centre), green));
    EXPECT_TRUE(Near(colourAt(centre - diagonal * (h * 0.2f)), white))
        << "the crescent's thick part";
    EXPECT_TRUE(Near(colourAt(centre + diagonal * (h * 0.26f)), white)) << "the star";
    EXPECT_TRUE(Near(colourAt(centre + diagonal * (h * 0.42f)), green)) << "beyond the star";
    // Counts white from two columns past the band, so its blended edge does not add to the total.
    // The field's green has a green channel of about 0.25, far below the 0.9 limit.
    int whiteOnGreen = 0;
    for (int y = 0; y < flag.height(); ++y)
        for (int x = flag.width() / 4 + 2; x < flag.width(); ++x)
            whiteOnGreen += flag.GetPixel(x, y).g > 0.9f;
    EXPECT_GT(whiteOnGreen, 1000);
    EXPECT_EQ(ArtIcons::Flag(1), ArtIcons::FlagIndia());
    EXPECT_EQ(ArtIcons::Flag(2), ArtIcons::FlagPakistan());
}

TEST(IconsTest, AvatarsAndEmojiAreAllDifferentAndOutOfRangeNumbersFallBack) {
    // One row per numbered family. Avatars count from 1 and emoji from 0, so the nearest numbers
    // out of range are 0 and the count plus one for avatars, but -1 and the count itself for
    // emoji.
    struct Set {
        const char* name;
        std::vector<SpriteRef> all;
        int count;
        SpriteRef first, low, high;
    };
    const Set sets[] = {
        {"avatars", ArtIcons::AllAvatars(), ArtIcons::kAvatarCount, ArtIcons::Avatar(1),
         ArtIcons::Avatar(0), ArtIcons::Avatar(ArtIcons::kAvatarCount + 1)},
        {"emoji", ArtIcons::AllEmoji(), ArtIcons::kEmojiCount, ArtIcons::Emoji(0),
         ArtIcons::Emoji(-1), ArtIcons::Emoji(ArtIcons::kEmojiCount)},
    };
    for (const Set& s : sets) {
        SCOPED_TRACE(s.name);
        // Checked before the members are used, so a wrong list length stops the test here.
        ASSERT_EQ(int(s.all.size()), s.count);
        EXPECT_EQ(s.all.front(), s.first);
        EXPECT_EQ(s.low, s.first);
        EXPECT_EQ(s.high, s.first);
        for (size_t i = 0; i < s.all.size(); ++i) {
            const Texture& a = *s.all[i]->texture;
            EXPECT_EQ(a.width(), ArtIcons::kIconPixels);
            EXPECT_GT(CountPixels(a, [](Color p) { return p.a > 0.95f; }),
                      a.width() * a.height() / 3);
            // Starting at i + 1 compares each pair once and skips comparing a picture with itself.
            // One pair that looks alike is enough to fail.
            for (size_t j = i + 1; j < s.all.size(); ++j)
                EXPECT_GT(DifferentShare(a, *s.all[j]->texture), 0.03f) << i << " and " << j;
        }
    }
    EXPECT_EQ(ArtIcons::Avatar(3), ArtIcons::AllAvatars()[2]) << "avatar n sits at index n-1";
}

class WheelFaceTest : public EngineTest {};

TEST_F(WheelFaceTest, EachWheelAngleStopsOnTheSectorThatShowsItsPrize) {
    // The wheel's table: the sector angle a turn ends on, and the prize it pays.
    struct Row {
        float angle;
        ArtIcons::WheelPrize prize;
    };
    const Row rows[] = {{73, ArtIcons::WheelPrize::Coins500},
                        {148, ArtIcons::WheelPrize::Coins100},
                        {215, ArtIcons::WheelPrize::Reel},
                        {288, ArtIcons::WheelPrize::Coins200},
                        {360, ArtIcons::WheelPrize::Kite}};
    const FortuneWheelManager& manager =
        *GameObject::Create("Wheel")->AddComponent<FortuneWheelManager>();
    // The loop indexes the manager's table by row, so the lengths must agree first. No frame is
    // advanced after the component is added, so the table has to be filled by then.
    ASSERT_EQ(manager._sectorsAngles.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].angle);
        ASSERT_EQ(manager._sectorsAngles[i], rows[i].angle) << "the table this face is drawn for";
        // Turned clockwise by the angle, the pointer at the top reads the sector whose
        // middle is nearest that angle counter-clockwise from the top.
        int nearest = 0;
        float best = 1e9f;
        for (int k = 0; k < ArtIcons::kWheelSectors; ++k) {
            // The remainder wraps the difference into -180 to 180, so an angle of 360 and a centre
            // at 0 are 0 apart and not 360. The 5 here and the 360 / 10 below both describe a
            // five-sector wheel and must change together with kWheelSectors.
            float gap = std::fabs(
                std::remainder(rows[i].angle - ArtIcons::WheelSectorCentreDegrees(k, 5), 360.f));
            if (gap < best) best = gap, nearest = k;
        }
        // A sector is 72 degrees wide, so its side edges are 36 degrees from its middle. An angle
        // further away than that would belong to a neighbour.
        EXPECT_LT(best, 360.f / 10) << "within the sector";
        EXPECT_EQ(ArtIcons::WheelPrizeAt(nearest), rows[i].prize);
    }
}

TEST(IconsTest, NeighbouringWheelSectorsDifferInColourAndTheCornersAreClear) {
    // Two counts show that the face follows its argument. The odd one matters most: two
    // alternating colours would meet at the seam between the last sector and the first.
    for (int sectors : {5, 8}) {
        SCOPED_TRACE(sectors);
        const Texture& face = *ArtIcons::WheelFace(sectors)->texture;
        EXPECT_EQ(face.width(), ArtIcons::kWheelPixels);
        EXPECT_EQ(ArtIcons::WheelFace(sectors), ArtIcons::WheelFace(sectors));
        std::vector<Color> middles;
        for (int k = 0; k < sectors; ++k) {
            // Between the hub and the prize pictures, near a sector's side edge.
            float a = (90.f + ArtIcons::WheelSectorCentreDegrees(k, sectors) +
                       360.f / float(sectors) * 0.3f) *
                      3.14159265f / 180.f;
            float r = face.width() * 0.30f;
            middles.push_back(face.GetPixel(int(face.width() / 2 + r * std::cos(a)),
                                            int(face.height() / 2 + r * std::sin(a))));
        }
        // The modulo also compares the last sector with the first, closing the ring.
        for (int k = 0; k < sectors; ++k)
            EXPECT_FALSE(Near(middles[size_t(k)], middles[size_t((k + 1) % sectors)], 0.15f)) << k;
        EXPECT_LT(face.GetPixel(2, 2).a, 0.05f);
        EXPECT_GT(face.GetPixel(face.width() / 2, face.height() / 2).a, 0.95f);
    }
}

TEST(NineSliceTest, CornersKeepTheirSizeEdgesStretchOneWayAndTheMiddleBoth) {
    // Order is left, bottom, right, top, in texture pixels. At scale 2 the sides take 32, 16, 32
    // and 48 screen pixels, which leaves 300 - 64 = 236 by 200 - 64 = 136 for the middle.
    const SpriteBorder border{16, 8, 16, 24};
    const Rect screen{100, 50, 300, 200};
    auto parts = NineSlice(screen, {0, 0, 1, 1}, 64, 64, border, 2.f);
    // Row by row from the bottom left; a texture pixel covers two screen pixels at the sides.
    const Rect expectScreen[9] = {
        {100, 50, 32, 16},  {132, 50, 236, 16},  {368, 50, 32, 16},
        {100, 66, 32, 136}, {132, 66, 236, 136}, {368, 66, 32, 136},
        {100, 202, 32, 48}, {132, 202, 236, 48}, {368, 202, 32, 48},
    };
    // The borders as fractions of the 64 pixel texture. Scale is absent here: it changes the size
    // on screen, not the part of the texture that is read.
    const float l = 16 / 64.f, b = 8 / 64.f, r = 16 / 64.f, t = 24 / 64.f;
    const Rect expectUv[9] = {
        {0, 0, l, b},         {l, 0, 1 - l - r, b},         {1 - r, 0, r, b},
        {0, b, l, 1 - b - t}, {l, b, 1 - l - r, 1 - b - t}, {1 - r, b, r, 1 - b - t},
        {0, 1 - t, l, t},     {l, 1 - t, 1 - l - r, t},     {1 - r, 1 - t, r, t},
    };
    // Together with the nine positions, a sum equal to 300 x 200 = 60000 shows that the parts
    // leave no gap and do not overlap.
    float area = 0;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Rect& s = parts[size_t(i)].screen;
        const Rect& uv = parts[size_t(i)].uv;
        EXPECT_NEAR(s.x, expectScreen[i].x, 1e-4f);
        EXPECT_NEAR(s.y, expectScreen[i].y, 1e-4f);
        EXPECT_NEAR(s.width, expectScreen[i].width, 1e-4f);
        EXPECT_NEAR(s.height, expectScreen[i].height, 1e-4f);
        EXPECT_NEAR(uv.x, expectUv[i].x, 1e-5f);
        EXPECT_NEAR(uv.y, expectUv[i].y, 1e-5f);
        EXPECT_NEAR(uv.width, expectUv[i].width, 1e-5f);
        EXPECT_NEAR(uv.height, expectUv[i].height, 1e-5f);
        area += s.width * s.height;
    }
    EXPECT_NEAR(area, screen.width * screen.height, 1e-2f) << "the parts tile the rectangle";
}

TEST(NineSliceTest, SidesShrinkTogetherOnASmallRectangleAndFollowAPartOfTheTexture) {
    // Expected values for three of the nine parts: 0 is the bottom left corner, 2 the bottom right
    // and 4 the middle. In the first case 64 pixels of sides are scaled by 40 / 64, so 32 becomes
    // 20, while the height of 200 has room and keeps 32. In the second the right half of the
    // texture is used: its 32 pixels are all taken by the two sides, so the middle reads from 0.75
    // with a width of zero.
    struct Case {
        Rect screen;
        Rect uv;
        float scale;
        float leftWidth, middleWidth, bottomHeight, middleHeight;
        float uvLeft, uvMiddleWidth;
    };
    const Case cases[] = {
        // 40 wide for 2 x 32 of sides: each side gets 20 and the middle nothing.
        {{0, 0, 40, 200}, {0, 0, 1, 1}, 2, 20, 0, 32, 136, 16 / 64.f, 0.5f},
        // Sides of unequal width keep their proportion (left 16, right 48 on 32 pixels).
        {{0, 0, 100, 100},
         {0.5f, 0, 0.5f, 1},
         1,
         16,
         68,
         16,
         68,
         0.5f + 16 / 64.f,
         0.5f - 16 / 64.f - 16 / 64.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width);
        auto parts = NineSlice(c.screen, c.uv, 64, 64, {16, 16, 16, 16}, c.scale);
        EXPECT_NEAR(parts[0].screen.width, c.leftWidth, 1e-4f);
        EXPECT_NEAR(parts[4].screen.width, c.middleWidth, 1e-4f);
        EXPECT_NEAR(parts[0].screen.height, c.bottomHeight, 1e-4f);
        EXPECT_NEAR(parts[4].screen.height, c.middleHeight, 1e-4f);
        EXPECT_NEAR(parts[4].uv.x, c.uvLeft, 1e-5f);
        EXPECT_NEAR(parts[4].uv.width, c.uvMiddleWidth, 1e-5f);
        // The right column must end exactly at the rectangle's edge, also when the sides were
        // shrunk.
        EXPECT_NEAR(parts[2].screen.x + parts[2].screen.width, c.screen.x + c.screen.width, 1e-4f);
    }
    // Sides of 8 and 24 fill 32 exactly and stay as they are. On 16 pixels both are halved to 4
    // and 12, keeping the ratio of one to three.
    auto uneven = NineSlice({0, 0, 32, 32}, {0, 0, 1, 1}, 64, 64, {8, 0, 24, 0}, 1);
    EXPECT_NEAR(uneven[0].screen.width, 8, 1e-4f);
    EXPECT_NEAR(uneven[2].screen.width, 24, 1e-4f);
    auto squeezed = NineSlice({0, 0, 16, 32}, {0, 0, 1, 1}, 64, 64, {8, 0, 24, 0}, 1);
    EXPECT_NEAR(squeezed[0].screen.width, 4, 1e-4f);
    EXPECT_NEAR(squeezed[2].screen.width, 12, 1e-4f);
}

TEST(UiStyleTest, FacesKeepTheirCornersAndTheRoundOneStretchesWhole) {
    for (const SpriteRef& face :
         {UiStyle::PanelFace(), UiStyle::ButtonFace(), UiStyle::PanelFrame()}) {
        SCOPED_TRACE(face->name);
        EXPECT_FALSE(face->border.empty());
        // Opposite borders must leave at least some texture between them, or there would be no
        // middle strip to stretch.
        EXPECT_LT(face->border.left + face->border.right, float(face->texture->width()));
        EXPECT_LT(face->border.bottom + face->border.top, float(face->texture->height()));
    }
    EXPECT_TRUE(UiStyle::RoundFace()->border.empty());
    // The frame is clear inside so the panel's colour shows through.
    const Texture& frame = *UiStyle::PanelFrame()->texture;
    EXPECT_LT(frame.GetPixel(frame.width() / 2, frame.height() / 2).a, 0.05f);
}

class UiStyleSliderTest : public EngineTest {};

TEST_F(UiStyleSliderTest, TheFillAndKnobFollowTheSliderValue) {
    GameObject* root = GameObject::CreateWith("Canvas", std::make_unique<RectTransform>());
    root->AddComponent<Canvas>();
    Slider* slider = UiStyle::TrackSlider("Volume", &root->transform(), {0.5f, 0.5f}, {0, 0},
                                          {300, 30}, nullptr);
    auto* fill = slider->transform().Find("Fill")->gameObject().GetComponent<Image>();
    auto* knob = static_cast<RectTransform*>(slider->transform().Find("Knob"));
    ASSERT_TRUE(fill && knob);
    // Each value differs from the one before, and the last two are the ends of the range, so a
    // fill or knob that stays behind shows up.
    for (float value : {0.25f, 1.f, 0.f}) {
        SCOPED_TRACE(value);
        slider->SetValue(value);
        // The pieces are read after a full frame, so the test allows the slider to update them
        // during that frame.
        Headless::AdvanceFrames(1);
        EXPECT_FLOAT_EQ(fill->fillAmount(), value);
        // Equal left and right anchors pin the knob to one point of the track; if they differed it
        // would stretch with the track.
        EXPECT_FLOAT_EQ(knob->anchorMin().x, value);
        EXPECT_FLOAT_EQ(knob->anchorMax().x, value);
        // The knob's middle stands on the value's point of the track.
        Rect track = static_cast<RectTransform&>(slider->transform()).ScreenRect();
        EXPECT_NEAR(knob->ScreenRect().center().x, track.x + track.width * value, 0.5f);
    }
}

class PlayControlsLayoutTest : public PlayAreaTest {};

// Whether two screen rectangles share more than a sliver.
bool Overlap(const Rect& a, const Rect& b) {
    // Rectangles must share more than one pixel in both directions to count. Neighbours that
    // touch, such as 0 to 100 and 100 to 200, do not overlap, and rounding in the layout is
    // forgiven.
    constexpr float kSliverPixels = 1.f;
    return a.x + kSliverPixels < b.x + b.width && b.x + kSliverPixels < a.x + a.width &&
           a.y + kSliverPixels < b.y + b.height && b.y + kSliverPixels < a.y + a.height;
}

// The controls and readings shown over the play: what takes a touch and every text.
std::vector<std::pair<std::string, Rect>> ShownControls() {
    std::vector<std::pair<std::string, Rect>> found;
    GameObject* root = GameObject::Find("Playarea_Can");
    // An empty list is safe to return because the caller asserts a minimum count.
    if (!root) return found;
    for (int i = 0; i < root->transform().childCount(); ++i) {
        GameObject& child = root->transform().GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        // Only direct children of the canvas are listed, but a text at any depth makes the child
        // count. The rectangle recorded is the child's own, not that of the text inside it.
        bool control = child.GetComponent<Button>() || child.GetComponent<PressReleaseRelay>() ||
                       child.GetComponent<Joystick>() || child.GetComponent<Text>() ||
                       child.GetComponentInChildren<Text>();
        auto* rect = dynamic_cast<RectTransform*>(&child.transform());
        if (control && rect) found.emplace_back(child.name, rect->ScreenRect());
    }
    return found;
}

TEST_F(PlayControlsLayoutTest, NoControlOrReadingOverlapsAnotherAndAllAreOnScreen) {
    struct Mode {
        const char* name;
        PlayEntry entry;
    };
    const Mode modes[] = {{"classic", {1, 1, 1}}, {"level", {2, 2, 12}}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        // Clears what the previous mode left behind, so the second scene is not measured together
        // with objects of the first.
        ResetGameWorld();
        Enter("PlayArea", mode.entry);
        Press("BT_Info_Dialog_OK");
        auto shown = ShownControls();
        // Without a minimum, a canvas that is missing or nearly empty would pass the overlap
        // checks without comparing anything.
        ASSERT_GT(shown.size(), 15u);
        const Rect screen{0, 0, float(Screen::width), float(Screen::height)};
        for (size_t i = 0; i < shown.size(); ++i) {
            const auto& [name, r] = shown[i];
            EXPECT_GE(r.x, screen.x) << name;
            EXPECT_GE(r.y, screen.y) << name;
            EXPECT_LE(r.x + r.width, screen.width) << name;
            EXPECT_LE(r.y + r.height, screen.height) << name;
            for (size_t j = i + 1; j < shown.size(); ++j) {
                // The level's number stands over the in-play one on purpose: one reading.
                bool sameReading = (name == "LVL_NO_TXT" && shown[j].first == "Level_NO_For_LVL") ||
                                   (name == "Level_NO_For_LVL" && shown[j].first == "LVL_NO_TXT");
                if (!sameReading) {
                    EXPECT_FALSE(Overlap(r, shown[j].second)) << name << " and " << shown[j].first;
                }
            }
        }
    }
}

TEST_F(PlayControlsLayoutTest, StringButtonsSayTheirWordsAndNoControlShowsItsObjectName) {
    Enter("PlayArea", {1, 1, 1});
    for (auto [name, word] : {std::pair{"BT_Dhil", "DHIL"}, std::pair{"BT_Khech", "KHECH"}}) {
        GameObject* button = GameObject::Find(name);
        ASSERT_TRUE(button) << name;
        Text* caption = button->GetComponentInChildren<Text>();
        ASSERT_TRUE(caption) << name;
        EXPECT_EQ(caption->text, word);
    }
    GameObject* root = GameObject::Find("Playarea_Can");
    ASSERT_TRUE(root);
    // Walks the whole tree with an explicit stack. There is no check for active objects, so
    // captions in hidden dialogs are examined as well.
    std::vector<const Transform*> pending{&root->transform()};
    while (!pending.empty()) {
        const Transform* t = pending.back();
        pending.pop_back();
        if (const Text* text = t->gameObject().GetComponent<Text>()) {
            // Searching backwards from position 0 can match only at the very start, so a caption
            // fails when it begins with the prefix, not when it merely contains it.
            EXPECT_EQ(text->text.rfind("BT_", 0), std::string::npos) << t->gameObject().name;
        }
        for (int i = 0; i < t->childCount(); ++i) pending.push_back(t->GetChild(i));
    }
}

}  // namespace

namespace {

TEST_F(PlayControlsLayoutTest, TheRatePromptsRateButtonRemembersThePressAndCloses) {
    Enter("PlayArea", {1, 2, 2});
    ASSERT_TRUE(Playarea::Instance);
    GameObject* prompt = Playarea::Instance->RateUS_Can.Get();
    ASSERT_TRUE(prompt);
    // Shown directly, so the test does not depend on what makes the prompt appear during play.
    prompt->SetActive(true);
    // The stored value has to be 0 beforehand, or the 1 read after the press would not prove that
    // the button wrote it.
    ASSERT_EQ(StoredSettings::ReadInt(Keys::RATE_CLICK), 0);
    ASSERT_TRUE(Press("BT_RateUS_Rate"));
    EXPECT_EQ(StoredSettings::ReadInt(Keys::RATE_CLICK), 1);
    EXPECT_FALSE(prompt->activeSelf());
}

}  // namespace
