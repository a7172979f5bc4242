#pragma once
// The material lists the play scenes dress their models from: 15 kites of each
// family, 15 reels and 5 flier clothes. Kites and reels wear their painted textures
// (ArtKites), shared between the lists made for each scene; clothes are plain colours.

#include <memory>
#include <string>
#include <vector>

class Material;

using MaterialList = std::vector<std::shared_ptr<Material>>;

namespace PlayAreaMaterials {

inline constexpr int kKitesPerFamily = 15;
inline constexpr int kReelCount = 15;
inline constexpr int kFlierClothCount = 5;

// Kites of family 1 (India) or 2 (Pakistan), named "Kite_M<family>_<nn>"; any other family
// gives the family-1 list.
MaterialList Kites(int family);
// Reels, named "Reel_<nn>".
MaterialList Reels();
// Flier clothes, named "Cloth_<nn>".
MaterialList FlierClothes();

}  // namespace PlayAreaMaterials
