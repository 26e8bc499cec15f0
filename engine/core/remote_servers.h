#pragma once
// The program's three shared-block servers over the blocks opened at start: the remote-control
// interpreter of "ShareDQUData" (run by the "DQ-I/O" window's 10 ms timer), the generator-link
// poll of "ShareGenvoData" (the main window's 50 ms Timer5) and the capture publication in
// "ShareDSOData" (an acquisition view). The windows hold the timers; this holds the servers.

#include <filesystem>
#include <functional>

#include "engine/core/front_panel_scope_link.h"
#include "engine/core/gen_link_server.h"
#include "engine/core/scope_link_server.h"
#include "engine/core/shared_blocks.h"
#include "engine/core/shared_capture_publisher.h"

namespace vaskoria {

class CaptureBuffers;
class EventPump;
class FrontPanel;
class GeneratorPanelOps;
struct ScopeState;

class RemoteServers {
  public:
    struct Wiring {
        FrontPanel& panel;
        const ScopeState& state;
        const CaptureBuffers& buffers;
        EventPump& pump;
        GeneratorPanelOps& generator;
        FrontPanelScopeLink::WindowHandlers windowHandlers;
        std::function<void()> pressFunctionGenerator;  // the main window's SpeedButton25Click
        std::filesystem::path libraryFolder;           // the library waveform files
    };

    RemoteServers(SharedBlocks& blocks, Wiring wiring);
    RemoteServers(const RemoteServers&) = delete;
    RemoteServers& operator=(const RemoteServers&) = delete;

    ScopeLinkServer& scopeLink() { return scopeLink_; }
    GenLinkServer& genLink() { return genLink_; }
    SharedCapturePublisher& publisher() { return publisher_; }

  private:
    FrontPanelScopeLink panelLink_;
    ScopeLinkServer scopeLink_;
    GenLinkServer genLink_;
    SharedCapturePublisher publisher_;
};

}  // namespace vaskoria
