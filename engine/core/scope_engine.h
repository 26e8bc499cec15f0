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
#include "engine/core/model_profile.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "engine/core/shared_blocks.h"
#include "engine/core/shared_capture_publisher.h"
#include "engine/core/usb_link.h"
#include "engine/core/usb_scope_device.h"
#include "engine/core/work_buffers.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

class EventPump;
class FtdiLink;

class ScopeEngine {
  public:
    // The model the program is built for: the DQU7700 unless the build names another.
    ScopeEngine(FtdiLink& link, EventPump& pump, const ModelProfile& profile = dqu7700Profile());
    ScopeEngine(const ScopeEngine&) = delete;
    ScopeEngine& operator=(const ScopeEngine&) = delete;
    ~ScopeEngine();

    const ModelProfile& profile() const { return profile_; }
    ScopeState& state() { return state_; }
    const ScopeState& state() const { return state_; }
    WorkBuffers& workBuffers() { return buffers_; }
    FtdiLink& link() { return link_; }
    // The USB device link over `link` and the command stream that sends through it. The main
    // window becomes the link's host (error box, event loop) when it is created.
    UsbLink& usbLink() { return usbLink_; }
    CommandStream& commands() { return usbDevice_.commands(); }
    // The device the front panel and acquisition use: the USB instrument, or the demo
    // back-end while the program runs in demo mode.
    ScopeDevice& device() { return device_; }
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
        capturePublisher_.emplace(*sharedBlocks_->SharedCaptureView, profile_, state_,
                                  captureBuffers_);
        acquisition_.addView(*capturePublisher_);
    }
    SharedBlocks* sharedBlocks() { return sharedBlocks_ ? &*sharedBlocks_ : nullptr; }

    // The main settings file "Oskira.ini", open from creation until the close has written it.
    void openSettings(const std::filesystem::path& file);
    void closeSettings() { settings_.reset(); }
    IniFile* settings() { return settings_.get(); }

  private:
    const ModelProfile& profile_;
    FtdiLink& link_;
    EventPump& pump_;
    ScopeState state_;
    WorkBuffers buffers_;
    std::unique_ptr<IniFile> settings_;
    std::optional<SharedBlocks> sharedBlocks_;
    UsbLink usbLink_{link_};
    UsbScopeDevice usbDevice_{state_, usbLink_};
    DemoScopeDevice demoDevice_{state_};
    SelectedScopeDevice device_{state_, usbDevice_, demoDevice_};
    FrontPanel frontPanel_{profile_, state_, device_, pump_};
    CaptureBuffers captureBuffers_;
    Acquisition acquisition_{state_, captureBuffers_, device_, frontPanel_, pump_};
    std::optional<SharedCapturePublisher> capturePublisher_;
};

}  // namespace vaskoria
