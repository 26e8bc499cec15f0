#include "engine/core/shared_blocks.h"

#include "platform/core/link_blocks.h"

namespace vaskoria {

SharedBlocks SharedBlocks::open() {
    SharedBlocks blocks;
    blocks.GenLinkView = SharedBlock::openOrCreate(TGenLinkBlock::kName, TGenLinkBlock::kBytes);
    blocks.SharedCaptureView =
        SharedBlock::openOrCreate(TSharedCapture::kName, TSharedCapture::kBytes);
    blocks.ScopeLinkView =
        SharedBlock::openOrCreate(TScopeLinkBlock::kName, TScopeLinkBlock::kBytes);

    blocks.GenLinkView->setWord(TGenLinkBlock::kControl, 0);
    blocks.ScopeLinkView->setWord(TScopeLinkBlock::kCommand, 0);
    return blocks;
}

}  // namespace vaskoria
