#pragma once
// What one loaded remote-control library holds: its block, opened at load, and the client of
// that block. The exported C functions only forward to these.

#include <filesystem>
#include <string>
#include <string_view>

#include "remote/core/gen_remote.h"
#include "remote/core/library_block.h"
#include "remote/core/program_presence.h"
#include "remote/core/scope_remote.h"
#include "remote/core/sleeping_pump.h"

namespace vaskoria {

struct ScopeLibrary {
    // `blockName` is "ShareDQUData" in the library; `folder` is the library's own folder;
    // `model` the oscilloscope the library drives.
    ScopeLibrary(const ModelProfile& model, std::string_view blockName,
                 std::filesystem::path folder, LibraryReport report)
        : block(blockName, TScopeLinkBlock::kBytes, report),
          presence(std::move(folder)),
          remote(model, block.words(), presence, pump, report) {}

    LibraryBlock block;
    RendezvousPresence presence;
    SleepingPump pump;
    ScopeRemote remote;
};

struct GenLibrary {
    GenLibrary(std::string_view blockName, GenRemote::Partner partner, std::filesystem::path folder,
               LibraryReport report)
        : block(blockName, TGenLinkBlock::kBytes, report),
          presence(std::move(folder)),
          remote(block.words(), partner, &presence, report) {}

    LibraryBlock block;
    RendezvousPresence presence;
    GenRemote remote;
};

}  // namespace vaskoria
