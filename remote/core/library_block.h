#pragma once
// The shared block of a remote-control library, opened when the library is loaded. A block
// that cannot be created or mapped is reported once, with "Error creating memory mapped
// file"; the library then stays loaded and every call does nothing and answers false.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "remote/core/link_words.h"

namespace vaskoria {

// Where a library's messages go (its caller has no window of the library to show them in).
using LibraryReport = std::function<void(std::string_view message)>;

// A report on the standard error stream, each line prefixed with the library's name.
LibraryReport standardErrorReport(std::string library);

class LibraryBlock {
  public:
    LibraryBlock(std::string_view name, std::size_t bytes, const LibraryReport& report);
    LibraryBlock(const LibraryBlock&) = delete;
    LibraryBlock& operator=(const LibraryBlock&) = delete;

    // Null when the block could not be opened.
    LinkWords* words() { return words_ ? &*words_ : nullptr; }

  private:
    std::unique_ptr<SharedBlock> block_;
    std::optional<SharedBlockWords> words_;
};

}  // namespace vaskoria
