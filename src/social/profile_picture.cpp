/*
 * Fetches the player's social picture and builds sprites from downloaded pixels. FetchOwn chains
 * two requests: the first answer goes through UrlOf to get an address, and the second downloads
 * from that address. It hands over the raw image, so a caller that wants a sprite passes that
 * image to FromImage itself. No state is kept between calls, as the callbacks travel by copy
 * inside the request lambdas.
 */
#include "social/profile_picture.h"

#include <nlohmann/json.hpp>

#include "platform/debug.h"

namespace ProfilePicture {

SpriteRef FromImage(const SocialImage& image, const std::string& name) {
    const size_t rowBytes = size_t(image.width) * 4;
    // The row copies below do no bounds checks of their own, so the buffer must hold exactly four
    // bytes per pixel: 200 x 200 needs 160000.
    if (image.empty() || image.rgba.size() != rowBytes * size_t(image.height)) return nullptr;
    auto texture = Texture::Create(name, image.width, image.height);
    texture->wrapMode = TextureWrap::Clamp;
    // Downloads come top row first; textures keep the bottom row first.
    std::vector<uint8_t> flipped(image.rgba.size());
    // With a height of 200, row 0 is filled from source row 199 and row 199 from source row 0.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.begin() + std::ptrdiff_t(rowBytes * size_t(image.height - 1 - y)), rowBytes,
                    flipped.begin() + std::ptrdiff_t(rowBytes * size_t(y)));
    texture->SetPixels(std::move(flipped));
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->widthPixels = image.width;
    sprite->heightPixels = image.height;
    sprite->texture = std::move(texture);
    sprite->uvRect = {0, 0, 1, 1};
    sprite->pivot = {0.5f, 0.5f};
    sprite->pixelsPerUnit = kPixelsPerUnit;
    return sprite;
}

std::string UrlOf(const std::string& raw, std::string& why) {
    // Parsing runs with exceptions off: malformed text gives a discarded value, which the object
    // check turns into an ordinary failure.
    const nlohmann::json answer = nlohmann::json::parse(raw, nullptr, false);
    if (!answer.is_object()) {
        why = "the answer is not a JSON object";
        return "";
    }
    // A missing key on the path yields the null default, so the string check below catches it as
    // well.
    const nlohmann::json url = answer.value("/picture/data/url"_json_pointer, nlohmann::json());
    if (!url.is_string()) {
        why = "the answer holds no picture address";
        return "";
    }
    return url.get<std::string>();
}

void FetchOwn(std::function<void(const std::string& url)> onUrl, std::function<void(const SocialImage&)> onImage) {
    SocialNetwork* network = SocialNetwork::Installed();
    // Without a network neither callback ever runs, so callers can't count on being called back.
    if (!network) return;
    network->API("/me?fields=picture.width(200).height(200)", [onUrl, onImage](const GraphResult& result) {
        if (!result.error.empty()) {
            Debug::Log("Error retreiving image: " + result.error);
            return;
        }
        std::string why;
        const std::string url = UrlOf(result.rawResult, why);
        if (url.empty()) {
            Debug::LogWarning("Profile picture: " + why);
            return;
        }
        onUrl(url);
        // The network is looked up again because this runs when the answer arrives, and the
        // earlier pointer may no longer be the installed one. onUrl has already run, so the caller
        // keeps the address even if the download fails.
        SocialNetwork* net = SocialNetwork::Installed();
        if (!net) return;
        net->DownloadPicture(url, [onImage](const GraphResult& picture) {
            if (!picture.error.empty()) {
                Debug::Log("Error retreiving image: " + picture.error);
                return;
            }
            onImage(picture.texture);
        });
    });
}

}  // namespace ProfilePicture
