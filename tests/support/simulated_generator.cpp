/*
 * Plays the device end of a pty: bytes the program writes are framed into command blocks, checked,
 * decoded into one device state and answered on the test's clock. Nothing runs by itself; the test
 * calls service(), which feeds each byte to take(), and take() hands a complete block to
 * endBlock(). A reply falls due only once a configuration block has ended, and other commands
 * count as premature until that reply. The output functions compute frequency and volts from the
 * last decoded blocks and change nothing.
 */
#include "tests/support/simulated_generator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vaskoria::testing {

// Declared here by hand, so the signature must be kept in step with its definition. An empty
// string means the settings are as expected.
std::string simulatedGeneratorLineProblem(int masterFd);

namespace {

// Number of bytes that follow the command byte. Commands 0x06 and 0x07 fall to the default and
// carry none; the 0x08 length must equal the size of the configuration given to the constructor,
// or no stream can match it.
std::size_t payloadSize(uint8_t command) {
    switch (command) {
        case 0x01:
            return 4;
        case 0x03:
            return 16;
        case 0x04:
            return 8192;
        case 0x08:
            return 54907;
        default:
            return 0;
    }
}

std::string hex(uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

}  // namespace

SimulatedGenerator::SimulatedGenerator(std::vector<uint8_t> configuration)
    : configuration_(std::move(configuration)) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed";
        return;
    }
    slavePath_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The generator keeps its own end of the slave open, so the pty outlives every close of the
    // program's port and the port can be opened again.
}

SimulatedGenerator::~SimulatedGenerator() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

// The failure is non-fatal, so decoding goes on after it and one run can collect several
// violations.
void SimulatedGenerator::violation(const std::string& what) {
    violations_.push_back(what);
    ADD_FAILURE() << "generator protocol violation at " << now_.count() << " ms: " << what;
}

void SimulatedGenerator::note(const std::string& what) {
    log_.push_back(std::to_string(now_.count()) + " ms: " + what);
}

void SimulatedGenerator::sendRaw(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        ADD_FAILURE() << "pty write failed";
    note("sent \"" + std::string(bytes) + "\"");
}

void SimulatedGenerator::checkLineSettings() {
    const std::string problem = simulatedGeneratorLineProblem(master_);
    if (!problem.empty()) violation("line settings:" + problem);
}

// The time is stored first because log entries, violations and the reply's due time are all taken
// from it.
void SimulatedGenerator::service(Clock now) {
    now_ = now;
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // The master is non-blocking, so a drained pty makes read return -1 and ends the loop; a
        // blocking descriptor would hang the test here.
        if (n <= 0) break;
        // Checked once, when the first bytes arrive: the program must have opened and set up the
        // port by then, which it cannot have done at construction.
        if (!lineChecked_) {
            checkLineSettings();
            lineChecked_ = true;
        }
        received_ += static_cast<std::size_t>(n);
        for (ssize_t i = 0; i < n; ++i) take(buffer[i]);
    }
    // Runs after the read loop, so a reply without delay goes out in the same call that completed
    // the configuration. A command read in that same batch still counts as sent before the answer.
    if (replyDue_ && now_ >= *replyDue_) {
        replyDue_.reset();
        ++device_.answeredAlive;
        switch (reply_) {
            case AliveReply::Split:
                sendRaw("1");
                sendRaw("23");
                break;
            case AliveReply::AfterStrayByte:
                // The explicit length 4 keeps the leading zero byte, at which a plain literal
                // would end. The literal is split so that the hex escape does not swallow the
                // digits after it.
                sendRaw(
                    std::string_view("\x00"
                                     "123",
                                     4));
                break;
            case AliveReply::Never:
                break;
            // Covers AtOnce and Late alike, since any delay has already passed when this point is
            // reached.
            default:
                sendRaw("123");
                break;
        }
    }
}

// Outside a block a byte is a command; inside one it is payload until the expected count is
// reached.
void SimulatedGenerator::take(uint8_t byte) {
    if (!inBlock_) {
        command_ = byte;
        device_.commands.push_back(byte);
        const bool known = byte == 0x01 || byte == 0x03 || byte == 0x04 || byte == 0x06 ||
                           byte == 0x07 || byte == 0x08;
        if (!known) {
            violation("unknown command byte " + hex(byte));
            // No block is opened, so the next byte is read as a command again.
            return;
        }
        if (byte != 0x08 && device_.answeredAlive == 0)
            violation("command " + hex(byte) + " before the generator answered");
        if (byte != 0x03 && pairOpen_) violation("a 0x03 block without its pair");
        expected_ = payloadSize(byte);
        payload_.clear();
        inBlock_ = true;
        // A block without payload must end here: the size test below runs only after a byte was
        // added, and would never match 0.
        if (expected_ == 0) endBlock();
        return;
    }
    payload_.push_back(byte);
    if (payload_.size() == expected_) endBlock();
}

