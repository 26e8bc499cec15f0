#pragma once
// A USB oscilloscope behind the FtdiLink interface, for tests: it enumerates among other FTDI
// devices, takes the FPGA configuration in asynchronous bit-bang mode and checks it, decodes
// the command stream into the settings the instrument would apply, and answers an armed
// capture with the record the instrument sends, built from the signal a test gives it.
// Faults can be injected: a status code on any call, unplugging, short reads.
//
// Time does not pass here: a read returns at once with what is queued (as if its time limit
// had passed when fewer bytes are there).

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/ftdi_link.h"

namespace vaskoria::testing {

// Serial number of the simulated instrument (the one the program looks for).
std::string simulatedInstrumentSerial();

inline constexpr std::size_t kCaptureRecordBytes = 8193;
inline constexpr std::size_t kChannelSamples = 4096;
inline constexpr std::size_t kFpgaImageBytes = 54910;  // three 0xFF, then the body
inline constexpr std::size_t kFpgaBodyBytes = 54907;
inline constexpr std::size_t kCalibrationRecordBytes = 144;
inline constexpr std::size_t kSweepRecordBytes = 1 + 512;  // phase byte, then the sweep

// The instrument's record of one capture from the two channels' samples (4096 each, frame
// values 0..255, higher is a higher voltage): the ADC bytes fall as the voltage rises; byte 0
// carries nothing, bytes 1 and 2 are the last CH2/CH1 pair, from byte 3 on the pairs run from
// the first sample, CH2 first.
std::vector<uint8_t> buildCaptureRecord(std::span<const uint8_t> ch1, std::span<const uint8_t> ch2);

// A configuration file of the right shape: a 66-byte header, `gap` filler bytes, the sync
// pattern 0xFF 0xFF 0xFF, then `body`. The pattern ends at file offset 66 + gap + 2.
std::vector<uint8_t> buildConfigurationFile(std::span<const uint8_t> body, std::size_t gap = 0);
// A body of kFpgaBodyBytes pseudo-random bytes (fixed seed).
std::vector<uint8_t> syntheticFpgaBody(uint32_t seed = 7700);

enum class SimCall {
    DeviceCount,
    SerialNumber,
    Open,
    Close,
    Reset,
    Purge,
    QueueStatus,
    Read,
    Write,
    LatencyTimer,
    UsbParameters,
    ResetPipeRetryCount,
    SetBitMode,
    GetBitMode,
};

// One decoded message of the command stream.
struct SimMessage {
    enum class Kind { LongControl, ShortControl, Dac, Malformed };
    Kind kind = Kind::Malformed;
    std::array<uint16_t, 8> words{};  // long form: all eight; short form: words 0 and 1
    uint8_t dacAddress = 0;
    uint8_t dacValue = 0;
};

// What the instrument would apply, from the words and DAC values it received last.
struct SimAppliedSettings {
    std::array<uint16_t, 8> controlWords{};
    bool controlWordsReceived = false;
    std::map<uint8_t, uint8_t> dacs;  // address -> value

