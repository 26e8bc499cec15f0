#pragma once
// A settings file of sections and keys, as every program of the suite keeps them. Section and
// key names match without regard to case; a write replaces its own key's line in place (or
// adds the key at the end of its section) and keeps every other line, comment and blank as it
// was; each write goes to the disk before it returns. The file is read again before every
// operation, so that a launcher or a second copy writing the same file is not overwritten
// with stale lines. Lines may end in LF or CR LF; a file keeps the ending it was made with.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

class IniFile {
  public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // Reads. A missing file, section or key, or a value that is not a number (for the number
    // reads), gives the default.
    int32_t readInteger(std::string_view section, std::string_view key, int32_t fallback) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // A 24-bit colour 0xBBGGRR stored as a decimal integer; anything outside 24 bits gives the
    // default.
    uint32_t readColor(std::string_view section, std::string_view key, uint32_t fallback) const;
    bool hasKey(std::string_view section, std::string_view key) const;

    // Writes; each returns false when the file could not be written (the file is unchanged).
    bool writeInteger(std::string_view section, std::string_view key, int32_t value);
    bool writeBool(std::string_view section, std::string_view key, bool value);
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeColor(std::string_view section, std::string_view key, uint32_t value);

  private:
    struct Lines {
        std::vector<std::string> lines;
        bool crlf = false;
    };
    Lines load() const;
    bool store(const Lines& file) const;
    const std::string* find(const Lines& file, std::string_view section,
                            std::string_view key) const;

    std::filesystem::path path_;
};

}  // namespace vaskoria
