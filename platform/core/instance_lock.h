#pragma once
// A lock that one running copy of a program holds for its whole life (an advisory lock on a
// file in the settings folder). The system drops it when the process ends in any way, so a
// crashed run leaves no lock behind, unlike the running flag in the settings file.

#include <filesystem>

namespace vaskoria {

class InstanceLock {
  public:
    explicit InstanceLock(std::filesystem::path file) : file_(std::move(file)) {}
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    enum class Result { Acquired, HeldByOther, Unavailable };
    // Takes the lock unless another process holds it. Unavailable: the lock file cannot be
    // made, or a symbolic link stands in its place (then nothing is known about other copies).
    Result tryAcquire();
    bool held() const { return fd_ >= 0; }
    void release();

  private:
    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace vaskoria
