/*
 * Simulates a USB oscilloscope at the level of FTDI calls, so tests can run a driver without
 * hardware. Each link call first goes through enter(), which counts it, runs the test's hook and
 * decides on an injected fault or handle error. Written bytes drive the FPGA pins in bit-bang
 * mode; once the image is accepted, other modes feed them to the command decoder. Decoded messages
 * update the applied settings, and a rising start bit arms the instrument and may queue a record
 * in pending_. Queue polls and reads move those bytes to rx_, from which read() serves them. A
 * driver must therefore open, configure, leave bit-bang mode and then send commands.
 */
#include "tests/support/simulated_scope.h"

#include <algorithm>
#include <random>

#include "engine/core/instrument_identity.h"

namespace vaskoria::testing {

namespace {

constexpr uint8_t kPinDclk = 0x01;
constexpr uint8_t kPinNConfig = 0x02;
constexpr uint8_t kPinData0 = 0x04;
constexpr uint8_t kPinNStatus = 0x08;
// The upper four pins read back as ones in getBitMode(), whatever was written to them.
constexpr uint8_t kUndrivenHigh = 0xF0;
constexpr std::size_t kHeaderBytes = 66;

// Mirrors the bit order: bit i moves to bit 7 - i, so 0x06 becomes 0x60.
uint8_t reversed(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= static_cast<uint8_t>(0x80 >> i);
    return r;
}

}  // namespace

// This is the built-in serial; setInstrumentSerial() on a scope does not change what it returns.
std::string simulatedInstrumentSerial() {
    return std::string(kInstrumentSerial);
}

// Samples missing from a short channel count as 0 and so go out as 255; samples past 4096 are
// ignored.
std::vector<uint8_t> buildCaptureRecord(std::span<const uint8_t> ch1,
                                        std::span<const uint8_t> ch2) {
    std::vector<uint8_t> record(kCaptureRecordBytes, 0);
    std::vector<uint8_t> s(2 * kChannelSamples);
    for (std::size_t i = 0; i < kChannelSamples; ++i) {
        s[2 * i] = i < ch2.size() ? ch2[i] : 0;
        s[2 * i + 1] = i < ch1.size() ? ch1[i] : 0;
    }
    // The loop stops one pair early: s[0..8189] fill record[3..8192], and the last pair, s[8190]
    // and s[8191], wraps round to bytes 1 and 2.
    for (std::size_t i = 0; i + 2 < s.size(); ++i) record[i + 3] = 255 - s[i];
    record[1] = 255 - s[s.size() - 2];
    record[2] = 255 - s[s.size() - 1];
    return record;
}

std::vector<uint8_t> buildConfigurationFile(std::span<const uint8_t> body, std::size_t gap) {
    // Header filler, the gap, the sync bytes, then the body.
    std::vector<uint8_t> file(kHeaderBytes + gap + 3 + body.size(), 0x00);
    // The header filler must not be 0xFF, or a search for the sync bytes could match inside the
    // header. The gap keeps its zeros for the same reason.
    std::fill_n(file.begin(), kHeaderBytes, uint8_t{0x5A});
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + gap), 3, uint8_t{0xFF});
    std::copy(body.begin(), body.end(),
              file.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + gap + 3));
    return file;
}

// The standard fixes the mt19937 sequence, so a seed gives the same body on every platform. The
// remainder modulo 255 lies in 0..254, so 0xFF does not occur anywhere in the body.
std::vector<uint8_t> syntheticFpgaBody(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> body(kFpgaBodyBytes);
    // No 0xFF runs at the start, so the sync search cannot end inside the body.
    for (auto& b : body) b = static_cast<uint8_t>(random() % 255);
    return body;
}

// An empty result means no value has arrived for this address, which keeps it distinct from a
// received 0.
std::optional<uint8_t> SimAppliedSettings::dac(uint8_t address) const {
    const auto it = dacs.find(address);
    if (it == dacs.end()) return std::nullopt;
    return it->second;
}

SimulatedScope::SimulatedScope() : instrumentSerial_(kInstrumentSerial) {}