    uint8_t ch1RelayByte() const { return static_cast<uint8_t>(controlWords[0] >> 8); }
    uint8_t ch2RelayByte() const { return static_cast<uint8_t>(controlWords[0] & 0xFF); }
    uint8_t modeRegister() const { return static_cast<uint8_t>(controlWords[1] & 0xFF); }
    uint8_t triggerSourceBits() const { return (controlWords[1] >> 8) & 3; }
    bool triggerOff() const { return (controlWords[1] >> 11) & 1; }
    bool triggerSlopeBit() const { return (controlWords[1] >> 12) & 1; }
    bool startBit() const { return (controlWords[1] >> 13) & 1; }
    bool controlBit14() const { return (controlWords[1] >> 14) & 1; }
    bool controlBit15() const { return (controlWords[1] >> 15) & 1; }
    uint32_t holdoff10ns() const { return controlWords[2] | uint32_t{controlWords[3]} << 16; }
    uint32_t horizontalDelay10ns() const {
        return controlWords[4] | uint32_t{controlWords[5]} << 16;
    }
    uint32_t delayEventCount() const { return controlWords[6] | uint32_t{controlWords[7]} << 16; }
    bool calibrationRead() const { return modeRegister() & 0x80; }
    bool equivalentTime() const { return controlBit14() && !controlBit15(); }
    std::optional<uint8_t> dac(uint8_t address) const;
};

// The analog side of the instrument, for procedures that close a loop through it
// (calibration, autoset). The raw ADC level of a channel (the byte the instrument sends, which
// falls as the voltage rises) is
//   128 + countsPerDacStep * (offset DAC - dacZero) + rangeGroupError + fastTimeBaseError
//       - input volts / volts per division * 32,
// rounded and held within 0..255. A grounded input reads 0 V; AC coupling drops the input's
// `dcVolts`. The trigger comparator of a channel source sits at trigger DAC
// triggerBase + triggerPerCount * raw level; of EXT (open input) at extTriggerThreshold. A
// rising search (slope bit 0) fires once the DAC is at or above the comparator, a falling one
// (slope bit 1) once it is at or below it; a channel whose signal moves fires at any level.
struct SimAnalogChannel {
    double dacZero = 126;  // offset-DAC value that puts a grounded input at raw level 128
    // Raw counts added by the range groups: 2 V/0.2 V/20 mV, 1 V/0.1 V/10 mV, 0.5 V/50 mV/5 mV.
    std::array<double, 3> rangeGroupError{0, 0, 0};
    double fastTimeBaseError = 0;  // raw counts added at 2 us/div and faster
    double dcVolts = 0;
    std::function<double(double seconds)> input;  // volts at the input; empty: 0 V
};
// A generator's sine, as it stands at one capture.
struct SimSine {
    double hertz = 0;
    double peakVolts = 0;
    double offsetVolts = 0;
};
// A first-order circuit between the generator and CH1: a low-pass (or high-pass) with its
// corner at `cornerHz` and a gain in the pass band.
struct SimFirstOrderCircuit {
    double cornerHz = 1000;
    bool highPass = false;
    double gain = 1.0;
    std::complex<double> response(double hertz) const;
};
struct SimAnalogModel {
    SimAnalogChannel ch1;
    SimAnalogChannel ch2;
    // A generator wired to the inputs: when set, CH2 sees its output and CH1 the output
    // through `circuit` (in place of the channels' `input`). Asked once per capture for the
    // frequency and amplitude it was last set to.
    std::function<SimSine()> generator;
    SimFirstOrderCircuit circuit;
    // The circuit's input loads the generator: CH2 and the circuit see its output times this.
    double loading = 1.0;
    double countsPerDacStep = 1.5;
    double triggerBase = 40;
    double triggerPerCount = 0.4;
    double extTriggerThreshold = 50.4;
};

// The signal at the inputs for one capture (frame sample values, 4096 per channel).
struct SimSignal {
    std::vector<uint8_t> ch1 = std::vector<uint8_t>(kChannelSamples, 128);
    std::vector<uint8_t> ch2 = std::vector<uint8_t>(kChannelSamples, 128);
    uint8_t sweepPhase = 0;  // phase byte of an equivalent-time sweep
};

class SimulatedScope final : public FtdiLink {
  public:
    SimulatedScope();

    // --- The bus ---------------------------------------------------------------------
    // Foreign FTDI devices listed before the instrument (`before`) or after it.
    void addForeignDevice(const std::string& serial, bool before = true);
    // Instrument serial number (for tests of a wrong serial).
    void setInstrumentSerial(const std::string& serial) { instrumentSerial_ = serial; }
    // Pulls the cable: the instrument leaves the list and calls on its handle fail with
    // General IO Error until it is closed. Plugging it back starts it unconfigured.
    void unplug();
    void plugIn();
    bool pluggedIn() const { return pluggedIn_; }

    // --- Faults -----------------------------------------------------------------------
    // The next call of kind `call` (after `skip` successful ones) fails with `status`;
    // `times` < 0 fails every later call.
    void failCall(SimCall call, FtStatusCode status, int skip = 0, int times = 1);
    void clearFaults() { faults_.clear(); }
    // The next read returns at most `bytes` bytes (status Ok).
    void shortReadOnce(std::size_t bytes) { shortRead_ = bytes; }
    // The FPGA's nSTATUS line stays at `level` whatever nCONFIG does.
    void holdNStatus(std::optional<bool> level) { nStatusHeld_ = level; }
    // Hook run at the start of every call (e.g. to unplug in the middle of an operation).
    std::function<void(SimCall)> beforeCall;

