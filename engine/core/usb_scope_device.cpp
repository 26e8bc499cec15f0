#include "engine/core/usb_scope_device.h"

#include <string_view>

#include "engine/core/fpga_image.h"
#include "engine/core/instrument_identity.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "platform/core/event_pump.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

UsbScopeDevice::UsbScopeDevice(ScopeState& state, UsbLink& link, EventPump& pump,
                               const ModelProfile& profile)
    : state_(state),
      link_(link),
      pump_(pump),
      commands_(state, link, profile),
      image_(kFpgaImageLength, 0) {}

bool UsbScopeDevice::findInstrument() {
    UsbLink::DetectionScope scope(link_);
    if (link_.GetFTDeviceCount() != FtStatusCode::Ok) return false;
    bool match = false;
    // Every device is listed, also after a match.
    for (uint32_t i = 0; i < link_.FtDeviceCount; ++i)
        if (link_.GetFTSerialNumber(i) == FtStatusCode::Ok &&
            link_.FtSerialText == kInstrumentSerial)
            match = true;
    return match;
}

int UsbScopeDevice::configure() {
    UsbLink::DetectionScope scope(link_);
    return LoadUSB();
}

bool UsbScopeDevice::anyDeviceAttached() {
    // A failing count counts as no device: it is not reported again.
    return link_.countDevicesQuietly() > 0;
}

int UsbScopeDevice::LoadUSB() {
    const auto& folders = state_.folders;
    // The image comes from the program's own file; the copy in the settings folder is
    // refreshed from it but never read back, so a stale or edited copy cannot be loaded. The
    // copy replaces whatever stands at its place (a symbolic link is not followed), and a copy
    // that cannot be made leaves the configuration to go on.
    const auto file = readFpgaFile(folders.ProgramDir / kFpgaFileName);
    if (!file) return -1;
    replaceFile(folders.SettingsFolder / kFpgaFileName,
                std::string_view(reinterpret_cast<const char*>(file->data()), file->size()), 0644);
    auto image = fpgaImageFromFile(*file);
    if (!image) return -1;
    image_ = std::move(*image);
    return LoadUSB_data() == -1 ? -1 : 0;
}

int UsbScopeDevice::failLoad() {
    link_.closeQuietly();
    return -1;
}

void UsbScopeDevice::SetNCONFIG(int level) {
    link_.GetFTBitMode();
    const uint8_t pins = link_.FtPinState;
    link_.FtWriteBuffer()[0] = level ? static_cast<uint8_t>(pins | kPinNConfig)
                                     : static_cast<uint8_t>(pins & ~kPinNConfig);
    link_.WriteFTBuffer(1);
}

bool UsbScopeDevice::GetNSTATUS() {
    link_.GetFTBitMode();
    return link_.FtPinState & kPinNStatus;
}

int UsbScopeDevice::LoadUSB_data() {
    // A re-detection opens the device again: the old handle goes first.
    link_.closeQuietly();
    if (link_.Open_USB_Device_By_Serial_Number(kInstrumentSerial) != FtStatusCode::Ok) return -1;
    link_.ResetFTDevice();
    link_.SetFTBitMode(kPinMaskOutputs, kFtBitModeAsyncBitBang);
    link_.FtWriteBuffer()[0] = 0xFF;
    link_.WriteFTBuffer(1);

    SetNCONFIG(1);
    SetNCONFIG(0);
    if (link_.faulted()) return failLoad();
    if (GetNSTATUS()) {  // the FPGA did not enter its reset
        SetNCONFIG(1);
        return failLoad();
    }
    SetNCONFIG(1);
    if (link_.faulted()) return failLoad();
    if (!GetNSTATUS()) {  // the FPGA did not leave its reset
        SetNCONFIG(1);
        return failLoad();
    }
    if (!sendImage()) return failLoad();

    link_.SetFTBitMode(kPinMaskOutputs, kFtBitModeReset);
    link_.PurgeFTTx();
    link_.ResetFTDevice();
    link_.SetFTResetPipeRetryCount(kResetPipeRetryCount);
    link_.SetFTLatencyTimer(kLatencyTimerMs);
    link_.SetFTUSBParameters(kUsbInTransferSize, kUsbOutTransferSize);
    if (link_.faulted()) return failLoad();
    // The device stays open for the program's life; the detection marks it configured.
    return 0;
}

bool UsbScopeDevice::sendImage() {
    auto buffer = link_.FtWriteBuffer();
    std::size_t filled = 0;
    auto flush = [&] {
        const bool ok = link_.WriteFTBuffer(filled) == filled && !link_.faulted();
        filled = 0;
        // The windows repaint between the writes; they take no input while loading.
        pump_.processPending();
        return ok && !link_.faulted();
    };
    for (uint8_t byte : image_) {
        ByteToBit(byte, buffer.subspan(filled).first<kBusBytesPerImageByte>());
        filled += kBusBytesPerImageByte;
        if (filled == kImageBytesPerWrite * kBusBytesPerImageByte && !flush()) return false;
    }
    return filled == 0 || flush();
}

std::optional<std::size_t> UsbScopeDevice::queuedBytes() {
    link_.GetFTQueueStatus();
    if (link_.faulted()) return std::nullopt;
    return link_.FtQueueBytes;
}

bool UsbScopeDevice::faulted() const {
    return link_.faulted();
}

std::optional<std::span<const uint8_t>> UsbScopeDevice::read(std::size_t count) {
    if (count > UsbLink::kBufferSize) return std::nullopt;
    if (link_.ReadFTBuffer(count) != count || link_.FtStatus != FtStatusCode::Ok)
        return std::nullopt;
    return std::span<const uint8_t>(link_.FtReadBuffer().first(count));
}

}  // namespace vaskoria
