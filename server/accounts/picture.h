#pragma once
// Profile pictures as the server keeps them: whatever a player uploads is decoded and
// encoded again, square, so a file is never served as it was sent.

#include <cstdint>
#include <string>
#include <vector>

namespace kite::server::accounts {

// Chosen: 256 KiB and 2048 pixels a side are plenty for a face, and 200 pixels square is
// what the profile reads ask for.
inline constexpr size_t kMaxUploadBytes = 256 * 1024;
inline constexpr int kMaxUploadSide = 2048;    // pixels; larger images are refused before decoding
inline constexpr int kPictureSide = 200;       // what is stored and served

// The upload `data` (a PNG or JPEG) as a kPictureSide square PNG (the middle square of it,
// scaled); empty with `error` when it is not an image or breaks a limit.
std::vector<uint8_t> ReencodePicture(const std::string& data, std::string& error);

}  // namespace kite::server::accounts
