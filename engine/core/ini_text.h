#pragma once
// A settings file held as text in memory, with the private-profile behaviour of the suite's
// settings files: section and key names match without regard to case, the first section of
// a name counts, and setting a key replaces its line in place (or adds it at the end of its
// section, or adds the section at the end) keeping every other line. The settings snapshots
// are read and written whole through this.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // Where each name is found: per section name (in lower case), the first section of that
    // name with the line of the first key of each name in it. Built again after every change.
    struct Section {
        std::size_t header = 0;  // the line of its "[...]"
        std::size_t end = 0;     // the line after its last non-empty line
        std::unordered_map<std::string, std::size_t> keys;
    };
    void index();

    std::vector<std::string> lines_;
    std::unordered_map<std::string, Section> sections_;
    bool crlf_ = true;
};

}  // namespace vaskoria