void SimulatedScope::addForeignDevice(const std::string& serial, bool before) {
    (before ? foreignBefore_ : foreignAfter_).push_back(serial);
}

void SimulatedScope::unplug() {
    pluggedIn_ = false;
    // Only a handle on the instrument goes stale; an open foreign device keeps working. open_
    // stays true, so the caller has to close before openBySerial() can succeed again.
    if (instrumentOpen()) staleHandle_ = true;
    configured_ = false;
    phase_ = FpgaPhase::Idle;
    armed_ = false;
    rx_.clear();
    pending_.clear();
    applied_ = {};
    armedStartBit_ = false;
    parse_ = Parse::Idle;
}

void SimulatedScope::plugIn() {
    pluggedIn_ = true;
}

// There is one fault per kind of call, so a second failCall() for the same kind replaces the
// first, including its remaining counts.
void SimulatedScope::failCall(SimCall call, FtStatusCode status, int skip, int times) {
    faults_[call] = Fault{status, skip, times};
}

void SimulatedScope::holdTrigger(bool held) {
    triggerHeld_ = held;
    // Release delivers at once if armed, without asking the analog comparator.
    if (!held && armed_) deliver();
}

int SimulatedScope::calls(SimCall call) const {
    const auto it = callCounts_.find(call);
    return it == callCounts_.end() ? 0 : it->second;
}

// The order sets the indices serialNumber() accepts; unplugging the instrument shifts the devices
// after it down by one.
std::vector<std::string> SimulatedScope::listedSerials() const {
    std::vector<std::string> list = foreignBefore_;
    if (pluggedIn_) list.push_back(instrumentSerial_);
    list.insert(list.end(), foreignAfter_.begin(), foreignAfter_.end());
    return list;
}

