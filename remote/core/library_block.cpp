/*
 * Opens a library's shared block and supplies its error reporting. Failure leaves the block
 * without words instead of throwing to the loader.
 */
#include "remote/core/library_block.h"

#include <cstdio>

namespace vaskoria {

LibraryReport standardErrorReport(std::string library) {
    return [library = std::move(library)](std::string_view message) {
        // The explicit length is needed because a string_view need not end in a null.
        std::fprintf(stderr, "%s: %.*s\n", library.c_str(), static_cast<int>(message.size()),
                     message.data());
    };
}

LibraryBlock::LibraryBlock(std::string_view name, std::size_t bytes, const LibraryReport& report) {
    try {
        block_ = SharedBlock::openOrCreate(name, bytes);
        // words_ refers to *block_, so the block must exist first.
        words_.emplace(*block_);
    } catch (const std::exception&) {
        if (report) report(SharedBlockError::kMessage);
    }
}

}  // namespace vaskoria