    // --- The instrument ---------------------------------------------------------------
    // The image body the configuration must carry (the file body, bits as in the file);
    // empty accepts any body of the right length.
    void expectFpgaBody(std::vector<uint8_t> body) { expectedBody_ = std::move(body); }
    bool fpgaConfigured() const { return configured_; }
    // As if the FPGA had been loaded (for tests that start after the configuration).
    void markConfigured() { configured_ = true; }
    // Bytes written in bit-bang mode and their write sizes.
    std::size_t bitBangBytes() const { return bitBangBytes_; }
    const std::vector<std::size_t>& bitBangWrites() const { return bitBangWrites_; }
    // Image bytes the FPGA clocked in during the last configuration.
    const std::vector<uint8_t>& receivedImage() const { return image_; }

    // The signal of the next captures; `signalFor`, when set, is asked at each capture and
    // may depend on the applied settings.
    void setSignal(SimSignal signal) { signal_ = std::move(signal); }
    std::function<SimSignal(const SimAppliedSettings&)> signalFor;
    // While held the instrument is armed but does not trigger; releasing queues the capture.
    void holdTrigger(bool held);
    // Bytes that reach the queue per queue poll or read once the capture is there (0: all at
    // once).
    void setArrivalChunk(std::size_t bytes) { arrivalChunk_ = bytes; }

    // From now on the captures come from the analog model and the trigger waits for its
    // comparator (see SimAnalogModel); `signalFor` and setSignal no longer apply.
    void useAnalogModel(SimAnalogModel model);
    SimAnalogModel& analogModel() { return *analog_; }
    // The raw level of a grounded channel (1 or 2) under the applied settings.
    int analogRawLevel(int channel) const;

    // --- Recorder mode ----------------------------------------------------------------
    // Under the recorder's time base (mode register 0x02) a start queues one 10-byte packet
    // instead of a capture: byte 5 the CH2 sample, byte 6 the CH1 sample (raw device bytes,
    // as sent) of `recorderSignal` at the simulated time `recorderTime` (0 when unset); the
    // other bytes carry a filler. The reply can come late (after `polls` queue polls or
    // reads) or not at all.
    struct RecorderSample {
        uint8_t ch1 = 128;
        uint8_t ch2 = 128;
    };
    std::function<RecorderSample(double seconds)> recorderSignal;
    std::function<double()> recorderTime;
    enum class RecorderReply { Packet, Late, None };
    void setRecorderReply(RecorderReply reply, int polls = 0) {
        recorderReply_ = reply;
        recorderLatePolls_ = polls;
    }
    // Starts answered in recorder mode (also those whose packet never came).
    int recorderStarts() const { return recorderStarts_; }
    static constexpr uint8_t kRecorderModeRegister = 0x02;
    static constexpr std::size_t kRecorderPacketBytes = 10;

    const SimAppliedSettings& applied() const { return applied_; }
    const std::vector<SimMessage>& messages() const { return messages_; }
    void clearMessages() { messages_.clear(); }
    int capturesSent() const { return capturesSent_; }
    bool armed() const { return armed_; }
    // Starts refused because the sampling-mode bits (14, 15) were neither real time (0, 1) nor
    // equivalent time (1, 0): the instrument does not arm and sends nothing.
    int rejectedArms() const { return rejectedArms_; }
    // Queue polls and reads made while the chip was in bit-bang mode (the FPGA is being
    // loaded and no capture can come).
    int pollsInBitBang() const { return pollsInBitBang_; }

    // --- Link settings seen -----------------------------------------------------------
    int calls(SimCall call) const;
    std::optional<uint8_t> latencyTimer() const { return latency_; }
    std::optional<std::pair<uint32_t, uint32_t>> usbParameters() const { return usbParameters_; }
    std::optional<uint32_t> resetPipeRetryCount() const { return retryCount_; }
    uint8_t bitMode() const { return bitMode_; }
    std::size_t queued() const { return rx_.size(); }
    int opens() const { return calls(SimCall::Open); }

