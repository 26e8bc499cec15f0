/*
 * Opens the named memory blocks shared between programs and zeroes the request words in two of
 * them. The views that open returns are the ones clearRequests writes through, so open comes
 * first.
 */
#include "engine/core/shared_blocks.h"

#include "platform/core/link_blocks.h"

namespace vaskoria {

SharedBlocks::Names SharedBlocks::programNames() {
    return {TGenLinkBlock::kName, TSharedCapture::kName, TScopeLinkBlock::kName};
}

SharedBlocks::Names SharedBlocks::programNames(std::string_view scopeLink) {
    Names names = programNames();
    names.scopeLink = std::string(scopeLink);
    return names;
}

SharedBlocks SharedBlocks::open(const Names& names) {
    SharedBlocks blocks;
    blocks.GenLinkView = SharedBlock::openOrCreate(names.genLink, TGenLinkBlock::kBytes);
    blocks.SharedCaptureView =
        SharedBlock::openOrCreate(names.sharedCapture, TSharedCapture::kBytes);
    // A model that serves no remote-control block names none.
    if (!names.scopeLink.empty())
        blocks.ScopeLinkView = SharedBlock::openOrCreate(names.scopeLink, TScopeLinkBlock::kBytes);
    return blocks;
}

void SharedBlocks::clearRequests() {
    // A block that fails holdsSize keeps its word untouched. ScopeLinkView is also tested for
    // null, because open leaves it unset when the scopeLink name is empty.
    if (GenLinkView->holdsSize()) GenLinkView->setWord(TGenLinkBlock::kControl, 0);
    if (ScopeLinkView && ScopeLinkView->holdsSize())
        ScopeLinkView->setWord(TScopeLinkBlock::kCommand, 0);
}

}  // namespace vaskoria
