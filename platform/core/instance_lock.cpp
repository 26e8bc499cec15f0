/*
 * Holds an exclusive flock on the lock file through one descriptor, which is open exactly while
 * the lock is held.
 */
#include "platform/core/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vaskoria {

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Result InstanceLock::tryAcquire() {
    if (fd_ >= 0) return Result::Acquired;
    // A symbolic link planted in its place is never followed.
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may change errno.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::HeldByOther : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Acquired;
}

// May be called repeatedly. The file itself stays, ready for the next tryAcquire.
void InstanceLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace vaskoria
