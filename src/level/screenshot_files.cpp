#include "level/screenshot_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/debug.h"
#include "platform/png.h"

namespace fs = std::filesystem;

namespace ScreenshotFiles {

bool IsScreenshotName(std::string_view name) {
    if (name.size() <= kNamePrefix.size() + kNameSuffix.size()) return false;
    if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return false;
    std::string_view digits = name.substr(kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string NameFor(int number) {
    return std::string(kNamePrefix) + std::to_string(number) + std::string(kNameSuffix);
}

std::optional<fs::path> ExistingScreenshot(const fs::path& folder, std::string_view name) {
    if (!IsScreenshotName(name)) return std::nullopt;
    std::error_code error;
    fs::path candidate = folder / std::string(name);
    // The link itself is looked at, not what it points to.
    if (!fs::is_regular_file(fs::symlink_status(candidate, error))) return std::nullopt;
    fs::path home = fs::canonical(folder, error);
    if (error) return std::nullopt;
    fs::path resolved = fs::canonical(candidate, error);
    if (error || resolved.parent_path() != home) return std::nullopt;
    return candidate;
}

int DeleteAll(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return 0;
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (auto path = ExistingScreenshot(folder, name)) doomed.push_back(*path);
    }
    int deleted = 0;
    for (const fs::path& path : doomed) {
        if (fs::remove(path, error)) ++deleted;
        else if (error) Debug::LogWarning("screenshot " + path.string() + " not deleted: " + error.message());
    }
    return deleted;
}

std::optional<CapturedFrame> Read(const fs::path& folder, std::string_view name) {
    std::optional<fs::path> path = ExistingScreenshot(folder, name);
    if (!path) {
        Debug::LogWarning("screenshot \"" + std::string(name) + "\" refused: not a screenshot in the data folder");
        return std::nullopt;
    }
    auto unreadable = [&] {
        Debug::LogWarning("screenshot " + path->string() + " could not be read");
        return std::nullopt;
    };
    // Read on the game thread, so its size is checked before a byte is read.
    std::error_code error;
    const std::uintmax_t size = fs::file_size(*path, error);
    if (error) return unreadable();
    if (size > kLargestFileBytes) {
        Debug::LogWarning("screenshot " + path->string() + " refused: " + std::to_string(size) +
                          " bytes, more than a capture of the largest screen (" + std::to_string(kLargestFileBytes) +
                          ")");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<uint8_t> bytes(size_t(size), 0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in || in.gcount() != std::streamsize(bytes.size())) return unreadable();
    std::optional<CapturedFrame> frame = DecodeCapturePng(bytes);
    if (!frame) Debug::LogWarning("screenshot " + path->string() + " could not be decoded");
    return frame;
}

namespace {

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The inflated bytes of a zlib stream made only of stored blocks.
std::optional<std::vector<uint8_t>> InflateStored(const std::vector<uint8_t>& z) {
    if (z.size() < 2 + 4) return std::nullopt;
    const uint8_t cmf = z[0], flg = z[1];
    if ((cmf & 0x0F) != 8 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20) != 0) return std::nullopt;
    std::vector<uint8_t> out;
    size_t at = 2;
    for (bool last = false; !last;) {
        if (at >= z.size()) return std::nullopt;
        const uint8_t header = z[at++];  // a stored block's header ends its byte
        last = (header & 1) != 0;
        if (((header >> 1) & 3) != 0) return std::nullopt;  // compressed: not from the capture
        if (at + 4 > z.size()) return std::nullopt;
        const uint16_t len = uint16_t(z[at] | (z[at + 1] << 8));
        const uint16_t nlen = uint16_t(z[at + 2] | (z[at + 3] << 8));
        at += 4;
        if (uint16_t(~nlen) != len || at + len > z.size()) return std::nullopt;
        out.insert(out.end(), z.begin() + long(at), z.begin() + long(at + len));
        at += len;
    }
    if (at + 4 > z.size() || BigEndian32(&z[at]) != Png::Adler32(out.data(), out.size())) return std::nullopt;
    return out;
}

uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

}  // namespace

std::optional<CapturedFrame> DecodeCapturePng(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return std::nullopt;
    int width = 0, height = 0;
    bool sawHeader = false, sawEnd = false;
    std::vector<uint8_t> compressed;
    for (size_t at = 8; !sawEnd;) {
        if (at + 12 > file.size()) return std::nullopt;
        const uint32_t length = BigEndian32(&file[at]);
        if (length > file.size() - at - 12) return std::nullopt;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        if (BigEndian32(data + length) != Png::Crc32(type, length + 4)) return std::nullopt;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            if (length != 13) return std::nullopt;
            const uint32_t w = BigEndian32(data), h = BigEndian32(data + 4);
            if (w == 0 || h == 0 || w > uint32_t(kLargestDecodedSidePixels) || h > uint32_t(kLargestDecodedSidePixels))
                return std::nullopt;
            // 8 bits, RGBA, deflate, standard filters, not interlaced.
            if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0) return std::nullopt;
            width = int(w);
            height = int(h);
            sawHeader = true;
        } else if (name == "IDAT") {
            if (!sawHeader) return std::nullopt;
            compressed.insert(compressed.end(), data, data + length);
        } else if (name == "IEND") {
            sawEnd = true;
        }
        at += 12 + length;
    }
    if (!sawHeader) return std::nullopt;
    std::optional<std::vector<uint8_t>> raw = InflateStored(compressed);
    const size_t stride = size_t(width) * 4;
    if (!raw || raw->size() != size_t(height) * (stride + 1)) return std::nullopt;

    CapturedFrame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(size_t(height) * stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t filter = (*raw)[size_t(y) * (stride + 1)];
        const uint8_t* in = raw->data() + size_t(y) * (stride + 1) + 1;
        uint8_t* row = frame.rgba.data() + size_t(y) * stride;
        const uint8_t* above = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = above ? above[i] : 0;
            const int c = (above && i >= 4) ? above[i - 4] : 0;
            switch (filter) {
                case 0: row[i] = in[i]; break;
                case 1: row[i] = uint8_t(in[i] + a); break;
                case 2: row[i] = uint8_t(in[i] + b); break;
                case 3: row[i] = uint8_t(in[i] + (a + b) / 2); break;
                case 4: row[i] = uint8_t(in[i] + Paeth(a, b, c)); break;
                default: return std::nullopt;
            }
        }
    }
    return frame;
}

}  // namespace ScreenshotFiles
