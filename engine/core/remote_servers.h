#pragma once
// The program's two polled shared-block servers over the blocks opened at start: the
// remote-control interpreter of "ShareDQUData" (run by the "DQ-I/O" window's 10 ms timer) and
// the generator-link poll of "ShareGenvoData" (the main window's 50 ms Timer5). The windows
// hold the timers; this holds the servers. The capture publication in "ShareDSOData" is an
// acquisition view of its own (SharedCapturePublisher).

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/gen_link_server.h"
#include "engine/core/scope_link_server.h"
#include "engine/core/shared_blocks.h"

namespace vaskoria {

class EventPump;
class GeneratorPanelPort;

class RemoteServers {
  public:
    struct Wiring {
        ScopeLinkPanelPort& panel;  // the core's remote-control panel
        const ModelProfile& model;  // whose indexes the remote-control block speaks in
        EventPump& pump;
        GenLinkServer::PanelFinder generator;  // the generator panel, null before it is made
        std::function<void()> pressFunctionGenerator;  // the main window's SpeedButton25Click
        std::filesystem::path libraryFolder;           // the library waveform files
    };

    RemoteServers(SharedBlocks& blocks, Wiring wiring);
    RemoteServers(const RemoteServers&) = delete;
    RemoteServers& operator=(const RemoteServers&) = delete;

    // None when the model serves no remote-control block.
    ScopeLinkServer* scopeLink() { return scopeLink_ ? &*scopeLink_ : nullptr; }
    GenLinkServer& genLink() { return genLink_; }

  private:
    std::optional<ScopeLinkServer> scopeLink_;
    GenLinkServer genLink_;
};

}  // namespace vaskoria
