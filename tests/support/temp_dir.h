/*
 * Gives a test its own uniquely named folder under the system's temporary directory, which lives
 * exactly as long as the TempDir object, plus helpers that read and write whole files as raw
 * bytes.
 */
#pragma once
// A fresh temporary folder for one test, removed with everything in it at the end.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vaskoria::testing {

class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vaskoria-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace vaskoria::testing
