/*
 * Builds the generator-link server over its block in every case, and the remote-control server
 * only when that block has a view.
 */
#include "engine/core/remote_servers.h"

#include <utility>

namespace vaskoria {

RemoteServers::RemoteServers(SharedBlocks& blocks, Wiring wiring)
    : genLink_(*blocks.GenLinkView, std::move(wiring.generator), wiring.pump,
               std::move(wiring.pressFunctionGenerator), std::move(wiring.libraryFolder)) {
    if (blocks.ScopeLinkView) scopeLink_.emplace(*blocks.ScopeLinkView, wiring.panel, wiring.model);
}

}  // namespace vaskoria
