#pragma once
// Painted pictures kept between runs, so a start shows the home screen without painting
// its slowest pictures again. A picture's pixels are stored raw (RGBA8, its size known
// from the request) in a folder named after this build of the game; older builds'
// folders are removed. Chosen: keyed by the build (the executable's size and time, with
// a content version) rather than by what a picture's code does, which cannot be read
// back: a rebuilt game paints once more, but never shows another build's pictures.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/art/art_painter.h"
#include "platform/rendering.h"

namespace ArtCache {

// Bumped whenever a cached picture is painted differently.
inline constexpr int kContentVersion = 1;

// Keeps pictures under `folder` (the game's data folder) from now on; empty keeps none
// (the default, so tests paint every picture).
void SetFolder(const std::filesystem::path& folder);
// The picture `name` of width x height as `paint` paints it into a fresh painter of
// `background`, or its pixels as an earlier run of this build stored them. `name` must
// name one picture.
std::shared_ptr<Texture> Painted(const std::string& name, int width, int height,
                                 const std::function<void(ArtPainter&)>& paint, Color background = {0, 0, 0, 0});
// The same for pictures made as RGBA8 bytes (width*height*4, bottom row first) by `make`.
std::shared_ptr<Texture> Made(const std::string& name, int width, int height,
                              const std::function<std::vector<uint8_t>()>& make);

}  // namespace ArtCache
