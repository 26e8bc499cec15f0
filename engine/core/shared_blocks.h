#pragma once
// The program's three shared blocks, created or opened before any window exists, in this order:
// "ShareGenvoData", "ShareDSOData", "ShareDQUData". A block can outlive the program that used it
// (a crash, or a client still holding it), so the program clears its command and control words
// when it starts serving: nothing left there from before is carried out. Opening alone touches
// no word, so a copy that finds another one running leaves that copy's requests alone.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/shared_block.h"

namespace vaskoria {

struct SharedBlocks {
    std::unique_ptr<SharedBlock> GenLinkView;        // "ShareGenvoData", TGenLinkBlock
    std::unique_ptr<SharedBlock> SharedCaptureView;  // "ShareDSOData", TSharedCapture
    std::unique_ptr<SharedBlock> ScopeLinkView;      // "ShareDQUData", TScopeLinkBlock, or none

    // The names the blocks are opened under; tests give names of their own.
    struct Names {
        std::string genLink;
        std::string sharedCapture;
        std::string scopeLink;
    };
    static Names programNames();
    // The same with the remote-control block of a model that serves another one
    // ("ShareDQ730Data").
    static Names programNames(std::string_view scopeLink);

    // Throws SharedBlockError ("Error creating memory mapped file") when a block cannot be
    // created or mapped; the program then stops before any window exists.
    static SharedBlocks open(const Names& names = programNames());

    // Clears the command word of "ShareDQUData" and the control word of "ShareGenvoData": done
    // once, when this copy starts to serve them.
    void clearRequests();
};

}  // namespace vaskoria
