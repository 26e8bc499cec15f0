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
    // Where the reads find each name: per section name (in lower case) the first section of
    // that name, and in it the line of the first key of each name, with the line after its
    // last non-empty one (where a new key goes). Built at the first use after the text was
    // taken, and kept up by the writes, so neither a read nor a write makes a pass over the
    // lines.
    struct Section {
        std::unordered_map<std::string, std::size_t> keys;
        std::size_t end = 0;
    };
    void index() const;

    std::vector<std::string> lines_;
    mutable std::unordered_map<std::string, Section> sections_;
    mutable bool indexed_ = false;
    bool crlf_ = true;
};

}  // namespace vaskoria
