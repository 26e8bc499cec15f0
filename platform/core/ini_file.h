#pragma once
// A settings file of sections and keys, as every program of the suite keeps them. Section and
// key names match without regard to case; a write replaces its own key's line in place (or
// adds the key at the end of its section) and keeps every other line, comment and blank as it
// was; each write goes to the disk before it returns. The file is read again before every
// operation, so that a launcher or a second copy writing the same file is not overwritten
// with stale lines. Lines may end in LF or CR LF; a file keeps the ending it was made with.
//
// Only a file that does not exist counts as missing. A file that exists but may not be read
// (or is no regular file) gives the defaults and is never replaced; a file that may not be
// written is never replaced either. Both are judged by the permission bits that apply to
// this process as the file's owner, group member or other user, also where the process's
// rights would let it override them.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_replace.h"

namespace vaskoria {

class IniFile {
  public:
    explicit IniFile(std::filesystem::path path);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    const std::filesystem::path& path() const { return path_; }

    // Reads. A missing or unreadable file, section or key, or a value that is not a number
    // (for the number reads), gives the default.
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

    // A pass of many reads and writes (start-up, close): from beginPass to endPass the file is
    // read once and every read uses that reading; the writes reach the disk together, in one
    // replace, when the pass ends. A write in a pass returns false at once when the file may
    // not be replaced. endPass returns false when the pass's writes could not be written.
    void beginPass();
    bool endPass();
    bool inPass() const { return pass_ != nullptr; }

    // Ends its pass when it goes out of scope, unless end() did it first.
    class Pass {
      public:
        explicit Pass(IniFile& ini) : ini_(ini) { ini_.beginPass(); }
        ~Pass() {
            if (!ended_) ini_.endPass();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        bool end() {
            ended_ = true;
            return ini_.endPass();
        }

      private:
        IniFile& ini_;
        bool ended_ = false;
    };

    struct Contents;  // one reading of the file

  private:
    struct PassState;
    const std::string* find(std::string_view section, std::string_view key) const;
    bool write(std::string_view section, std::string_view key, std::string_view value);

    std::filesystem::path path_;
    std::unique_ptr<PassState> pass_;
};

}  // namespace vaskoria
