#include "engine/core/scope_detection.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/instrument_identity.h"
#include "engine/core/scope_state.h"
#include "engine/core/usb_link.h"
#include "platform/core/event_pump.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

namespace {

// Reads the whole file, or nothing when it is missing, unreadable or implausibly large.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kFpgaFileMaxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

}  // namespace

uint8_t reverseBits(uint8_t byte) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (byte & (1 << i)) r = static_cast<uint8_t>(r | (0x80 >> i));
    return r;
}

std::optional<std::size_t> fpgaBodyStart(std::span<const uint8_t> file) {
    // The check follows each of the first 25 reads of the search; the 26th read is never
    // checked, so the pattern ends at offset 68..90.
    for (std::size_t read = 1; read < kFpgaSyncSearchReads; ++read) {
        const std::size_t offset = kFpgaHeaderBytes + read - 1;
        if (offset >= file.size()) return std::nullopt;
        if (read >= 3 && file[offset] == 0xFF && file[offset - 1] == 0xFF &&
            file[offset - 2] == 0xFF)
            return offset + 1;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> fpgaImageFromFile(std::span<const uint8_t> file) {
    const auto start = fpgaBodyStart(file);
    if (!start || file.size() - *start < kFpgaBodyLength) return std::nullopt;
    std::vector<uint8_t> image(kFpgaImageLength);
    image[0] = image[1] = image[2] = 0xFF;
    std::transform(file.begin() + static_cast<std::ptrdiff_t>(*start),
                   file.begin() + static_cast<std::ptrdiff_t>(*start + kFpgaBodyLength),
                   image.begin() + 3, reverseBits);
    return image;
}

void ByteToBit(uint8_t byte, std::span<uint8_t, kBusBytesPerImageByte> out) {
    for (int bit = 0; bit < 8; ++bit) {
        const bool one = byte & (1 << bit);
        out[static_cast<std::size_t>(2 * bit)] = one ? 0xFE : 0xFA;
        out[static_cast<std::size_t>(2 * bit + 1)] = one ? 0xFF : 0xFB;
    }
}

ScopeDetection::ScopeDetection(ScopeState& state, UsbLink& link, EventPump& pump,
                               DetectionPort& host)
    : state_(state), link_(link), pump_(pump), host_(host), image_(kFpgaImageLength, 0) {}

void ScopeDetection::test0() {
    detect(false);
}
void ScopeDetection::test1() {
    detect(true);
}
void ScopeDetection::test2() {
    detect(false);
}

void ScopeDetection::detect(bool withCalibration) {
    auto& lifecycle = state_.lifecycle;
    if (!lifecycle.UsbConfigured) {
        UsbLink::DetectionScope scope(link_);
        if (!findInstrument()) {
            lifecycle.DeviceMissing = 1;
            return;
        }
        lifecycle.DeviceMissing = 0;
        loading_ = true;
        host_.showLoadingPanel(true);
        const int result = LoadUSB();
        host_.showLoadingPanel(false);
        loading_ = false;
        if (result == -1) {
            lifecycle.DeviceMissing = 1;
            return;
        }
    }
    if (withCalibration && state_.flags.HWdialog) {
        host_.calibrateInstrument();
        lifecycle.RecPositionsStale = 1;
        state_.flags.HWdialog = 0;
    }
    host_.applyDefaults();
}

bool ScopeDetection::findInstrument() {
    if (link_.GetFTDeviceCount() != FtStatusCode::Ok) return false;
    bool match = false;
    // Every device is listed, also after a match.
    for (uint32_t i = 0; i < link_.FtDeviceCount; ++i)
        if (link_.GetFTSerialNumber(i) == FtStatusCode::Ok &&
            link_.FtSerialText == kInstrumentSerial)
            match = true;
    return match;
}

int ScopeDetection::LoadUSB() {
    const auto& folders = state_.folders;
    // The image comes from the program's own file; the copy in the settings folder is
    // refreshed from it but never read back, so a stale or edited copy cannot be loaded. The
    // copy replaces whatever stands at its place (a symbolic link is not followed), and a copy
    // that cannot be made leaves the configuration to go on.
    const auto file = readFile(folders.ProgramDir / kFpgaFileName);
    if (!file) return -1;
    replaceFile(folders.SettingsFolder / kFpgaFileName,
                std::string_view(reinterpret_cast<const char*>(file->data()), file->size()), 0644);
    auto image = fpgaImageFromFile(*file);
    if (!image) return -1;
    image_ = std::move(*image);
    return LoadUSB_data() == -1 ? -1 : 0;
}

int ScopeDetection::failLoad() {
    link_.closeQuietly();
    return -1;
}

void ScopeDetection::SetNCONFIG(int level) {
    link_.GetFTBitMode();
    const uint8_t pins = link_.FtPinState;
    link_.FtWriteBuffer()[0] = level ? static_cast<uint8_t>(pins | kPinNConfig)
                                     : static_cast<uint8_t>(pins & ~kPinNConfig);
    link_.WriteFTBuffer(1);
}

bool ScopeDetection::GetNSTATUS() {
    link_.GetFTBitMode();
    return link_.FtPinState & kPinNStatus;
}

int ScopeDetection::LoadUSB_data() {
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
    state_.lifecycle.UsbConfigured = 1;
    return 0;
}

bool ScopeDetection::sendImage() {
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

void ScopeDetection::recoverLink() {
    auto& lifecycle = state_.lifecycle;
    if (lifecycle.ShutdownStage != 0) return;
    // A failing re-count counts as no device: it is not reported again.
    if (link_.countDevicesQuietly() > 0) {
        lifecycle.UsbConfigured = 0;
        test1();
        if (lifecycle.DeviceMissing != 1) return;
    }
    lifecycle.ShutdownStage = 3;
    host_.closeMainWindow();
}

}  // namespace vaskoria
