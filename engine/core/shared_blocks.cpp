#include "engine/core/shared_blocks.h"

#include "platform/core/link_blocks.h"

namespace vaskoria {

SharedBlocks::Names SharedBlocks::programNames() {
    return {TGenLinkBlock::kName, TSharedCapture::kName, TScopeLinkBlock::kName};
}

SharedBlocks SharedBlocks::open(const Names& names) {
    SharedBlocks blocks;
    blocks.GenLinkView = SharedBlock::openOrCreate(names.genLink, TGenLinkBlock::kBytes);
    blocks.SharedCaptureView =
        SharedBlock::openOrCreate(names.sharedCapture, TSharedCapture::kBytes);
    blocks.ScopeLinkView = SharedBlock::openOrCreate(names.scopeLink, TScopeLinkBlock::kBytes);

    blocks.GenLinkView->setWord(TGenLinkBlock::kControl, 0);
    blocks.ScopeLinkView->setWord(TScopeLinkBlock::kCommand, 0);
    return blocks;
}

}  // namespace vaskoria
