#pragma once
// For readers that take a file by name: the fuzz input is written to one private file per
// process, under the system's temporary folder, and read from there.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace vaskoria::fuzz {

// The process's folder, removed again when the fuzzer exits.
class InputFolder {
  public:
    InputFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("vaskoria-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~InputFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline const std::filesystem::path& inputFile(const char* name) {
    static const InputFolder folder;
    static const std::filesystem::path path = folder.path() / name;
    return path;
}

inline const std::filesystem::path& writeInput(const char* name, const uint8_t* data, size_t size) {
    const auto& path = inputFile(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace vaskoria::fuzz
