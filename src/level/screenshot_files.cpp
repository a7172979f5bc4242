/*
 * Names, finds, deletes and decodes the game's screenshot files. Reading and deleting both go
 * through ExistingScreenshot, which checks the name first and then the place on disk, so no other
 * path reaches the file system calls that open or remove a file. Read then limits the file size,
 * loads the bytes and hands them to DecodeCapturePng, which walks the chunks before any pixel is
 * decoded. A refusal or failure comes back as an empty result.
 */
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
    // Demands at least one digit and keeps the length passed to substr from wrapping: "Photo_.png"
    // has exactly 10 characters and is refused, "Photo_4.png" has 11 and goes on.
    if (name.size() <= kNamePrefix.size() + kNameSuffix.size()) return false;
    if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return false;
    std::string_view digits = name.substr(kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
    // With digits only in the middle, the name can hold no path separator or "..", so joining it
    // to the folder cannot lead elsewhere.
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
    // Both sides are resolved before they are compared, so a folder that is itself reached through
    // a link or a relative path still matches its own files.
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
    // The paths are gathered first and removed afterwards, because it is unspecified whether a
    // directory iterator notices entries removed while it runs.
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (auto path = ExistingScreenshot(folder, name)) doomed.push_back(*path);
    }
    int deleted = 0;
    for (const fs::path& path : doomed) {
        // A file that has already gone gives false without an error, so it is neither counted nor
        // logged.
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
    // Catches a file that became shorter after its size was taken. An empty file passes here and
    // is refused by the decoder's signature check.
    if (!in || in.gcount() != std::streamsize(bytes.size())) return unreadable();
    std::optional<CapturedFrame> frame = DecodeCapturePng(bytes);
    if (!frame) Debug::LogWarning("screenshot " + path->string() + " could not be decoded");
    return frame;
}

namespace {

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

std::optional<CapturedFrame> DecodeCapturePng(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return std::nullopt;
    int width = 0, height = 0;
    bool sawHeader = false, sawData = false, sawEnd = false;
    for (size_t at = 8; !sawEnd;) {
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so 12 bytes besides the
        // data. This test must come before the next one, whose subtraction would wrap if fewer
        // than 12 bytes were left.
        if (at + 12 > file.size()) return std::nullopt;
        const uint32_t length = BigEndian32(&file[at]);
        if (length > file.size() - at - 12) return std::nullopt;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        // The CRC follows the data and covers the type and the data but not the length, hence
        // length + 4 bytes starting at the type.
        if (BigEndian32(data + length) != Png::Crc32(type, length + 4)) return std::nullopt;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            if (length != 13) return std::nullopt;
            const uint32_t w = BigEndian32(data), h = BigEndian32(data + 4);
            // Compared while still unsigned, so a huge value cannot turn negative in the
            // conversion to int below.
            if (w == 0 || h == 0 || w > uint32_t(kLargestDecodedSidePixels) || h > uint32_t(kLargestDecodedSidePixels))
                return std::nullopt;
            // 8 bits, RGBA, deflate, standard filters, not interlaced.
            if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0) return std::nullopt;
            width = int(w);
            height = int(h);
            sawHeader = true;
        } else if (name == "IDAT") {
            if (!sawHeader) return std::nullopt;
            sawData = true;
        } else if (name == "IEND") {
            sawEnd = true;
        }
        // Chunks of other types are stepped over once their CRC has matched. An IHDR at 8 with 13
        // bytes of data takes 25 bytes, so the next chunk starts at 33.
        at += 12 + length;
    }
    if (!sawHeader || !sawData) return std::nullopt;
    // Runs only after the walk has bounded the width and height; the decoded size must then agree
    // with the header's, so the frame's dimensions fit its pixels.
    std::optional<Png::Image> image = Png::Decode(file, kLargestDecodedSidePixels);
    if (!image || image->width != width || image->height != height) return std::nullopt;
    CapturedFrame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba = std::move(image->rgba);
    return frame;
}

}  // namespace ScreenshotFiles
