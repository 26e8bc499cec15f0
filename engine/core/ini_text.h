#pragma once
// A settings file held as text in memory, with the private-profile behaviour of the suite's
// settings files: section and key names match without regard to case, the first section of
// a name counts, and setting a key replaces its line in place (or adds it at the end of its
// section, or adds the section at the end) keeping every other line. The settings snapshots
// are read and written whole through this.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

class IniText {
  public:
    IniText() = default;
    explicit IniText(std::string_view text);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    // The text, with the line ends the file had (CR LF for a new file).
    std::string text() const;

  private:
    std::vector<std::string> lines_;
    bool crlf_ = true;
};

}  // namespace vaskoria
