/*
 * Writes files through POSIX descriptors so that open flags can refuse symbolic links. Replace
 * builds on WriteNew: it fills a temporary file first and renames it over the target only once
 * complete.
 */
#include "platform/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

constexpr mode_t kFileMode = 0644;

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

bool DataFile::WriteNew(const std::filesystem::path& path, std::string_view bytes, std::string& why) {
    // O_EXCL makes the open fail if the name exists in any form, even as a dangling link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        why = Reason(errno);
        return false;
    }
    int error = 0;
    // write may take only part: if 6 of 10 bytes go out, the next pass sends the last 4. An
    // interrupted call is retried.
    for (size_t written = 0; written < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0) written += size_t(n);
        else if (n == 0) error = EIO;
        else if (errno != EINTR) error = errno;
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return true;
    why = Reason(error);
    ::unlink(path.c_str());
    return false;
}

bool DataFile::Replace(const std::filesystem::path& path, std::string_view temporarySuffix, std::string_view bytes,
                       std::string& why) {
    std::filesystem::path temporary = path;
    temporary += std::string(temporarySuffix);
    std::error_code error;
    // The result is ignored because WriteNew fails anyway if the name is still taken.
    std::filesystem::remove(temporary, error);  // a link is removed, never followed
    if (!WriteNew(temporary, bytes, why)) return false;
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    why = error.message();
    std::filesystem::remove(temporary, error);
    return false;
}

std::FILE* DataFile::OpenToAppend(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "a");
    // On success the stream owns the descriptor; on failure it must be closed here.
    if (!file) ::close(fd);
    return file;
}
