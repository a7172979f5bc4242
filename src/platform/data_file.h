#pragma once
// Files the game writes in its data folder (pictures, the stand-ins' files, the log),
// opened so that a symbolic link planted under their names is never followed out of
// the folder, and temporary files are always made new.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace DataFile {
// Creates `path` as a new regular file holding `bytes`. Anything already under the name
// (a file, a link, a device, a folder) is refused and left alone, and a failed write
// removes the file it made. False with `why` set on any failure.
bool WriteNew(const std::filesystem::path& path, std::string_view bytes, std::string& why);
// Puts `bytes` under `path` through the temporary `path` + `temporarySuffix`, made new
// beside it (whatever a crash left under that name is removed first, a link itself and
// not its target) and then renamed over `path`, so a failure leaves the old file whole.
// False with `why` set on any failure.
bool Replace(const std::filesystem::path& path, std::string_view temporarySuffix, std::string_view bytes,
             std::string& why);
// Opens `path` for appending, creating it when missing and never through a link; null
// when it cannot be opened.
std::FILE* OpenToAppend(const std::filesystem::path& path);
}  // namespace DataFile
