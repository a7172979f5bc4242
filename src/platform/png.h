#pragma once
// PNG writing for screen captures, with no image library.
//
// The file is an 8-bit RGBA image (colour type 6, no interlace): the
// signature, IHDR, one IDAT holding a zlib stream of stored (uncompressed)
// deflate blocks, and IEND. Each row is preceded by filter byte 0. Stored
// blocks make files larger than a compressor would, which is acceptable for
// the occasional capture.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace Png {
// Largest payload of one stored deflate block.
inline constexpr size_t kMaxStoredBlockBytes = 65535;
// CRC-32 (the polynomial of PNG and zlib) of `size` bytes, continuing from `crc` (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// Adler-32 of `size` bytes, continuing from `adler` (1 to start).
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);
// The PNG file of a width x height RGBA8 image given top row first; empty if the sizes
// are not positive or `rgba` does not hold width*height*4 bytes.
std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& rgba);
// The size in bytes of what Encode makes of a width x height image (both positive); a
// constant expression, so that limits on captures follow the format.
constexpr uint64_t EncodedBytes(int width, int height) {
    constexpr uint64_t kBlockHeaderBytes = 5, kSignatureBytes = 8, kChunkFrameBytes = 12;
    constexpr uint64_t kHeaderDataBytes = 13, kZlibHeaderBytes = 2, kAdlerBytes = 4;
    const uint64_t raw = uint64_t(height) * (uint64_t(width) * 4 + 1);  // a filter byte a row
    const uint64_t blocks = (raw + kMaxStoredBlockBytes - 1) / kMaxStoredBlockBytes;
    const uint64_t z = kZlibHeaderBytes + raw + blocks * kBlockHeaderBytes + kAdlerBytes;
    return kSignatureBytes + (kChunkFrameBytes + kHeaderDataBytes) + (kChunkFrameBytes + z) + kChunkFrameBytes;
}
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
