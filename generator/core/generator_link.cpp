/*
 * Runs the generator's serial link as a set of deadlines that tick() compares with the time it is
 * given, so nothing expires between two ticks. Start-up finds the port, streams the configuration
 * and counts received bytes until the alive reply is complete. After that the button methods pass
 * their blocks to send(), which drops them while the gate is shut and reopens the port when the
 * idle timer has closed it. The timer sequences string these sends together and clear GenBusy, the
 * flag by which the rest of the program knows that a transfer has ended.
 */
#include "generator/core/generator_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "generator/core/protocol.h"

namespace vaskoria {

namespace {

constexpr std::size_t kConfigurationFileLimit = 4 * 1024 * 1024;

SerialSettings generatorPortSettings() {
    SerialSettings s;
    s.baud = 153600;
    s.dataBits = 8;
    s.parity = SerialParity::None;
    s.stopBits = SerialStopBits::One;
    s.queueIn = 65536;
    s.queueOut = 65536;
    s.receiveMode = SerialReceiveMode::Raw;
    return s;
}

bool contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

// The configuration file's bytes, at most `limit` of them; nothing when it cannot be read.
std::optional<std::vector<uint8_t>> readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes;
    char buffer[65536];
    // The last read of a file normally comes up short and fails the stream, so gcount() is needed
    // to keep the tail: 70000 bytes arrive as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kConfigurationFileLimit) return std::nullopt;
    }
    return bytes;
}

// Keeps the copy in the settings folder current: written to a new file beside it (never
// through a link planted there) and renamed over it.
void storeCopy(const std::filesystem::path& folder, const std::string& name,
               const std::vector<uint8_t>& bytes) {
    if (folder.empty()) return;
    std::error_code ec;
    const auto target = folder / name;
    const auto temporary = folder / (name + ".new");
    // A file left by an interrupted run would make the O_EXCL open below fail, so it goes first.
    std::filesystem::remove(temporary, ec);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // close() stands first in the condition so that the descriptor is released even after a short
    // write; an error reported only at close also keeps the old copy in place.
    const bool ok = ::close(fd) == 0 && done == bytes.size();
    if (ok) std::filesystem::rename(temporary, target, ec);
    if (!ok || ec) std::filesystem::remove(temporary, ec);
}

}  // namespace

GeneratorLink::GeneratorLink(GeneratorState& state, SerialPort& port, SerialPortLister& lister,
                             EventPump& pump, GeneratorLinkPort& events, GeneratorLinkSetup setup)
    : state_(state),
      port_(port),
      lister_(lister),
      pump_(pump),
      events_(events),
      setup_(std::move(setup)) {
    // The handler captures this, so the destructor takes it out again; the port has to outlive the
    // link.
    port_.setReceiveHandler([this](std::string_view bytes) { onReceive(bytes); });
}

GeneratorLink::~GeneratorLink() {
    port_.setReceiveHandler(nullptr);
}

bool GeneratorLink::startup() {
    if (demoMode_ || state_.GenAlive) return false;
    USBPortOpen();
    // USBPortOpen() returns nothing, so listening_ carries its result: SendFPGAdata() sets it once
    // the port is open, and a failed open clears it.
    if (!listening_) return false;
    startupPhase_ = StartupPhase::Sending;
    sendingDeadline_ = now_ + kDrainLimit;
    return true;
}

// The first port whose description or id contains the device name wins. Without a match GenComPort
// keeps its earlier value and the load is tried there.
void GeneratorLink::USBPortOpen() {
    for (const SerialPortInfo& info : lister_.availablePorts()) {
        if (contains(info.description, kGenDeviceName) || contains(info.byIdName, kGenDeviceName)) {
            state_.GenComPort = info.portName.substr(0, kComPortMaxLength);
            break;
        }
    }
    SendFPGAdata();
}

