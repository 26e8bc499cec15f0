#pragma once
// Finding the instrument among the attached FTDI devices and configuring its FPGA. The
// instrument holds no configuration of its own: every connection lists the devices, opens the
// one with the instrument's serial number, and streams the FPGA image through the chip's
// bit-bang mode (DCLK, nCONFIG and DATA0 driven, nSTATUS read back). Then the link is set up
// for normal transfers and the panel defaults are pressed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vaskoria {

struct ScopeState;
class UsbLink;
class EventPump;

// FPGA configuration layout.
inline constexpr std::size_t kFpgaHeaderBytes = 66;
inline constexpr std::size_t kFpgaSyncSearchReads = 26;  // the pattern may end in the first 25
inline constexpr std::size_t kFpgaBodyLength = 54907;
inline constexpr std::size_t kFpgaImageLength = 3 + kFpgaBodyLength;
inline constexpr std::size_t kBusBytesPerImageByte = 16;
inline constexpr std::size_t kImageBytesPerWrite = 2048;  // 32768 bus bytes per write

// Bit-bang pins of the chip's data bus.
inline constexpr uint8_t kPinMaskOutputs = 0x07;  // DCLK, nCONFIG, DATA0
inline constexpr uint8_t kPinNConfig = 0x02;
inline constexpr uint8_t kPinNStatus = 0x08;

// Link settings for normal transfers after configuration.
inline constexpr uint32_t kResetPipeRetryCount = 1000;
inline constexpr uint8_t kLatencyTimerMs = 1;
inline constexpr uint32_t kUsbInTransferSize = 8460;
inline constexpr uint32_t kUsbOutTransferSize = 256;

// Largest configuration file read (the real one is about 55 KB).
inline constexpr std::uintmax_t kFpgaFileMaxBytes = 4 * 1024 * 1024;

// Offset of the first body byte: after the first 0xFF 0xFF 0xFF among the bytes that follow
// the header, ending no later than the 25th of them. Nothing when not found.
std::optional<std::size_t> fpgaBodyStart(std::span<const uint8_t> file);
// The image sent to the FPGA: three 0xFF, then the body bytes with their bit order reversed.
// Nothing when the sync pattern is missing or the body is short.
std::optional<std::vector<uint8_t>> fpgaImageFromFile(std::span<const uint8_t> file);
uint8_t reverseBits(uint8_t byte);

// One image byte as 16 bus bytes: two per bit, least significant bit first; DATA0 set with
// DCLK low, then DCLK raised (nCONFIG held high).
void ByteToBit(uint8_t byte, std::span<uint8_t, kBusBytesPerImageByte> out);

// What detection needs of the windows and the front panel.
class DetectionPort {
  public:
    virtual ~DetectionPort() = default;
    // Shows or hides "Loading, please wait..." on the main and big-screen windows. Showing
    // paints it at once and keeps the windows from taking input until it is hidden.
    virtual void showLoadingPanel(bool shown) = 0;
    // The calibration a re-detection runs when one was requested: the message, the
    // calibration itself and the position sliders.
    virtual void calibrateInstrument() = 0;
    // Presses 1 V/div on both channels and 1 ms/div, which sends the settings.
    virtual void applyDefaults() = 0;
    // Closes the main window (the instrument is gone).
    virtual void closeMainWindow() = 0;
};

class ScopeDetection {
  public:
    ScopeDetection(ScopeState& state, UsbLink& link, EventPump& pump, DetectionPort& host);
    ScopeDetection(const ScopeDetection&) = delete;
    ScopeDetection& operator=(const ScopeDetection&) = delete;

    // Detect and configure unless configured, then apply the defaults. test0 runs at start-up,
    // test2 after the hardware setup; test1 also calibrates in between when HWdialog is set.
    void test0();
    void test1();
    void test2();

    // Reads and checks the configuration file, then configures: 0 on success, -1 on failure.
    int LoadUSB();
    // Opens the instrument, configures the FPGA from FpgaImage and sets up the link.
    int LoadUSB_data();
    void SetNCONFIG(int level);
    bool GetNSTATUS();

    // The link's recovery after a failed call: re-detect while a device is attached, else
    // (or when the instrument does not come back) close the main window and leave the
    // device alone. Nothing while the program is closing.
    void recoverLink();

    // Loading is in progress (the windows take no input meanwhile).
    bool loading() const { return loading_; }
    const std::vector<uint8_t>& FpgaImage() const { return image_; }

  private:
    void detect(bool withCalibration);
    bool findInstrument();
    int failLoad();
    bool sendImage();

    ScopeState& state_;
    UsbLink& link_;
    EventPump& pump_;
    DetectionPort& host_;
    std::vector<uint8_t> image_;
    bool loading_ = false;
};

}  // namespace vaskoria
