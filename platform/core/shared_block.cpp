#include "platform/core/shared_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace vaskoria {
namespace {

constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;  // 0600: the blocks are the user's own

// Closes a descriptor on every path out of openOrCreate.
struct FdGuard {
    int fd;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
};

bool validName(std::string_view name) {
    return !name.empty() && name.size() < NAME_MAX && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Brings an opened block to a usable state: ours only, private, at least `bytes` long.
bool checkAndSize(int fd, std::size_t bytes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // A block of another user could feed us commands or read our captures: refuse it.
    if (st.st_uid != ::geteuid() || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & 07777) != kPrivateMode && ::fchmod(fd, kPrivateMode) != 0) return false;
    // The creator may not have sized it yet; growing zero-fills, and sizing twice to the same
    // length is harmless.
    if (static_cast<std::size_t>(st.st_size) < bytes &&
        ::ftruncate(fd, static_cast<off_t>(bytes)) != 0)
        return false;
    return true;
}

}  // namespace

std::unique_ptr<SharedBlock> SharedBlock::openOrCreate(std::string_view name, std::size_t bytes) {
    if (!validName(name) || bytes == 0 || bytes % 4 != 0) throw SharedBlockError();
    const std::string path = "/" + std::string(name);

    FdGuard guard{-1};
    bool created = false;
    // Create or open; the retry covers a block removed between the two calls.
    for (int attempt = 0; attempt < 3 && guard.fd < 0; ++attempt) {
        guard.fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
        if (guard.fd >= 0) {
            created = true;
            break;
        }
        if (errno != EEXIST) throw SharedBlockError();
        guard.fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (guard.fd < 0 && errno != ENOENT) throw SharedBlockError();
    }
    if (guard.fd < 0 || !checkAndSize(guard.fd, bytes)) {
        if (created) ::shm_unlink(path.c_str());
        throw SharedBlockError();
    }

    void* view = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, guard.fd, 0);
    if (view == MAP_FAILED) {
        if (created) ::shm_unlink(path.c_str());
        throw SharedBlockError();
    }
    return std::unique_ptr<SharedBlock>(new SharedBlock(std::string(name), bytes, view, created));
}

void SharedBlock::unlink(std::string_view name) {
    if (!validName(name)) return;
    ::shm_unlink(("/" + std::string(name)).c_str());
}

SharedBlock::SharedBlock(std::string name, std::size_t bytes, void* view, bool created)
    : name_(std::move(name)),
      bytes_(bytes),
      words_(static_cast<int32_t*>(view)),
      created_(created) {}

SharedBlock::~SharedBlock() {
    ::munmap(words_, bytes_);
}

std::atomic_ref<int32_t> SharedBlock::ref(std::size_t index) const {
    if (index >= wordCount()) throw std::out_of_range("shared block word index");
    return std::atomic_ref<int32_t>(words_[index]);
}

}  // namespace vaskoria
