#pragma once
// The screenshot files in the game's private data folder. A name arrives from the
// stored game state or from the folder's listing, so only names of the form
// "Photo_" + digits + ".png" are touched, and only when the file sits directly in the
// folder as a regular file: a link, a sub-folder or a name leading elsewhere is
// never read or deleted.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/png.h"
#include "platform/screen_capture.h"

namespace ScreenshotFiles {

inline constexpr std::string_view kNamePrefix = "Photo_";
inline constexpr std::string_view kNameSuffix = ".png";
inline constexpr int kLargestDecodedSidePixels = 16384;  // a larger image is refused
// The file of a capture of the largest screen; a larger file is refused before it is read.
// Upright, it has the most rows and so the most bytes.
inline constexpr uint64_t kLargestFileBytes =
    Png::LargestEncodedBytes(ScreenCapture::kLargestScreenShortSide, ScreenCapture::kLargestScreenLongSide);

// "Photo_" + at least one ASCII digit + ".png", and nothing else.
bool IsScreenshotName(std::string_view name);
// The screenshot name of `number` ("Photo_42.png").
std::string NameFor(int number);
// `folder` / `name` when the name is a screenshot name and that path is a regular file
// (not a link) whose resolved place is directly inside `folder`; nothing otherwise.
std::optional<std::filesystem::path> ExistingScreenshot(const std::filesystem::path& folder,
                                                        std::string_view name);
// Deletes every screenshot file directly inside `folder`; returns how many went.
int DeleteAll(const std::filesystem::path& folder);
// Reads and decodes the screenshot `name` in `folder`; nothing (logged) when the name
// or the place is refused, the file is larger than any capture, or it cannot be read or
// decoded.
std::optional<CapturedFrame> Read(const std::filesystem::path& folder, std::string_view name);

// Decodes a PNG of the kind the screen capture writes: 8-bit RGBA, not interlaced, every
// chunk's CRC whole. Nothing for anything else or for a damaged file.
std::optional<CapturedFrame> DecodeCapturePng(const std::vector<uint8_t>& file);

}  // namespace ScreenshotFiles
