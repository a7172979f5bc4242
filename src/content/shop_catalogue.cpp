/*
 * Paints the shop's kite and reel pictures pixel by pixel and fills the lists of the shop and the
 * prize picture with them. KitePictures and ReelPictures take one colour per item from the play
 * area's material lists, paint a texture with it and wrap that in a sprite of the same name. No
 * picture is kept between calls: filling the shop paints 45 textures, and filling a prize picture
 * paints 30.
 */
#include "content/shop_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "content/play_area_materials.h"
#include "menus/kite_buy_select.h"
#include "menus/new_reward_kite_reel.h"
#include "platform/rendering.h"

namespace {

static_assert(std::all_of(ShopCatalogue::kKitePrices.begin(), ShopCatalogue::kKitePrices.end(),
                          [](int p) { return p >= 0; }));
static_assert(std::all_of(ShopCatalogue::kReelPrices.begin(), ShopCatalogue::kReelPrices.end(),
                          [](int p) { return p >= 0; }));

constexpr int kPakistan = 2;
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kSpar{0.35f, 0.22f, 0.1f, 1};

SpriteRef MakeSprite(std::string name, std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->widthPixels = ShopCatalogue::kPicturePixels;
    sprite->heightPixels = ShopCatalogue::kPicturePixels;
    sprite->texture = std::move(texture);
    return sprite;
}

// A diamond kite with its two spars, in `colour`, on a clear ground.
std::shared_ptr<Texture> KiteTexture(const std::string& name, Color colour) {
    const int size = ShopCatalogue::kPicturePixels;
    auto texture = Texture::Create(name, size, size, kClear);
    const float half = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance of the pixel's centre from the picture's centre, as a share of the half
            // size; the 0.5 keeps the shape symmetric. At 64 pixels, x = 48 gives dx = 16.5 / 32,
            // about 0.52.
            float dx = std::fabs(x + 0.5f - half) / half, dy = std::fabs(y + 0.5f - half) / half;
            // A constant dx + dy traces a diamond. Stopping at 0.95 leaves a narrow margin at the
            // tips, and skipped pixels keep the clear ground.
            if (dx + dy > 0.95f) continue;
            // At 64 pixels the upright spar covers columns 31 and 32. The cross spar is centred on
            // 38.4 instead of 32, so it covers rows 37 and 38, off the middle.
            bool spar = std::fabs(x + 0.5f - half) < 1.f || std::fabs(y + 0.5f - half * 1.2f) < 1.f;
            texture->SetPixel(x, y, spar ? kSpar : colour);
        }
    return texture;
}

// A reel seen from the side: a wooden rim round a drum wound with string of `colour`.
std::shared_ptr<Texture> ReelTexture(const std::string& name, Color colour) {
    const int size = ShopCatalogue::kPicturePixels;
    auto texture = Texture::Create(name, size, size, kClear);
    const float half = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            if (r > 0.95f) continue;
            // The rim (0.8 to 0.95) and the hub (below 0.2) are wood, with the string between
            // them. At 64 pixels those limits are radii of 25.6, 30.4 and 6.4 pixels.
            texture->SetPixel(x, y, r > 0.8f || r < 0.2f ? kSpar : colour);
        }
    return texture;
}

}  // namespace

namespace ShopCatalogue {

std::string KitePictureName(int mode, int kite) {
    char name[32];
    std::snprintf(name, sizeof name, "ShopKite_M%d_%02d", mode == kPakistan ? kPakistan : 1, kite);
    return name;
}

std::string ReelPictureName(int reel) {
    char name[32];
    std::snprintf(name, sizeof name, "ShopReel_%02d", reel);
    return name;
}

std::vector<SpriteRef> KitePictures(int mode) {
    // Modes other than 2 fall back to theme 1, as in KitePictureName, so a picture's colour and
    // name belong to the same theme.
    MaterialList looks = PlayAreaMaterials::Kites(mode == kPakistan ? kPakistan : 1);
    std::vector<SpriteRef> pictures;
    for (int n = 1; n <= kItemCount; ++n) {
        // A material list shorter than the catalogue gives white pictures instead of a read past
        // its end: with 12 looks, kites 13 to 15 are white.
        Color colour = size_t(n) <= looks.size() ? looks[size_t(n - 1)]->color : Color{1, 1, 1, 1};
        std::string name = KitePictureName(mode, n);
        pictures.push_back(MakeSprite(name, KiteTexture(name, colour)));
    }
    return pictures;
}

std::vector<SpriteRef> ReelPictures() {
    MaterialList looks = PlayAreaMaterials::Reels();
    std::vector<SpriteRef> pictures;
    for (int n = 1; n <= kItemCount; ++n) {
        Color colour = size_t(n) <= looks.size() ? looks[size_t(n - 1)]->color : Color{1, 1, 1, 1};
        std::string name = ReelPictureName(n);
        pictures.push_back(MakeSprite(name, ReelTexture(name, colour)));
    }
    return pictures;
}

void Fill(Kite_Buy_Select& shop) {
    shop.Kite_Buy_Value.assign(kKitePrices.begin(), kKitePrices.end());
    shop.Reel_Buy_Value.assign(kReelPrices.begin(), kReelPrices.end());
    shop.Kite_Texture_Img_India = KitePictures(1);
    shop.Kite_Texture_Img_Pakistan = KitePictures(kPakistan);
    shop.Reel_IMG = ReelPictures();
}

void Fill(NEW_Reward_Kite_Reel& prize) {
    prize.Kite_Texture_Img_India = KitePictures(1);
    prize.Kite_Texture_Img_Pakistan = KitePictures(kPakistan);
}

}  // namespace ShopCatalogue
