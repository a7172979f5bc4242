#pragma once
// The shop's catalogue: the prices of the 15 kites and 15 reels (the same for both
// themes), the names of their pictures and the pictures themselves: the same kite and
// reel designs the play scenes dress their models in.
//
// The economy behind the prices: a player starts with 500 coins and earns 10 a cut.
// Kite 2 and 3 (or reel 2 and 3) together cost the starting 500; the middle of each
// list is a few evenings of play; the last kite, at 10,000 coins, is a thousand cuts.

#include <array>
#include <string>
#include <vector>

#include "platform/ui_graphic.h"

class Kite_Buy_Select;
class NEW_Reward_Kite_Reel;

namespace ShopCatalogue {

inline constexpr int kItemCount = 15;
inline constexpr int kPicturePixels = 64;  // pictures are square

// Coins for item n at index n-1; item 1 of each list is owned from the first run.
inline constexpr std::array<int, kItemCount> kKitePrices = {
    0, 200, 300, 500, 750, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6500, 8000, 10000};
inline constexpr std::array<int, kItemCount> kReelPrices = {
    0, 150, 350, 500, 700, 900, 1200, 1600, 2000, 2500, 3000, 4000, 5000, 6500, 8000};

// "ShopKite_M<mode>_<nn>" and "ShopReel_<nn>"; a mode other than 2 names theme 1's kites.
std::string KitePictureName(int mode, int kite);
std::string ReelPictureName(int reel);

// The 15 kite pictures of theme `mode` (2 Pakistan, anything else India), kite n at n-1.
std::vector<SpriteRef> KitePictures(int mode);
// The 15 reel pictures, reel n at n-1.
std::vector<SpriteRef> ReelPictures();

// Fills the shop's prices and picture lists.
void Fill(Kite_Buy_Select& shop);
// Fills a prize picture's kite lists.
void Fill(NEW_Reward_Kite_Reel& prize);

}  // namespace ShopCatalogue
