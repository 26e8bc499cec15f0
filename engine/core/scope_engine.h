#pragma once
// The oscilloscope program's context: the model state, the work buffers, the open main
// settings file and the device link and wait helper every operation uses. It is made before
// the main window and ends after every window, so a close in the middle of an operation
// never frees what that operation still uses.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/command_stream.h"
#include "engine/core/front_panel.h"
#include "engine/core/scope_state.h"
#include "engine/core/shared_blocks.h"
#include "engine/core/shared_capture_publisher.h"
#include "engine/core/usb_link.h"
#include "engine/core/work_buffers.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

class EventPump;
class FtdiLink;

class ScopeEngine {
  public:
    ScopeEngine(FtdiLink& link, EventPump& pump);
    ScopeEngine(const ScopeEngine&) = delete;
    ScopeEngine& operator=(const ScopeEngine&) = delete;
    ~ScopeEngine();

    ScopeState& state() { return state_; }
    const ScopeState& state() const { return state_; }
    WorkBuffers& workBuffers() { return buffers_; }
    FtdiLink& link() { return link_; }
    // The USB device link over `link` and the command stream that sends through it. The main
    // window becomes the link's host (error box, event loop) when it is created.
    UsbLink& usbLink() { return usbLink_; }
    CommandStream& commands() { return commands_; }
    // The front panel's handlers, which every window and server presses.
    FrontPanel& frontPanel() { return frontPanel_; }
    EventPump& pump() { return pump_; }
    // The capture path's large buffers (frame, spectrum frame, averaging store, history ring),
    // allocated once here, and Run/Single acquisition, which other windows drive.
    CaptureBuffers& captureBuffers() { return captureBuffers_; }
    Acquisition& acquisition() { return acquisition_; }

    // The three shared blocks. The program opens them before any window exists (throws
    // SharedBlockError); a context that opened none (a test) serves no blocks.
    // Every capture is then published in "ShareDSOData".
    void openSharedBlocks() {
        sharedBlocks_ = SharedBlocks::open();
        capturePublisher_.emplace(*sharedBlocks_->SharedCaptureView, state_, captureBuffers_);
        acquisition_.addView(*capturePublisher_);
    }
    SharedBlocks* sharedBlocks() { return sharedBlocks_ ? &*sharedBlocks_ : nullptr; }

    // The main settings file "Oskira.ini", open from creation until the close has written it.
    void openSettings(const std::filesystem::path& file);
    void closeSettings() { settings_.reset(); }
    IniFile* settings() { return settings_.get(); }

  private:
    FtdiLink& link_;
    EventPump& pump_;
    ScopeState state_;
    WorkBuffers buffers_;
    std::unique_ptr<IniFile> settings_;
    std::optional<SharedBlocks> sharedBlocks_;
    UsbLink usbLink_{link_};
    CommandStream commands_{state_, usbLink_};
    FrontPanel frontPanel_{state_, commands_, pump_};
    CaptureBuffers captureBuffers_;
    Acquisition acquisition_{state_, captureBuffers_, usbLink_, commands_, frontPanel_, pump_};
    std::optional<SharedCapturePublisher> capturePublisher_;
};

}  // namespace vaskoria
