#pragma once
// Pictures made from downloaded images: the whole image, pivot at the centre, 32 pixels
// per unit.

#include <functional>
#include <string>

#include "platform/social_network.h"
#include "platform/ui_graphic.h"

namespace ProfilePicture {
inline constexpr float kPixelsPerUnit = 32.f;
// A picture of all of `image` named `name`; null for an empty image.
SpriteRef FromImage(const SocialImage& image, const std::string& name);
// "picture" -> "data" -> "url" of an own-picture answer; "" when `raw` is not a JSON object
// or has no such string (`why` says which).
std::string UrlOf(const std::string& raw, std::string& why);
// Asks for the player's own picture: its address goes to `onUrl`, then the downloaded image
// to `onImage`; errors are logged ("Error retreiving image: ...") and end it.
void FetchOwn(std::function<void(const std::string& url)> onUrl, std::function<void(const SocialImage&)> onImage);
}  // namespace ProfilePicture
