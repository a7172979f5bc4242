/*
 * Turns an uploaded image into a fixed-size square PNG: the limits are checked first, then the
 * pixels are decoded, the middle square is scaled and the result is encoded in memory.
 */
#include "server/accounts/picture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <memory>

namespace kite::server::accounts {

std::vector<uint8_t> ReencodePicture(const std::string& data, std::string& error) {
    if (data.empty() || data.size() > kMaxUploadBytes) {
        error = "a picture is 1 byte to 256 KiB";
        return {};
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    int width = 0, height = 0, channels = 0;
    // Reads only the header, so the size limit holds before pixel memory is allocated: at most
    // 2048 x 2048 x 4 bytes, 16 MiB.
    if (!stbi_info_from_memory(bytes, int(data.size()), &width, &height, &channels)) {
        error = "the picture is not a PNG or JPEG image";
        return {};
    }
    if (width < 1 || height < 1 || width > kMaxUploadSide || height > kMaxUploadSide) {
        error = "a picture is at most 2048 pixels a side";
        return {};
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes, int(data.size()), &width, &height,
                                                                           &channels, 4),
                                                     stbi_image_free);
    if (!pixels) {
        error = "the picture cannot be decoded";
        return {};
    }
    const int side = std::min(width, height);
    // For 640 x 480, side is 480, left 80 and top 0: the resize starts 320 bytes in and keeps the
    // full row stride of 2560.
    const int left = (width - side) / 2, top = (height - side) / 2;
    std::vector<uint8_t> square(size_t(kPictureSide) * kPictureSide * 4);
    stbir_resize_uint8(pixels.get() + (size_t(top) * width + left) * 4, side, side, width * 4, square.data(),
                       kPictureSide, kPictureSide, 0, 4);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* context, void* chunk, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
        },
        &png, kPictureSide, kPictureSide, 4, square.data(), kPictureSide * 4);
    // Success is judged by what the callback appended: no bytes means the writer failed.
    if (png.empty()) error = "the picture cannot be encoded";
    return png;
}

}  // namespace kite::server::accounts
