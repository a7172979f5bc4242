#pragma once
// PNG files for screen captures, through stb_image_write and stb_image.
//
// What Encode writes is an 8-bit RGBA image (colour type 6, no interlace), its rows
// filtered and deflate-compressed; a plain picture shrinks to a small part of its
// pixels' size.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Png {
// CRC-32 (the polynomial of PNG and zlib) of `size` bytes, continuing from `crc` (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// The PNG file of a width x height RGBA8 image given top row first; empty if the sizes
// are not positive or `rgba` does not hold width*height*4 bytes.
std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& rgba);
// The most bytes Encode can make of a width x height image (both positive), whatever its
// pixels; a constant expression, so that limits on captures follow the format. The
// compressor's fixed codes spend at most 9 bits on a byte of the filtered rows.
constexpr uint64_t LargestEncodedBytes(int width, int height) {
    constexpr uint64_t kSignatureBytes = 8, kChunkFrameBytes = 12, kHeaderDataBytes = 13;
    constexpr uint64_t kZlibFrameBytes = 2 + 4 + 2;  // header, Adler-32, the block's end code
    const uint64_t raw = uint64_t(height) * (uint64_t(width) * 4 + 1);  // a filter byte a row
    const uint64_t z = kZlibFrameBytes + (raw * 9 + 7) / 8;
    return kSignatureBytes + (kChunkFrameBytes + kHeaderDataBytes) + (kChunkFrameBytes + z) + kChunkFrameBytes;
}
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
};
// The pixels of a PNG file as RGBA8, or nothing when it cannot be decoded or a side is
// larger than `largestSidePixels`.
std::optional<Image> Decode(const std::vector<uint8_t>& file, int largestSidePixels);
// What Write does with whatever is already under its path.
enum class Existing {
    Replace,  // write a new temporary file beside it, then rename it over the old one
    Refuse,   // write only a new regular file: a file, link or device there fails the write
};
// Encodes and writes to `path`, never through a symbolic link and never leaving a partial
// image under that name. False (and logged) on any failure.
bool Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
           Existing existing = Existing::Replace);
}  // namespace Png