bool GeneratorLink::SendFPGAdata() {
    // The file is checked before anything goes out: a device half-configured by a damaged file
    // would wait for the rest.
    const auto file = readWhole(setup_.programDir / setup_.configurationFile);
    FpgaStream stream;
    if (file)
        stream = buildFpgaStream(*file);
    else
        stream.error = "it cannot be read";
    if (stream.payload.empty()) {
        events_.linkMessage(std::string("The Function Generator cannot be loaded: the file \"") +
                            setup_.configurationFile + "\" in " + setup_.programDir.string() +
                            " is missing or damaged (" + stream.error + ").");
        return false;
    }
    storeCopy(setup_.settingsFolder, setup_.configurationFile, *file);
    if (!ComPort1_Open()) return false;
    // The match count and listening_ are set before the write, because onReceive() ignores bytes
    // that arrive while listening_ is false.
    aliveMatched_ = 0;
    listening_ = true;
    // send() would drop this, since its gate needs GenAlive, which only the reply to this load
    // sets.
    sendAlways(gen_command::kConfiguration, stream.payload);
    return true;
}

// Stops the idle close first, so that it cannot fall due before the coming transfer; sendAlways()
// arms it again. A failed open ends a running start-up and clears GenAlive, so later sends are
// dropped quietly instead of repeating the message.
bool GeneratorLink::ComPort1_Open() {
    timer5_.reset();
    drainDeadline_.reset();
    if (port_.isOpen()) return true;
    std::string error;
    if (port_.open(state_.GenComPort, generatorPortSettings(), error)) return true;
    state_.GenAlive = 0;
    listening_ = false;
    startupPhase_ = StartupPhase::Idle;
    timer6_.reset();
    events_.linkMessage(gen_link_text::kUsbCable);
    events_.linkUnreachable();
    return false;
}

void GeneratorLink::restartTimer5() {
    timer5_ = now_ + kPortIdle;
    drainDeadline_.reset();
}

void GeneratorLink::sendAlways(uint8_t command, std::span<const uint8_t> payload) {
    const uint8_t byte[1] = {command};
    port_.write(byte);
    if (!payload.empty()) port_.write(payload);
    restartTimer5();
}

void GeneratorLink::send(uint8_t command, std::span<const uint8_t> payload) {
    if (!gateOpen()) return;
    if (!ComPort1_Open()) return;
    sendAlways(command, payload);
}

void GeneratorLink::onReceive(std::string_view bytes) {
    // The reply may come split over reads or behind a stray byte: every byte since the
    // configuration counts.
    if (!listening_ || state_.GenAlive) return;
    static constexpr std::string_view kReply = kGenAliveReply;
    for (char c : bytes) {
        if (c == kReply[aliveMatched_]) {
            ++aliveMatched_;
        } else {
            // A byte that breaks the match may itself begin the reply: for "123", the input "1123"
            // counts 1, 1, 2, 3 and still succeeds.
            aliveMatched_ = c == kReply[0] ? 1 : 0;
        }
        if (aliveMatched_ == kReply.size()) {
            state_.GenAlive = 1;
            listening_ = false;
            return;
        }
    }
}

void GeneratorLink::tick(Clock now) {
    now_ = now;
    if (timer7_ && now_ >= *timer7_) {
        timer7_.reset();
        state_.GenBodeWaitDone = 1;
    }
    // The alive window starts once the configuration has left the queue: a check while it is
    // still going out would report a generator that has not had the chance to answer.
    if (startupPhase_ == StartupPhase::Sending &&
        (!port_.isOpen() || port_.bytesToWrite() == 0 || now_ >= *sendingDeadline_)) {
        // A closed port or an expired deadline also moves on, so a stuck queue cannot hold the
        // start-up in Sending.
        startupPhase_ = StartupPhase::Waiting;
        timer6_ = now_ + kAliveWindow;
    }
    // The port stays open for the reply while the start-up runs.
    if (timer5_ && now_ >= *timer5_ && !starting()) closeWhenDrained();
    if (timer6_ && now_ >= *timer6_) {
        timer6_.reset();
        // The phase is Idle before the events are told, so starting() already answers false inside
        // their handlers. An early reply does not shorten the window; this is where the start-up
        // ends either way.
        startupPhase_ = StartupPhase::Idle;
        events_.linkStartupEnded();
        if (!state_.GenAlive) events_.linkMessage(gen_link_text::kPowerAdapter);
        if (port_.isOpen() && !timer5_) restartTimer5();
    }
}

