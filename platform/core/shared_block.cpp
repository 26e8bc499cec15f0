#include "platform/core/shared_block.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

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
    return !name.empty() && name.size() < NAME_MAX - 16 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Where a block lives: a file in the user's own runtime folder, else a shared-memory object
// whose name carries the user id.
struct Place {
    bool file;
    std::string path;
};

Place placeOf(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        struct stat st {};
        // The folder must be this user's and closed to everyone else (no planted symlink).
        if (::lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0)
            return {true, std::string(runtime) + "/" + std::string(name)};
    }
    return {false, "/" + std::string(name) + "." + std::to_string(::geteuid())};
}

int openPlace(const Place& place, int flags, mode_t mode) {
    if (place.file) return ::open(place.path.c_str(), flags | O_NOFOLLOW, mode);
    return ::shm_open(place.path.c_str(), flags, mode);
}

void unlinkPlace(const Place& place) {
    if (place.file) {
        ::unlink(place.path.c_str());
    } else {
        ::shm_unlink(place.path.c_str());
    }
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
    const Place place = placeOf(name);

    FdGuard guard{-1};
    bool created = false;
    // Create or open; the retry covers a block removed between the two calls.
    for (int attempt = 0; attempt < 3 && guard.fd < 0; ++attempt) {
        guard.fd = openPlace(place, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
        if (guard.fd >= 0) {
            created = true;
            break;
        }
        if (errno != EEXIST) throw SharedBlockError();
        guard.fd = openPlace(place, O_RDWR | O_CLOEXEC, 0);
        if (guard.fd < 0 && errno != ENOENT) throw SharedBlockError();
    }
    if (guard.fd < 0 || !checkAndSize(guard.fd, bytes)) {
        if (created) unlinkPlace(place);
        throw SharedBlockError();
    }

    void* view = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, guard.fd, 0);
    if (view == MAP_FAILED) {
        if (created) unlinkPlace(place);
        throw SharedBlockError();
    }
    const int fd = std::exchange(guard.fd, -1);
    return std::unique_ptr<SharedBlock>(
        new SharedBlock(std::string(name), bytes, view, fd, created));
}

void SharedBlock::unlink(std::string_view name) {
    if (!validName(name)) return;
    unlinkPlace(placeOf(name));
}

std::string SharedBlock::location(std::string_view name) {
    return placeOf(name).path;
}

SharedBlock::SharedBlock(std::string name, std::size_t bytes, void* view, int fd, bool created)
    : name_(std::move(name)),
      bytes_(bytes),
      words_(static_cast<int32_t*>(view)),
      fd_(fd),
      created_(created) {}

bool SharedBlock::tryLockClients() {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return false;
    return true;
}

void SharedBlock::unlockClients() {
    ::flock(fd_, LOCK_UN);
}

SharedBlock::~SharedBlock() {
    ::munmap(words_, bytes_);
    ::close(fd_);
}

bool SharedBlock::holdsSize() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    if (static_cast<std::size_t>(st.st_size) >= bytes_) return true;
    // Grown back, the mapping is whole again; the words lost meanwhile read 0.
    return ::ftruncate(fd_, static_cast<off_t>(bytes_)) == 0;
}

bool SharedBlock::servable() {
    if (lost_) return false;
    if (holdsSize()) return true;
    lost_ = true;
    std::fprintf(stderr,
                 "Shared block \"%s\" was cut short by another program and cannot be restored: "
                 "it is no longer served.\n",
                 name_.c_str());
    return false;
}

std::atomic_ref<int32_t> SharedBlock::ref(std::size_t index) const {
    if (index >= wordCount()) throw std::out_of_range("shared block word index");
    return std::atomic_ref<int32_t>(words_[index]);
}

}  // namespace vaskoria
