/*
 * Keeps finished pictures as raw pixel files in one folder per build and hands them back as
 * textures. SetFolder picks the folder and stores it in shared static state that Made reads, so it
 * has to run before the first picture that should be cached. Made tries the file first, and
 * otherwise calls the maker and writes its result; Painted wraps a paint function as such a maker.
 * A missing, unreadable or wrong-sized file leads to a fresh painting.
 */
#include "content/art/art_cache.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/data_file.h"
#include "platform/debug.h"

namespace fs = std::filesystem;

namespace ArtCache {

namespace {

constexpr std::string_view kFolderPrefix = "art-";

// An empty path means caching is off, which Made tests before it reads or writes.
fs::path& Folder() {
    static fs::path folder;
    return folder;
}

// This build: the content version and the executable's size and time.
std::string BuildName() {
    // Any failed step gives an empty name, and SetFolder then leaves caching off.
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    const auto size = fs::file_size(exe, error);
    if (error) return "";
    const auto time = fs::last_write_time(exe, error);
    if (error) return "";
    return std::string(kFolderPrefix) + std::to_string(kContentVersion) + "-" + std::to_string(size) + "-" +
           std::to_string(time.time_since_epoch().count());
}

// The name becomes part of a file name, so a slash or a dot is refused; such a picture is still
// made, just not kept.
bool SafeName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

void SetFolder(const fs::path& folder) {
    // Cleared first, so each early return below leaves caching off.
    Folder().clear();
    if (folder.empty()) return;
    const std::string build = BuildName();
    if (build.empty()) return;
    std::error_code error;
    fs::create_directories(folder / build, error);
    if (error) {
        Debug::LogWarning("art cache: cannot make " + (folder / build).string() + ": " + error.message());
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string other = entry.path().filename().string();
        if (other != build && other.rfind(kFolderPrefix, 0) == 0 && !entry.is_symlink())
            fs::remove_all(entry.path(), error);
    }
    Folder() = folder / build;
}

std::shared_ptr<Texture> Made(const std::string& name, int width, int height,
                              const std::function<std::vector<uint8_t>()>& make) {
    const bool cached = !Folder().empty() && SafeName(name) && width > 0 && height > 0;
    const fs::path file = Folder() / (name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".rgba");
    // Widened before multiplying; a 256 by 256 picture needs 262144 bytes, and a file of another
    // length is ignored.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    auto texture = Texture::Create(name, width, height);
    if (cached) {
        std::error_code error;
        if (fs::is_regular_file(file, error) && fs::file_size(file, error) == bytes) {
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> rgba(bytes);
            if (in.read(reinterpret_cast<char*>(rgba.data()), std::streamsize(bytes))) {
                texture->SetPixels(std::move(rgba));
                return texture;
            }
        }
    }
    texture->SetPixels(make());
    // A failed write is logged, and the texture is returned all the same.
    if (cached) {
        const std::vector<uint8_t>& rgba = texture->pixels();
        std::string why;
        if (!DataFile::Replace(file, ".partial",
                               std::string_view(reinterpret_cast<const char*>(rgba.data()), rgba.size()), why))
            Debug::LogWarning("art cache: cannot keep " + name + " (" + why + ")");
    }
    return texture;
}

std::shared_ptr<Texture> Painted(const std::string& name, int width, int height,
                                 const std::function<void(ArtPainter&)>& paint, Color background) {
    return Made(name, width, height, [&] {
        ArtPainter painter(name, width, height, background);
        paint(painter);
        return painter.ToTexture()->pixels();
    });
}

}  // namespace ArtCache