void GeneratorLink::closeWhenDrained() {
    if (port_.isOpen() && port_.bytesToWrite() > 0) {
        // timer5_ stays set while bytes remain, so each tick comes back here. The deadline is
        // fixed on the first visit; after ten seconds the port closes with whatever is still
        // queued.
        if (!drainDeadline_) drainDeadline_ = now_ + kDrainLimit;
        if (now_ < *drainDeadline_) return;  // look again at the next tick
    }
    timer5_.reset();
    drainDeadline_.reset();
    listening_ = false;
    port_.close();
}

// Timers and phase are cleared before the wait, so a tick() during it finds no close or alive
// check due. GenAlive is kept, and a later send can therefore reopen the port without a new load.
void GeneratorLink::shutdown() {
    timer5_.reset();
    timer6_.reset();
    startupPhase_ = StartupPhase::Idle;
    listening_ = false;
    if (!port_.isOpen()) return;
    if (!pump_.waitUntil([this] { return port_.bytesToWrite() == 0; }, kDrainLimit))
        events_.linkMessage(gen_link_text::kStalled);
    port_.close();
}

void GeneratorLink::Button1Click() {
    send(gen_command::kSettings, state_.buffers.GenSettingsBlock);
}

void GeneratorLink::Button2Click() {
    const GenBlock sweep = sweepBlock(state_);
    const GenBlock frequency = frequencyBlock(state_);
    state_.GenTimeWord = timeWordFor(state_);
    send(gen_command::kFrequency, sweep);
    send(gen_command::kFrequency, frequency);
}

void GeneratorLink::Send_5Click() {
    std::vector<uint8_t> table(kDeviceTableEntries);
    for (int i = 0; i < kDeviceTableEntries; ++i)
        table[i] = static_cast<uint8_t>(state_.buffers.GenOutputTable[i] & 0xFF);
    send(gen_command::kWaveform, table);
}

void GeneratorLink::Button3Click() {
    send(burstApplies(state_) ? gen_command::kBurstTrigger : gen_command::kRun, {});
}

void GeneratorLink::Button7Click() {
    if (burstApplies(state_)) send(gen_command::kBurstTrigger, {});
}

// tick() sets GenBodeWaitDone when timer7_ falls due, so the wait depends on ticks arriving
// meanwhile. If none do, it gives up after 4 * 700 = 2800 ms and leaves the flag as a normal end
// would.
void GeneratorLink::bodePause() {
    state_.GenBodeWaitDone = 0;
    timer7_ = now_ + kBodePause;
    if (!pump_.waitUntil([this] { return state_.GenBodeWaitDone != 0; }, kBodePause * 4)) {
        timer7_.reset();
        state_.GenBodeWaitDone = 1;
    }
}

void GeneratorLink::timer77() {
    if (sequencesEnabled() && !state_.GenSettingsOnly) {
        // When the amplitude range rises, say from 1 to 2, the new table goes out before the
        // settings; when it falls or stays, the settings go first.
        if (state_.GenPrevAmplitudeRange < state_.GenAmplitudeRange) {
            Send_5Click();
            Button1Click();
        } else {
            Button1Click();
            Send_5Click();
        }
        Button2Click();
        Button3Click();
        if (state_.link.BodeRunning) bodePause();
    }
    state_.GenBusy = 0;
}

void GeneratorLink::timer66() {
    if (sequencesEnabled()) {
        Button1Click();
        Button3Click();
    }
    state_.GenBusy = 0;
}

void GeneratorLink::timer99() {
    state_.buffers.GenSettingsBlock[1] = 0;
    timer66();
}

void GeneratorLink::disableOutput() {
    auto& block = state_.buffers.GenSettingsBlock;
    block[1] = 0;
    if (state_.link.GenOutputMode > 1) state_.link.GenOutputMode = 1;
    // Output mode sits in bits 4 and 5 and the gain trim in the low three bits: mode 1 with trim 3
    // gives 16 + 3 = 19.
    block[2] =
        static_cast<uint8_t>((state_.link.GenOutputMode & 3) * 16 + (state_.GenGainTrim & 7));
    timer66();
    state_.GenBusy = 0;
}

}  // namespace vaskoria
