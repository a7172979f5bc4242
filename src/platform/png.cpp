#include "platform/png.h"

#include <array>
#include <string_view>

#include "platform/data_file.h"
#include "platform/debug.h"

namespace {

// IHDR's width and height are 31-bit.
constexpr int kMaxDimensionPixels = 1 << 24;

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

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, uint32_t(data.size()));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Png::Crc32(out.data() + typeAt, 4 + data.size()));
}

}  // namespace

uint32_t Png::Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Png::Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    constexpr uint32_t kMod = 65521;
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % kMod;
        b = (b + a) % kMod;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> Png::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || width > kMaxDimensionPixels || height > kMaxDimensionPixels) return {};
    size_t rowBytes = size_t(width) * 4;
    if (rgba.size() != rowBytes * size_t(height)) return {};

    std::vector<uint8_t> raw;  // filter byte 0 then the row, for every row
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = rgba.begin() + std::ptrdiff_t(rowBytes * size_t(y));
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }

    std::vector<uint8_t> z = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    size_t at = 0;
    do {
        size_t n = std::min(Png::kMaxStoredBlockBytes, raw.size() - at);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    PutU32(z, Adler32(raw.data(), raw.size()));

    std::vector<uint8_t> ihdr;
    PutU32(ihdr, uint32_t(width));
    PutU32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter 0, no interlace

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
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
