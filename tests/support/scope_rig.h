#pragma once
// A connected-instrument rig for engine tests: the simulated instrument behind the real USB
// device link, detection and command stream, with the program and settings folders in a
// temporary directory holding a synthetic "dqu7701.bit".

#include <filesystem>
#include <vector>

#include "engine/core/command_stream.h"
#include "engine/core/scope_detection.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "engine/core/usb_scope_device.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/fake_usb_host.h"
#include "tests/support/simulated_scope.h"

namespace vaskoria::testing {

class ScopeRig {
  public:
    ScopeRig();
    ~ScopeRig();
    ScopeRig(const ScopeRig&) = delete;
    ScopeRig& operator=(const ScopeRig&) = delete;

    // Runs the start-up detection (test0) and returns whether the instrument is configured.
    bool connect();
    // Writes the program folder's configuration file.
    void writeProgramFile(const std::vector<uint8_t>& bytes);
    std::filesystem::path programFile() const;
    std::filesystem::path settingsCopy() const;

    std::filesystem::path root;
    std::vector<uint8_t> body = syntheticFpgaBody();
    SimulatedScope scope;
    FakeUsbLinkPort linkHost;
    FakeDetectionPort detectionHost;
    FakeEventPump pump;
    ScopeState state;
    UsbLink link{scope, linkHost};
    UsbScopeDevice device{state, link, pump, dqu7700Profile()};
    ScopeDetection detection{state, device, detectionHost};
    CommandStream& commands = device.commands();
};

}  // namespace vaskoria::testing