    // --- FtdiLink -----------------------------------------------------------------------
    FtStatusCode deviceCount(uint32_t& count) override;
    FtStatusCode serialNumber(uint32_t index, std::string& serial) override;
    FtStatusCode openBySerial(std::string_view serial) override;
    FtStatusCode close() override;
    bool isOpen() const override { return open_; }
    FtStatusCode reset() override;
    FtStatusCode purge(uint8_t mask) override;
    FtStatusCode queueStatus(uint32_t& bytes) override;
    FtStatusCode read(std::span<uint8_t> dest, std::chrono::milliseconds limit,
                      std::size_t& got) override;
    FtStatusCode write(std::span<const uint8_t> data, std::size_t& written) override;
    FtStatusCode setLatencyTimer(uint8_t milliseconds) override;
    FtStatusCode setUsbParameters(uint32_t inTransferSize, uint32_t outTransferSize) override;
    FtStatusCode setResetPipeRetryCount(uint32_t count) override;
    FtStatusCode setBitMode(uint8_t mask, uint8_t mode) override;
    FtStatusCode getBitMode(uint8_t& pins) override;

  private:
    struct Fault {
        FtStatusCode status;
        int skip;
        int times;
    };
    std::vector<std::string> listedSerials() const;
    // Counts the call and returns an injected fault, or the state of the handle.
    FtStatusCode enter(SimCall call, bool needsHandle);
    bool instrumentOpen() const { return open_ && openSerial_ == instrumentSerial_; }
    void bitBangByte(uint8_t byte);
    void commandByte(uint8_t byte);
    void finishControl();
    void finishDac();
    void apply(const SimMessage& message);
    void arm();
    void deliver();
    // Hands the chip what the instrument has sent (one chunk per call).
    void arrive();
    // Analog model (simulated_scope_analog.cpp).
    SimSignal analogSignal() const;
    bool analogTriggerFires() const;
    double analogRaw(int channel, double volts) const;

    std::string instrumentSerial_;
    std::vector<std::string> foreignBefore_;
    std::vector<std::string> foreignAfter_;
    bool pluggedIn_ = true;
    bool open_ = false;
    bool staleHandle_ = false;
    std::string openSerial_;

    std::map<SimCall, Fault> faults_;
    std::map<SimCall, int> callCounts_;
    std::optional<std::size_t> shortRead_;
    std::optional<bool> nStatusHeld_;

    // FTDI chip
    uint8_t bitMode_ = 0;
    uint8_t bitMask_ = 0;
    uint8_t pins_ = 0;
    std::optional<uint8_t> latency_;
    std::optional<std::pair<uint32_t, uint32_t>> usbParameters_;
    std::optional<uint32_t> retryCount_;
    std::deque<uint8_t> rx_;
    std::deque<uint8_t> pending_;  // bytes the instrument has yet to hand to the chip
    std::size_t arrivalChunk_ = 0;

    // FPGA configuration
    enum class FpgaPhase { Idle, Reset, Loading };
    FpgaPhase phase_ = FpgaPhase::Idle;
    bool nStatus_ = true;
    bool configured_ = false;
    std::vector<uint8_t> expectedBody_;
    std::vector<uint8_t> image_;
    int bitIndex_ = 0;
    uint8_t currentByte_ = 0;
    std::size_t bitBangBytes_ = 0;
    std::vector<std::size_t> bitBangWrites_;

    // Command stream decoder
    enum class Parse { Idle, ControlLow, ControlHigh, ControlEnd, DacLow, DacHigh, DacEnd };
    Parse parse_ = Parse::Idle;
    uint8_t pairFirst_ = 0;
    std::vector<uint8_t> bits_;
    SimAppliedSettings applied_;
    std::vector<SimMessage> messages_;

    // Acquisition
    SimSignal signal_;
    std::optional<SimAnalogModel> analog_;
    bool armed_ = false;
    bool armedStartBit_ = false;
    bool triggerHeld_ = false;
    int capturesSent_ = 0;
    int rejectedArms_ = 0;
    int pollsInBitBang_ = 0;

    // Recorder mode
    RecorderReply recorderReply_ = RecorderReply::Packet;
    int recorderLatePolls_ = 0;
    int heldPolls_ = 0;  // polls before the queued packet reaches the chip
    int recorderStarts_ = 0;
};

}  // namespace vaskoria::testing
