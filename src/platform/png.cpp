/*
 * Converts RGBA8 pixels to PNG bytes and back through stb, working in memory on both ways. Write
 * passes its pixels through Encode and hands the bytes to DataFile; an empty vector is how Encode
 * tells it of failure. Decode takes the opposite path and checks the size in the header before it
 * unpacks anything. Crc32 stands apart, with a table built on its first call.
 */
#include "platform/png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <limits>
#include <string_view>

#include "platform/data_file.h"
#include "platform/debug.h"

namespace {

// IHDR's width and height are 31-bit.
constexpr int kMaxDimensionPixels = 1 << 24;
// Chosen: stb's default effort; a higher one costs far more time for a few per cent.
constexpr int kCompressionLevel = 8;

// Entry n is the remainder of the single byte n after eight shifts. For n = 128, seven shifts
// bring it to 1 and the eighth gives 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// stb's write callback; `context` is the vector Encode passed in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// The inversion at the end is undone by the one at the start of the next call, so feeding one
// block's result in as `crc` for the next equals one pass over both.
uint32_t Png::Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> Png::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || width > kMaxDimensionPixels || height > kMaxDimensionPixels) return {};
    // The side limit keeps this at 2^26 or less, so the cast to int for stb's stride cannot
    // overflow.
    const size_t rowBytes = size_t(width) * 4;
    // stb gets only a pointer, so a short buffer would be read past its end.
    if (rgba.size() != rowBytes * size_t(height)) return {};
    // The level is a global of the library; every capture writes with the same one.
    stbi_write_png_compression_level = kCompressionLevel;
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), int(rowBytes))) return {};
    return png;
}

std::optional<Png::Image> Png::Decode(const std::vector<uint8_t>& file, int largestSidePixels) {
    // stb takes the length as an int.
    if (file.empty() || file.size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    // Reads the header alone, so an oversized picture is turned down before memory is spent on its
    // pixels.
    if (!stbi_info_from_memory(file.data(), int(file.size()), &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || width > largestSidePixels || height > largestSidePixels) return std::nullopt;
    // The last argument asks for four channels whatever the file holds; `channels` still reports
    // the file's own count, so the copy below multiplies by 4.
    stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 4);
    if (!pixels) return std::nullopt;
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return image;
}

bool Png::Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
                Existing existing) {
    std::vector<uint8_t> png = Encode(width, height, rgba);
    if (png.empty()) {
        Debug::LogError("png " + path.string() + ": no image to write (" + std::to_string(width) + "x" +
                        std::to_string(height) + ", " + std::to_string(rgba.size()) + " bytes)");
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    std::string why;
    const bool written = existing == Existing::Replace ? DataFile::Replace(path, ".partial", bytes, why)
                                                       : DataFile::WriteNew(path, bytes, why);
    if (!written) Debug::LogError("png " + path.string() + ": could not write the file (" + why + ")");
    return written;
}
