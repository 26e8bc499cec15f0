#include "engine/core/remote_servers.h"

#include <utility>

namespace vaskoria {

RemoteServers::RemoteServers(SharedBlocks& blocks, Wiring wiring)
    : panelLink_(wiring.panel, std::move(wiring.windowHandlers)),
      scopeLink_(*blocks.ScopeLinkView, panelLink_),
      genLink_(*blocks.GenLinkView, wiring.generator, wiring.pump,
               std::move(wiring.pressFunctionGenerator), std::move(wiring.libraryFolder)) {}

}  // namespace vaskoria