void SimulatedGenerator::endBlock() {
    inBlock_ = false;
    switch (command_) {
        case 0x08: {
            if (payload_ != configuration_) {
                // Finds the first differing index; if one stream is a prefix of the other, that is
                // the shorter length.
                std::size_t at = 0;
                while (at < payload_.size() && at < configuration_.size() &&
                       payload_[at] == configuration_[at])
                    ++at;
                violation("configuration differs at byte " + std::to_string(at));
            }
            device_.configured = true;
            note("configuration, " + std::to_string(payload_.size()) + " bytes");
            // A further configuration before the answer replaces the due time.
            if (reply_ != AliveReply::Never)
                replyDue_ = now_ + (reply_ == AliveReply::Late ? replyDelay_ : Clock{0});
            break;
        }
        // Example: byte 1 = 0x4F gives range 7, filter code 1, attenuator 1; byte 2 = 0x28 gives
        // gain trim 0, sync bit 1, output mode 2.
        case 0x01: {
            device_.settings = payload_;
            device_.offsetCode = payload_[0];
            device_.amplitudeRange = payload_[1] & 7;
            device_.filterCode = (payload_[1] >> 3) & 7;
            device_.attenuator = payload_[1] >> 6;
            device_.gainTrim = payload_[2] & 7;
            device_.syncMsb = (payload_[2] >> 3) & 1;
            device_.outputMode = (payload_[2] >> 4) & 3;
            if (payload_[2] & 0xC0) violation("settings byte 2 has bits 6..7 set");
            if (payload_[3] != 0) violation("settings byte 3 is not 0");
            if (device_.attenuator == 3) violation("attenuator code 3");
            if (device_.amplitudeRange == 0 && device_.attenuator != 0)
                violation("output off with an attenuator code");
            ++device_.settingsBlocks;
            note("settings " + hex(payload_[0]) + " " + hex(payload_[1]) + " " + hex(payload_[2]) +
                 " " + hex(payload_[3]));
            break;
        }
        case 0x03: {
            // Both halves of a pair carry the same command byte, so only their order tells them
            // apart.
            if (!pairOpen_) {
                device_.sweepBlock = payload_;
                if (payload_[13] != 0xFF || payload_[14] != 0xFF || payload_[15] != 0xFF)
                    violation("sweep block bytes 13..15 are not FF");
                if (payload_[5] != 0) violation("sweep block byte 5 is not 0");
                pairOpen_ = true;
            } else {
                device_.frequencyBlock = payload_;
                device_.frequencyWord = 0;
                // Six bytes, lowest first: 00 01 00 00 00 00 gives 256.
                for (int i = 5; i >= 0; --i)
                    device_.frequencyWord = device_.frequencyWord << 8 | payload_[i];
                // Widened before shifting, because a byte of 0x80 or more shifted by 24 would not
                // fit a signed int.
                device_.timeWord = uint32_t(payload_[12]) | uint32_t(payload_[13]) << 8 |
                                   uint32_t(payload_[14]) << 16 | uint32_t(payload_[15]) << 24;
                for (int i = 6; i < 12; ++i)
                    if (payload_[i] != device_.sweepBlock[i])
                        violation("frequency block bytes 6..11 differ from the sweep block");
                pairOpen_ = false;
                ++device_.frequencyPairs;
                note("frequency word " + std::to_string(device_.frequencyWord) + ", time word " +
                     std::to_string(device_.timeWord));
            }
            break;
        }
        case 0x04:
            device_.waveform = payload_;
            ++device_.waveforms;
            note("waveform");
            break;
        case 0x06:
            ++device_.runs;
            note("run");
            break;
        case 0x07:
            ++device_.burstTriggers;
            note("burst trigger");
            break;
        default:
            break;
    }
}

// Example: word 351843721 gives about 1000 Hz; one count is about 2.8 microhertz.
double SimulatedGenerator::outputHertz() const {
    // 2^44 counts of the frequency word per 50 MHz.
    return static_cast<double>(device_.frequencyWord) * 50000000.0 / 17592186044416.0;
}

// Example: a table spanning 0 to 255 in range 7 gives 10 Vpp, so a peak of 5 V. Attenuator, filter
// and gain trim codes do not enter the result.
double SimulatedGenerator::outputPeakVolts() const {
    if (device_.outputMode != 2 || device_.amplitudeRange == 0 || device_.waveform.empty())
        return 0.0;
    // A table swinging over all 255 steps gives the range's full scale, 0.15625 Vpp in range 1,
    // doubling with each range up to 10 Vpp in range 7.
    const double fullScaleVpp = 0.15625 * double(1 << (device_.amplitudeRange - 1));
    const auto [lo, hi] = std::minmax_element(device_.waveform.begin(), device_.waveform.end());
    return double(*hi - *lo) / 255.0 * fullScaleVpp / 2.0;
}

// Example in range 7: a flat table of 255 gives (255 - 127.5) / 255 x 10 = 5 V, a flat table of 0
// gives -5 V.
double SimulatedGenerator::outputLevelVolts() const {
    if (device_.outputMode != 2 || device_.amplitudeRange == 0 || device_.waveform.empty())
        return 0.0;
    const double fullScaleVpp = 0.15625 * double(1 << (device_.amplitudeRange - 1));
    const auto [lo, hi] = std::minmax_element(device_.waveform.begin(), device_.waveform.end());
    return ((double(*hi) + double(*lo)) / 2.0 - 127.5) / 255.0 * fullScaleVpp;
}

// Code 127 gives 0 V, 0 gives -5 V and 254 gives 5 V. Unlike the peak and level, it does not
// depend on the amplitude range.
double SimulatedGenerator::outputOffsetVolts() const {
    if (device_.outputMode != 2 || device_.settings.empty()) return 0.0;
    return (device_.offsetCode * 5.0 - 635.0) / 127.0;
}

}  // namespace vaskoria::testing
