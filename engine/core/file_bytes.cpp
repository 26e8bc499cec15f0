/*
 * Reads a whole regular file up to a size limit, and writes one by handing the new content to
 * replaceFile.
 */
#include "engine/core/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/file_replace.h"

namespace vaskoria {

std::optional<std::string> readFileBytes(const std::filesystem::path& path, size_t maxBytes) {
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer; fstat then rejects
    // whatever is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;  // the file shrank while it was read
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    // Drops the zero bytes left at the end when the file shrank during the read.
    bytes.resize(done);
    return bytes;
}

bool writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    // A link is written through to its file, which keeps its permissions.
    std::error_code ec;
    auto target = std::filesystem::weakly_canonical(path, ec);
    if (ec) target = path;
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // An existing file passes on its permission bits, including set-id and sticky; a new one gets
    // 0644.
    return replaceFile(target, bytes, existed ? (old.st_mode & 07777) : 0644);
}

}  // namespace vaskoria
