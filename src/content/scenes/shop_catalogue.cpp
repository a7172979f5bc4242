/*
 * Turns the price tables and the drawn kite and reel designs into the lists that the shop and the
 * prize picture hold. Fill copies the prices and asks KitePictures and ReelPictures for sprites,
 * and these wrap cached textures in new Sprite objects. Textures are therefore shared between
 * calls while sprites are not. The caches are filled on first use without a lock, so calls must
 * not overlap on different threads.
 */
#include "content/scenes/shop_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/play_modes.h"
#include "content/art/art_kites.h"
#include "menus/kite_buy_select.h"
#include "menus/new_reward_kite_reel.h"
#include "platform/rendering.h"

namespace {

// A negative price in the header's table stops the build here instead of reaching the shop's list.
static_assert(std::all_of(ShopCatalogue::kKitePrices.begin(), ShopCatalogue::kKitePrices.end(),
                          [](int p) { return p >= 0; }));
static_assert(std::all_of(ShopCatalogue::kReelPrices.begin(), ShopCatalogue::kReelPrices.end(),
                          [](int p) { return p >= 0; }));

SpriteRef MakeSprite(std::string name, std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->widthPixels = ShopCatalogue::kPicturePixels;
    sprite->heightPixels = ShopCatalogue::kPicturePixels;
    sprite->texture = std::move(texture);
    return sprite;
}

// The pictures are drawn once per run: the shop opens again after every play.
std::shared_ptr<Texture> KitePictureTexture(int family, int kite) {
    static std::array<std::array<std::shared_ptr<Texture>, ShopCatalogue::kItemCount>, 2> cache;
    // The slot is a reference, so the assignment below fills the cache itself. Kite 15 of theme 2
    // sits at cache[1][14]; the index is unchecked, so `kite` must be 1 to 15.
    std::shared_ptr<Texture>& slot = cache[family == Theme::Pakistan ? 1 : 0][size_t(kite - 1)];
    if (!slot) slot = ArtKites::KitePicture(family, kite, ShopCatalogue::kPicturePixels);
    return slot;
}

std::shared_ptr<Texture> ReelPictureTexture(int reel) {
    static std::array<std::shared_ptr<Texture>, ShopCatalogue::kItemCount> cache;
    std::shared_ptr<Texture>& slot = cache[size_t(reel - 1)];
    if (!slot) slot = ArtKites::ReelPicture(reel, ShopCatalogue::kPicturePixels);
    return slot;
}

}  // namespace

namespace ShopCatalogue {

std::string KitePictureName(int mode, int kite) {
    char name[32];
    // Mode 2 and kite 7 give "ShopKite_M2_07". Other modes fold to India's number, the same choice
    // KitePictures makes for the design, so name and picture agree.
    std::snprintf(name, sizeof name, "ShopKite_M%d_%02d", mode == Theme::Pakistan ? Theme::Pakistan : Theme::India, kite);
    return name;
}

std::string ReelPictureName(int reel) {
    char name[32];
    std::snprintf(name, sizeof name, "ShopReel_%02d", reel);
    return name;
}

std::vector<SpriteRef> KitePictures(int mode) {
    const int family = mode == Theme::Pakistan ? Theme::Pakistan : Theme::India;
    std::vector<SpriteRef> pictures;
    for (int n = 1; n <= kItemCount; ++n) pictures.push_back(MakeSprite(KitePictureName(mode, n), KitePictureTexture(family, n)));
    return pictures;
}

std::vector<SpriteRef> ReelPictures() {
    std::vector<SpriteRef> pictures;
    for (int n = 1; n <= kItemCount; ++n) pictures.push_back(MakeSprite(ReelPictureName(n), ReelPictureTexture(n)));
    return pictures;
}

void Fill(Kite_Buy_Select& shop) {
    // assign replaces the old contents, so filling the same shop twice still leaves 15 prices, not
    // 30.
    shop.Kite_Buy_Value.assign(kKitePrices.begin(), kKitePrices.end());
    shop.Reel_Buy_Value.assign(kReelPrices.begin(), kReelPrices.end());
    shop.Kite_Texture_Img_India = KitePictures(1);
    shop.Kite_Texture_Img_Pakistan = KitePictures(Theme::Pakistan);
    shop.Reel_IMG = ReelPictures();
}

void Fill(NEW_Reward_Kite_Reel& prize) {
    prize.Kite_Texture_Img_India = KitePictures(1);
    prize.Kite_Texture_Img_Pakistan = KitePictures(Theme::Pakistan);
}

}  // namespace ShopCatalogue
