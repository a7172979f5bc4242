#pragma once
// The looks of the kites, tails and reels: 15 paper kite designs per family (bold two-
// and three-colour patterns with the spars showing and a fin at the lower tip), the
// shimmering variant of family-1 kite 10, three tail ribbons and 15 reels wound with the
// string colour their number gives. The 3D textures and the shop's pictures are drawn
// from the same designs. Textures are made once per run and shared: never edit them.

#include <memory>

#include "platform/math.h"

class Texture;

namespace ArtKites {

inline constexpr int kDesignsPerFamily = 15;
inline constexpr int kReelCount = 15;
inline constexpr int kTailVariantCount = 3;
inline constexpr int kKiteTexturePixels = 128;
inline constexpr int kReelTexturePixels = 64;

// The texture of kite `kite` (1..15) of family `family` (2 Pakistan, any other India),
// laid out for ArtMeshes::Kite; numbers outside 1..15 give kite 1.
std::shared_ptr<Texture> KiteTexture(int family, int kite);
// The animated variant's texture: streaks and glints of light on a clear ground, drawn
// over the kite; it tiles, so its offset can scroll for ever.
std::shared_ptr<Texture> ShimmerKiteTexture();
// A kite picture `pixels` square on a clear ground: the kite's outline filled with its design.
std::shared_ptr<Texture> KitePicture(int family, int kite, int pixels);
// The kites far off in the festival sky share one texture: 16 designs of both families,
// cell c at column c % 4 and row c / 4 of a square atlas.
inline constexpr int kAtlasCellsPerSide = 4;
inline constexpr int kAtlasPixels = 256;
std::shared_ptr<Texture> KiteAtlas();
// The uv scale and offset that turn ArtMeshes::KiteUv into cell `cell` of the atlas.
void KiteAtlasCell(int cell, Vector2& uvScale, Vector2& uvOffset);

// Where a point of the kite (kite units, ArtMeshes::KiteUv's) lies in a kite picture, 0..1 each way.
Vector2 KitePictureUv(float x, float y);

// The string the rig flies with reel `reel` (1..15); other numbers give reel 1's.
Color ReelStringColour(int reel);
// The texture of reel `reel`: rim paint (u 0..0.25), wood (0.25..0.5), its string wound
// criss-cross (0.5..1), as ArtMeshes::Reel maps it.
std::shared_ptr<Texture> ReelTexture(int reel);
// A reel picture seen from the side on a clear ground.
std::shared_ptr<Texture> ReelPicture(int reel, int pixels);

// Tail ribbon `variant` (0..2): two-colour chevrons that repeat along v.
std::shared_ptr<Texture> TailTexture(int variant);

// A spark where two strings rub: a hot white core with four thin rays, fading to clear,
// tinted by the particles' colour.
std::shared_ptr<Texture> SparkTexture();

}  // namespace ArtKites