FtStatusCode SimulatedScope::enter(SimCall call, bool needsHandle) {
    ++callCounts_[call];
    // The hook runs before the fault lookup and the handle check, so a fault it injects or an
    // unplug it makes already affects this call.
    if (beforeCall) beforeCall(call);
    if (auto it = faults_.find(call); it != faults_.end()) {
        Fault& fault = it->second;
        // With skip 1 and times 2 the first call passes, the next two fail and the fourth passes
        // again. A skipped call still faces the handle check below.
        if (fault.skip > 0) {
            --fault.skip;
        } else {
            // The status is copied out first because erasing the entry destroys the object that
            // fault refers to.
            const FtStatusCode status = fault.status;
            if (fault.times > 0 && --fault.times == 0) faults_.erase(it);
            return status;
        }
    }
    if (needsHandle) {
        if (!open_) return FtStatusCode::InvalidHandle;
        if (staleHandle_) return FtStatusCode::IoError;
    }
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::deviceCount(uint32_t& count) {
    if (const auto s = enter(SimCall::DeviceCount, false); s != FtStatusCode::Ok) return s;
    count = static_cast<uint32_t>(listedSerials().size());
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::serialNumber(uint32_t index, std::string& serial) {
    if (const auto s = enter(SimCall::SerialNumber, false); s != FtStatusCode::Ok) return s;
    const auto list = listedSerials();
    if (index >= list.size()) return FtStatusCode::DeviceNotFound;
    serial = list[index];
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::openBySerial(std::string_view serial) {
    if (const auto s = enter(SimCall::Open, false); s != FtStatusCode::Ok) return s;
    // The link holds one handle at a time, so a second open fails even for another device.
    if (open_) return FtStatusCode::DeviceNotOpened;
    const auto list = listedSerials();
    if (std::find(list.begin(), list.end(), serial) == list.end())
        return FtStatusCode::DeviceNotFound;
    open_ = true;
    staleHandle_ = false;
    openSerial_ = std::string(serial);
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::close() {
    // No handle check here: a stale handle must still close, as that is how a caller recovers from
    // an unplug. An injected fault leaves the link open.
    if (const auto s = enter(SimCall::Close, false); s != FtStatusCode::Ok) return s;
    if (!open_) return FtStatusCode::InvalidHandle;
    open_ = false;
    staleHandle_ = false;
    bitMode_ = 0;
    openSerial_.clear();
    return FtStatusCode::Ok;
}

// Counts the call and reports faults only; queued bytes, bit mode and FPGA state stay as they are.
FtStatusCode SimulatedScope::reset() {
    return enter(SimCall::Reset, true);
}

FtStatusCode SimulatedScope::purge(uint8_t mask) {
    if (const auto s = enter(SimCall::Purge, true); s != FtStatusCode::Ok) return s;
    // Bytes still in pending_ survive a purge and can turn up at a later poll.
    if (mask & kFtPurgeRx) rx_.clear();
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::queueStatus(uint32_t& bytes) {
    if (const auto s = enter(SimCall::QueueStatus, true); s != FtStatusCode::Ok) return s;
    if (bitMode_ == kFtBitModeAsyncBitBang) ++pollsInBitBang_;
    // Polling itself moves the data on, so the count already includes what arrives with this call.
    arrive();
    bytes = static_cast<uint32_t>(rx_.size());
    return FtStatusCode::Ok;
}

void SimulatedScope::arrive() {
    // With two held polls, two calls bring nothing and the third brings the data.
    if (heldPolls_ > 0) {
        --heldPolls_;
        return;
    }
    // With a chunk of 4096, a capture of 8193 bytes takes three calls: 4096, 4096 and 1.
    const std::size_t move =
        arrivalChunk_ == 0 ? pending_.size() : std::min(arrivalChunk_, pending_.size());
    rx_.insert(rx_.end(), pending_.begin(), pending_.begin() + static_cast<long>(move));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(move));
}

FtStatusCode SimulatedScope::read(std::span<uint8_t> dest, std::chrono::milliseconds,
                                  std::size_t& got) {
    // Cleared before the checks, so a failed call reports 0 bytes.
    got = 0;
    if (const auto s = enter(SimCall::Read, true); s != FtStatusCode::Ok) return s;
    if (bitMode_ == kFtBitModeAsyncBitBang) ++pollsInBitBang_;
    arrive();
    std::size_t n = std::min(dest.size(), rx_.size());
    // The limit is used up by this read even if fewer bytes were queued; what it holds back stays
    // in rx_ for the next read.
    if (shortRead_) {
        n = std::min(n, *shortRead_);
        shortRead_.reset();
    }
    std::copy_n(rx_.begin(), n, dest.begin());
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<long>(n));
    got = n;
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::write(std::span<const uint8_t> data, std::size_t& written) {
    written = 0;
    if (const auto s = enter(SimCall::Write, true); s != FtStatusCode::Ok) return s;
    // All bytes count as written even when nothing interprets them: a foreign device, or an
    // unconfigured FPGA outside bit-bang mode, drops them silently.
    written = data.size();
    if (!instrumentOpen()) return FtStatusCode::Ok;
    if (bitMode_ == kFtBitModeAsyncBitBang) {
        bitBangBytes_ += data.size();
        bitBangWrites_.push_back(data.size());
        for (uint8_t b : data) bitBangByte(b);
    } else if (configured_) {
        for (uint8_t b : data) commandByte(b);
    }
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::setLatencyTimer(uint8_t milliseconds) {
    if (const auto s = enter(SimCall::LatencyTimer, true); s != FtStatusCode::Ok) return s;
    // Stored only after the call succeeds, so the getter stays empty until a setting has been
    // accepted. The next two setters work the same way.
    latency_ = milliseconds;
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::setUsbParameters(uint32_t inTransferSize, uint32_t outTransferSize) {
    if (const auto s = enter(SimCall::UsbParameters, true); s != FtStatusCode::Ok) return s;
    usbParameters_ = {inTransferSize, outTransferSize};
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::setResetPipeRetryCount(uint32_t count) {
    if (const auto s = enter(SimCall::ResetPipeRetryCount, true); s != FtStatusCode::Ok) return s;
    retryCount_ = count;
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::setBitMode(uint8_t mask, uint8_t mode) {
    if (const auto s = enter(SimCall::SetBitMode, true); s != FtStatusCode::Ok) return s;
    if (!instrumentOpen()) {
        bitMode_ = mode;
        return FtStatusCode::Ok;
    }
    if (mode == kFtBitModeAsyncBitBang) {
        bitMode_ = mode;
        // The mask must be in place before bitBangByte() below, which uses it to choose the pins
        // it may change. If the mask covers nCONFIG, entering the mode pulls it low and so
        // discards a loaded configuration.
        bitMask_ = mask;
        bitBangWrites_.clear();
        bitBangBytes_ = 0;
        // The outputs start low when bit-bang mode is entered.
        bitBangByte(static_cast<uint8_t>(pins_ & ~mask));
    } else {
        // Every other mode is recorded as reset, whichever value was asked for.
        bitMode_ = kFtBitModeReset;
        // Leaving bit-bang mode with the image incomplete abandons the configuration.
        if (!configured_) phase_ = FpgaPhase::Idle;
    }
    return FtStatusCode::Ok;
}

FtStatusCode SimulatedScope::getBitMode(uint8_t& pins) {
    if (const auto s = enter(SimCall::GetBitMode, true); s != FtStatusCode::Ok) return s;
    // A level held by the test wins over the one the FPGA model would show. With nCONFIG as the
    // sole high output and nSTATUS high, the result is 0xFA.
    const bool status = nStatusHeld_.value_or(nStatus_);
    pins = static_cast<uint8_t>((pins_ & 0x07) | (status ? kPinNStatus : 0) | kUndrivenHigh);
    return FtStatusCode::Ok;
}

void SimulatedScope::bitBangByte(uint8_t byte) {
    const uint8_t old = pins_;
    pins_ = static_cast<uint8_t>((pins_ & ~bitMask_) | (byte & bitMask_));
    const bool nConfig = pins_ & kPinNConfig;
    if (!nConfig) {
        // The load state is cleared once on entering reset; further bytes with nCONFIG low leave
        // it alone.
        if (old & kPinNConfig || phase_ != FpgaPhase::Reset) {
            phase_ = FpgaPhase::Reset;
            configured_ = false;
            image_.clear();
            bitIndex_ = 0;
            currentByte_ = 0;
        }
        nStatus_ = false;
        return;
    }
    if (phase_ == FpgaPhase::Reset) {
        phase_ = FpgaPhase::Loading;
        nStatus_ = true;
    }
    // Data is sampled on the rising clock edge only, so a bit normally takes two bytes: clock low,
    // then clock high. Clocks beyond a full image are ignored.
    const bool clockRose = !(old & kPinDclk) && (pins_ & kPinDclk);
    if (phase_ != FpgaPhase::Loading || !clockRose || image_.size() >= kFpgaImageBytes) return;
    // The first bit clocked in is the lowest: 1, 0, 1 and five zeros give 0x05.
    if (pins_ & kPinData0) currentByte_ |= static_cast<uint8_t>(1 << bitIndex_);
    if (++bitIndex_ < 8) return;
    image_.push_back(currentByte_);
    bitIndex_ = 0;
    currentByte_ = 0;
    if (image_.size() < kFpgaImageBytes) return;
    bool ok = image_[0] == 0xFF && image_[1] == 0xFF && image_[2] == 0xFF;
    if (ok && !expectedBody_.empty()) {
        // The expected body is in file bit order while the image is assembled lowest bit first,
        // hence the reversal: file byte 0x01 must arrive as 0x80. An expected body that is too
        // short fails the check.
        for (std::size_t i = 0; i < kFpgaBodyBytes && ok; ++i)
            ok = i < expectedBody_.size() && reversed(image_[3 + i]) == expectedBody_[i];
    }
    // Decided once, at the last image byte. After a rejection the image stays full, so another
    // attempt needs nCONFIG low first.
    configured_ = ok;
}

// Decodes one byte at a time with its state in members, so a message may be split over several
// writes. A control bit b is the pair 0xFE|b, 0xFC|b and the message ends with 0xF7 0xFF. A DAC
// message starts with 0xFD, sends each bit as 0xFC|b, 0xFE|b and ends with 0xFB 0xFF.
void SimulatedScope::commandByte(uint8_t byte) {
    // The default message kind is Malformed. The offending byte is consumed and decoding starts
    // afresh with the next one, so one broken message can leave several malformed entries.
    auto fail = [this] {
        messages_.push_back(SimMessage{});
        bits_.clear();
        parse_ = Parse::Idle;
    };
    switch (parse_) {
        case Parse::Idle:
            bits_.clear();
            if (byte == 0xFD) {
                parse_ = Parse::DacLow;
            } else if ((byte & 0xFE) == 0xFE) {
                // Control messages have no start byte: this is already the first half of the first
                // bit.
                pairFirst_ = byte;
                parse_ = Parse::ControlHigh;
            } else {
                fail();
            }
            break;
        case Parse::ControlHigh:
            // Both halves must carry the same bit: 0xFF needs 0xFD after it, and 0xFE needs 0xFC.
            if (byte != (0xFC | (pairFirst_ & 1))) return fail();
            bits_.push_back(pairFirst_ & 1);
            parse_ = Parse::ControlLow;
            break;
        case Parse::ControlLow:
            if ((byte & 0xFE) == 0xFE) {
                pairFirst_ = byte;
                parse_ = Parse::ControlHigh;
            } else if (byte == 0xF7) {
                parse_ = Parse::ControlEnd;
            } else {
                fail();
            }
            break;
        case Parse::ControlEnd:
            if (byte != 0xFF) return fail();
            finishControl();
            break;
        case Parse::DacLow:
            if ((byte & 0xFE) == 0xFC) {
                pairFirst_ = byte;
                parse_ = Parse::DacHigh;
            } else if (byte == 0xFB) {
                parse_ = Parse::DacEnd;
            } else {
                fail();
            }
            break;
        case Parse::DacHigh:
            if (byte != (0xFE | (pairFirst_ & 1))) return fail();
            bits_.push_back(pairFirst_ & 1);
            parse_ = Parse::DacLow;
            break;
        case Parse::DacEnd:
            if (byte != 0xFF) return fail();
            finishDac();
            break;
    }
}

void SimulatedScope::finishControl() {
    parse_ = Parse::Idle;
    SimMessage m;
    auto word = [this](std::size_t first) {
        uint16_t w = 0;
        for (std::size_t i = 0; i < 16; ++i) w = static_cast<uint16_t>(w << 1 | bits_[first + i]);
        return w;
    };
    // The bit count alone tells the forms apart; any other length stays Malformed, is logged and
    // changes no settings.
    if (bits_.size() == 128) {
        m.kind = SimMessage::Kind::LongControl;
        // Words arrive highest first, each with its top bit first: bits 0..15 are word 7 and bits
        // 112..127 are word 0.
        for (std::size_t i = 0; i < 8; ++i) m.words[7 - i] = word(16 * i);
    } else if (bits_.size() == 32) {
        m.kind = SimMessage::Kind::ShortControl;
        m.words[1] = word(0);
        m.words[0] = word(16);
    }
    bits_.clear();
    messages_.push_back(m);
    apply(m);
}

void SimulatedScope::finishDac() {
    parse_ = Parse::Idle;
    SimMessage m;
    // Three address bits, then eight value bits: 010 10000000 gives 0x280, so address 2 and value
    // 0x80.
    if (bits_.size() == 11) {
        unsigned w = 0;
        for (uint8_t b : bits_) w = w << 1 | b;
        m.kind = SimMessage::Kind::Dac;
        m.dacAddress = static_cast<uint8_t>(w >> 8);
        m.dacValue = static_cast<uint8_t>(w & 0xFF);
    }
    bits_.clear();
    messages_.push_back(m);
    apply(m);
}

void SimulatedScope::apply(const SimMessage& m) {
    switch (m.kind) {
        case SimMessage::Kind::Malformed:
            return;
        case SimMessage::Kind::Dac:
            applied_.dacs[m.dacAddress] = m.dacValue;
            // An armed instrument waiting for its trigger sees the new threshold.
            if (armed_ && analog_ && !triggerHeld_ && analogTriggerFires()) deliver();
            return;
        case SimMessage::Kind::LongControl:
            applied_.controlWords = m.words;
            break;
        case SimMessage::Kind::ShortControl:
            // The short form leaves words 2 to 7 as the last long form set them.
            applied_.controlWords[0] = m.words[0];
            applied_.controlWords[1] = m.words[1];
            break;
    }
    // Arming needs a low-to-high change of the start bit. Repeating a message with the bit high
    // does not start another capture; the driver must send it low in between.
    const bool wasStarted = armedStartBit_;
    applied_.controlWordsReceived = true;
    armedStartBit_ = applied_.startBit();
    if (!armedStartBit_) {
        // Start bit low: the instrument stops; a capture not handed to the chip is dropped.
        armed_ = false;
        pending_.clear();
    } else if (!wasStarted) {
        // The start bit has already been noted as high, so a refused start also needs a low before
        // the next attempt.
        if (applied_.controlBit14() == applied_.controlBit15()) {
            ++rejectedArms_;
            return;
        }
        arm();
    }
}

void SimulatedScope::arm() {
    armed_ = true;
    // Without the analog model and with the trigger free, the record is queued inside the write
    // that armed it, so armed() is false again when that write returns. With the model, a later
    // DAC message repeats the comparison.
    if (!triggerHeld_ && (!analog_ || analogTriggerFires())) deliver();
}

void SimulatedScope::deliver() {
    armed_ = false;
    // The mode decides the reply in this order: recorder, calibration read, equivalent time,
    // ordinary capture. Recorder packets do not count in capturesSent_.
    if (applied_.modeRegister() == kRecorderModeRegister) {
        ++recorderStarts_;
        if (recorderReply_ == RecorderReply::None) return;
        const RecorderSample sample =
            recorderSignal ? recorderSignal(recorderTime ? recorderTime() : 0.0) : RecorderSample{};
        std::array<uint8_t, kRecorderPacketBytes> packet{};
        // Filler runs from 0xA0 to 0xA9, with bytes 5 and 6 then overwritten. Unlike capture
        // samples, these two are not inverted.
        for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>(0xA0 + i);
        packet[5] = sample.ch2;
        packet[6] = sample.ch1;
        pending_.insert(pending_.end(), packet.begin(), packet.end());
        heldPolls_ = recorderReply_ == RecorderReply::Late ? recorderLatePolls_ : 0;
        return;
    }
    // The analog model comes first, then signalFor, then the fixed signal. The samples are taken
    // now, so settings changed before the bytes are read do not alter the record.
    const SimSignal signal = analog_ ? analogSignal() : signalFor ? signalFor(applied_) : signal_;
    std::vector<uint8_t> record;
    auto raw = [](const std::vector<uint8_t>& samples, std::size_t i) {
        return static_cast<uint8_t>(255 - (i < samples.size() ? samples[i] : 0));
    };
    if (applied_.calibrationRead()) {
        record.assign(kCalibrationRecordBytes, 0);
        // The 144 bytes hold 71 pairs in bytes 1 to 142; bytes 0 and 143 stay 0.
        for (std::size_t i = 0; 2 + 2 * i < record.size(); ++i) {
            record[1 + 2 * i] = raw(signal.ch2, i);
            record[2 + 2 * i] = raw(signal.ch1, i);
        }
    } else if (applied_.equivalentTime()) {
        record.assign(kSweepRecordBytes, 0);
        record[0] = signal.sweepPhase;
        // The 205 pairs start after the phase byte and four zero bytes, filling bytes 5 to 414;
        // the rest of the 513 stays 0.
        for (std::size_t r = 0; r < 205; ++r) {
            record[1 + 4 + 2 * r] = raw(signal.ch2, r);
            record[1 + 5 + 2 * r] = raw(signal.ch1, r);
        }
    } else {
        record = buildCaptureRecord(signal.ch1, signal.ch2);
    }
    // Appended to pending_, not rx_: the host sees the bytes only as later polls or reads call
    // arrive().
    pending_.insert(pending_.end(), record.begin(), record.end());
    ++capturesSent_;
}

}  // namespace vaskoria::testing
