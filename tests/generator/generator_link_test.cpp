/*
 * Runs GeneratorLink through a real QtSerialPort against a simulated generator on a
 * pseudo-terminal, and checks which bytes arrive and which events come back. Time is simulated: a
 * fake pump moves pump.now on, and its step callback lets Qt, the device and the link take their
 * turns. LinkFixture writes the configuration file, builds both ends and offers startAlive, apply
 * and run, from which the tests build their scenes. Shared state goes through linkState and state,
 * which the tests change directly between calls. Except where a test is about a missing reply or a
 * skipped transfer, startup has to succeed before an apply reaches the device.
 */
#include "generator/core/generator_link.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "generator/core/protocol.h"
#include "generator/core/synthesis.h"
#include "platform/serial/qt/qt_serial_port.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::AliveReply;
using testing::SimulatedGenerator;

// Qt allows one application object per process, so one that exists already is used. argc and argv
// are static because QCoreApplication keeps referring to them for as long as it lives.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "generator_link_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Bit i moves to bit 7 - i, so 0x01 becomes 0x80 and 0x06 becomes 0x60.
uint8_t reversed(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= static_cast<uint8_t>(0x80 >> i);
    return r;
}

// The stream the device must receive for a body: FF FF FF and the first 54904 body bytes,
// each bit-reversed.
std::vector<uint8_t> expectedStream(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    // The last three body bytes are left out. The bound is written as i + 3 because size() - 3
    // would wrap round for a body of fewer than three bytes.
    for (std::size_t i = 0; i + 3 < body.size(); ++i) stream.push_back(reversed(body[i]));
    return stream;
}

class FakeLister final : public SerialPortLister {
  public:
    // Tests replace this list before startup to decide which ports the link can find.
    std::vector<SerialPortInfo> ports;
    std::vector<SerialPortInfo> availablePorts() override { return ports; }
};

// Counts the opens that succeeded.
class CountingPort final : public SerialPort {
  public:
    QtSerialPort real;
    int opens = 0;
    bool open(const std::string& name, const SerialSettings& settings,
              std::string& error) override {
        // An open on a port that is open already succeeds without being counted, so opens tells
        // how often the link really had to open the port.
        if (real.isOpen()) return true;
        const bool ok = real.open(name, settings, error);
        opens += ok ? 1 : 0;
        return ok;
    }
    bool isOpen() const override { return real.isOpen(); }
    void close() override { real.close(); }
    void write(std::span<const uint8_t> bytes) override { real.write(bytes); }
    std::size_t bytesToWrite() const override { return real.bytesToWrite(); }
    void setReceiveHandler(ReceiveHandler handler) override {
        real.setReceiveHandler(std::move(handler));
    }
};

// Keeps what the link reports. A request to end the program is just counted, so a test can go on
// and check the state after it.
struct Events final : GeneratorLinkPort {
    std::vector<std::string> messages;
    int endProgram = 0;
    int startupEnded = 0;
    void linkMessage(const std::string& text) override { messages.push_back(text); }
    void linkUnreachable() override { ++endProgram; }
    void linkStartupEnded() override { ++startupEnded; }
};

// The order of the members matters: body is needed to build sim, linkState to build state, and
// link comes after the objects it is given, so that it is destroyed before them.
struct LinkFixture : ::testing::Test {
    testing::TempDir dir;
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    SimulatedGenerator sim{expectedStream(body)};
    GeneratorLinkState linkState;
    GeneratorState state{linkState};
    CountingPort port;
    FakeLister lister;
    testing::FakeEventPump pump;
    Events events;
    std::unique_ptr<GeneratorLink> link;
    bool serviceDevice = true;

    LinkFixture() {
        ensureApp();
        std::filesystem::create_directories(dir / "program");
        writeBinary(dir / "program" / kGenConfigurationFile,
                    testing::buildConfigurationFile(body, 5));
        linkState.HW_Gen = 71;
        linkState.GenOutputMode = 2;
        // This name leads nowhere, so a start that succeeds shows that the port came from the
        // lister.
        state.GenComPort = "/dev/no-such-port";
        // The generator is second and the first port has no description, so taking simply the
        // first port would fail.
        lister.ports = {{"ttyS0", "/dev/ttyS0", "", ""},
                        {sim.portPath(), sim.portPath(), "DGU7700 Function Generator", ""}};
        // One pump step is 10 ms of simulated time, which is also how finely the tests can measure
        // a delay.
        pump.step = 10ms;
        pump.onStep = [this] { step(); };
        link =
            std::make_unique<GeneratorLink>(state, port, lister, pump, events,
                                            GeneratorLinkSetup{dir / "program", dir / "settings"});
        // Has to exist before a test calls startup, which puts a copy of the configuration file
        // there.
        std::filesystem::create_directories(dir / "settings");
    }

    static void writeBinary(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        testing::writeFile(file, std::string(bytes.begin(), bytes.end()));
    }

    // The order lets one step carry a whole exchange: Qt first moves written bytes to the device,
    // the device answers, Qt delivers the answer, and the tick then sees it with the current time.
    void step() {
        QCoreApplication::processEvents();
        // With serviceDevice false the device reads nothing, so the pty fills up and further bytes
        // stay queued in the port.
        if (serviceDevice) sim.service(pump.now);
        QCoreApplication::processEvents();
        link->tick(pump.now);
    }
    // Lets `time` of simulated time pass.
    void run(std::chrono::milliseconds time) {
        // The condition is never met, so the wait lasts the full time.
        pump.waitUntil([] { return false; }, time);
    }
    void startAlive() {
        ASSERT_TRUE(link->startup());
        pump.waitUntil([this] { return state.GenAlive != 0; }, 1000ms);
        ASSERT_EQ(state.GenAlive, 1);
    }
    // One apply: synthesis and upload.
    void apply() {
        // The synthesis comes first, because the transfer sends the tables it leaves in
        // state.buffers. GenOutputOff then picks the sequence, and the 100 ms afterwards give the
        // device time to read everything.
        laske(state);
        if (state.GenOutputOff)
            link->timer99();
        else
            link->timer77();
        run(100ms);
    }
    // from is a command count taken earlier in the same test. The list grows as commands arrive,
    // so the result is what came after that moment.
    std::vector<uint8_t> commandsSince(std::size_t from) const {
        const auto& c = sim.device().commands;
        return {c.begin() + static_cast<std::ptrdiff_t>(from), c.end()};
    }
};

TEST_F(LinkFixture, StartupFindsTheGeneratorByNameConfiguresItAndClosesWhenIdle) {
    startAlive();
    EXPECT_EQ(state.GenComPort, sim.portPath());  // found by its description, not COM_Port
    EXPECT_TRUE(sim.device().configured);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings" / kGenConfigurationFile));
    // Just past the four seconds after which an idle port is closed. The end of the startup must
    // have been reported once by then, and without a message.
    run(4100ms);
    EXPECT_EQ(events.startupEnded, 1);
    EXPECT_TRUE(events.messages.empty());
    EXPECT_FALSE(link->portOpen());
}

TEST_F(LinkFixture, TheGeneratorIsAlsoFoundByItsById) {
    // With the description emptied, the by-id name is the one thing left that identifies the
    // generator.
    lister.ports[1].description = "";
    lister.ports[1].byIdName = "usb-Orvanta_DGU7700_0001-if00-port0";
    startAlive();
}

TEST_F(LinkFixture, AliveReplyLateSplitOrBehindAStrayByte) {
    struct Case {
        AliveReply reply;
        std::chrono::milliseconds delay;
    };
    for (const Case c : {Case{AliveReply::Split, 0ms}, Case{AliveReply::AfterStrayByte, 0ms},
                         Case{AliveReply::Late, 3000ms}}) {
        // Every case has its own device, state, port and link, so that a reply from one case
        // cannot count for the next. The pump and its clock are shared.
        SimulatedGenerator device{expectedStream(body)};
        device.setReply(c.reply, c.delay);
        GeneratorLinkState ls;
        ls.HW_Gen = 71;
        GeneratorState s{ls};
        CountingPort p;
        lister.ports = {{device.portPath(), device.portPath(), "DGU7700", ""}};
        GeneratorLink l(s, p, lister, pump, events, {dir / "program", {}});
        // Replaces the fixture's step. The lambda refers to objects of this pass through the loop,
        // so the pump may run only until the pass ends.
        pump.onStep = [&] {
            QCoreApplication::processEvents();
            device.service(pump.now);
            QCoreApplication::processEvents();
            l.tick(pump.now);
        };
        // From the second case on the clock is already seconds ahead, and this tick gives the new
        // link the current time before it starts.
        l.tick(pump.now);
        ASSERT_TRUE(l.startup());
        // Long enough for the late reply, which comes after 3000 ms.
        run(4100ms);
        EXPECT_EQ(s.GenAlive, 1) << static_cast<int>(c.reply);
    }
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(LinkFixture, NoReplyGivesThePowerAdapterMessageAndNothingElseIsSent) {
    sim.setReply(AliveReply::Never);
    ASSERT_TRUE(link->startup());
    // The two runs bracket the end of the alive window: no message at 3.9 s, exactly one at 4.1 s.
    run(3900ms);
    EXPECT_TRUE(events.messages.empty());
    run(200ms);
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0], gen_link_text::kPowerAdapter);
    EXPECT_EQ(events.startupEnded, 1);
    // Output on and a waveform chosen, so that the missing reply is what keeps the apply from
    // sending.
    state.GenOutputOff = 0;
    state.GenWaveform = 1;
    sine_count(state);
    apply();  // the gate holds: the simulator fails the test on any block
    // The one command is from the startup. GenBusy must still be cleared, although the transfer
    // was skipped.
    EXPECT_EQ(sim.device().commands, std::vector<uint8_t>{0x08});
    EXPECT_EQ(state.GenBusy, 0);
}

TEST_F(LinkFixture, MissingOrDamagedConfigurationSendsNothingAndSaysSo) {
    for (const auto& content :
         {std::vector<uint8_t>{}, std::vector<uint8_t>(70000, 0x00),
          testing::buildConfigurationFile(std::vector<uint8_t>(body.begin(), body.end() - 1))}) {
        // The three contents are an empty file, 70000 zero bytes, and a file in the proper format
        // whose body is one byte short.
        writeBinary(dir / "program" / kGenConfigurationFile, content);
        events.messages.clear();
        EXPECT_FALSE(link->startup());
        ASSERT_EQ(events.messages.size(), 1u);
        EXPECT_NE(events.messages[0].find("dgu7701.bit"), std::string::npos);
        // The file is checked before the port is opened, so a bad one leaves the device untouched.
        EXPECT_EQ(port.opens, 0);
    }
    std::filesystem::remove(dir / "program" / kGenConfigurationFile);
    events.messages.clear();
    EXPECT_FALSE(link->startup());
    EXPECT_EQ(events.messages.size(), 1u);
    run(100ms);
    EXPECT_EQ(sim.received(), 0u);
}

TEST_F(LinkFixture, APortThatCannotBeOpenedEndsTheProgram) {
    // GenComPort still holds the fixture's name of a port that does not exist, so the fallback
    // fails too.
    lister.ports.clear();  // no generator: COM_Port names no port
    EXPECT_FALSE(link->startup());
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0], gen_link_text::kUsbCable);
    EXPECT_EQ(events.endProgram, 1);
    EXPECT_EQ(state.GenAlive, 0);
}

TEST_F(LinkFixture, AnotherDeviceOnTheNamedPortGetsTheConfigurationAndNoReplyFollows) {
    lister.ports.clear();
    // No port is listed, so the link falls back on the configured name and cannot tell what is
    // connected there. The missing reply is what reveals it.
    state.GenComPort = sim.portPath();
    sim.setReply(AliveReply::Never);
    ASSERT_TRUE(link->startup());
    run(4100ms);
    EXPECT_TRUE(sim.device().configured);
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0], gen_link_text::kPowerAdapter);
}

TEST_F(LinkFixture, APortIdleForFourSecondsIsReopenedByTheNextTransfer) {
    startAlive();
    run(4100ms);
    EXPECT_EQ(port.opens, 1);
    link->timer66();
    run(3000ms);
    link->timer66();  // 3 s later: still open
    EXPECT_EQ(port.opens, 2);
    // 6.5 s after the reopening but 3.5 s after the last transfer: still open, so a transfer
    // starts the idle time anew.
    run(3500ms);
    EXPECT_TRUE(link->portOpen());
    run(1000ms);
    EXPECT_FALSE(link->portOpen());
    link->timer66();  // 5 s after the last: reopened
    EXPECT_EQ(port.opens, 3);
    run(100ms);
    // One block for each timer66 call, so the transfers that had to reopen the port lost nothing.
    EXPECT_EQ(sim.device().settingsBlocks, 3);
}

TEST_F(LinkFixture, RisingAmplitudeRangeSendsTheTableFirst) {
    startAlive();
    sine_count(state);
    state.GenWaveform = 1;
    state.GenOutputOff = 0;
    state.GenAmplitudeVpp = 2.0;
    apply();
    std::size_t from = sim.device().commands.size();
    state.GenAmplitudeVpp = 8.0;  // range 5 -> 7
    apply();
    // 0x04 carries the table and 0x01 the settings. Going up from range 5 to 7 the table leads; on
    // the way down, below, the settings do.
    EXPECT_EQ(commandsSince(from), (std::vector<uint8_t>{0x04, 0x01, 0x03, 0x03, 0x06}));
    EXPECT_EQ(sim.device().amplitudeRange, 7);
    from = sim.device().commands.size();
    state.GenAmplitudeVpp = 2.0;
    apply();
    EXPECT_EQ(commandsSince(from), (std::vector<uint8_t>{0x01, 0x04, 0x03, 0x03, 0x06}));
    // Samples every 511th entry instead of comparing the whole table.
    EXPECT_EQ(sim.device().amplitudeRange, 5);
    // What went out is what the synthesis made.
    for (int i = 0; i < kDeviceTableEntries; i += 511)
        EXPECT_EQ(sim.device().waveform[i], state.buffers.GenOutputTable[i]);
}

TEST_F(LinkFixture, BurstModeTriggersInsteadOfRunningExceptForNoise) {
    startAlive();
    sine_count(state);
    state.GenWaveform = 1;
    state.GenOutputOff = 0;
    state.GenBurstOn = 1;
    apply();
    EXPECT_EQ(sim.device().burstTriggers, 1);
    EXPECT_EQ(sim.device().runs, 0);
    EXPECT_EQ(sim.device().sweepBlock[12], 0x10);
    // The button adds one trigger without a new upload, hence 2.
    link->Button7Click();
    run(50ms);
    EXPECT_EQ(sim.device().burstTriggers, 2);
    // Waveform 5 is the noise. Its apply gives a run, and the button press after it leaves the
    // trigger count at 2.
    state.GenWaveform = 5;
    apply();
    link->Button7Click();
    run(50ms);
    EXPECT_EQ(sim.device().runs, 1);
    EXPECT_EQ(sim.device().burstTriggers, 2);
    EXPECT_EQ(sim.device().sweepBlock[12], 0xF0);
    EXPECT_EQ(sim.device().timeWord, 0u);
}

TEST_F(LinkFixture, DemoModeNeverOpensThePort) {
    link->setDemoMode(true);
    EXPECT_FALSE(link->startup());
    // Sets the flag that normally lets transfers through, so that demo mode alone has to hold them
    // back.
    state.GenAlive = 1;  // even so
    state.GenOutputOff = 0;
    state.GenWaveform = 1;
    apply();
    link->disableOutput();
    run(100ms);
    EXPECT_EQ(port.opens, 0);
    EXPECT_EQ(sim.received(), 0u);
}

TEST_F(LinkFixture, SkippedSequencesClearBusy) {
    startAlive();
    state.GenOutputOff = 0;
    state.GenWaveform = 1;
    const std::size_t before = sim.device().commands.size();
    linkState.HW_Gen = 0;
    // Without HW_Gen each of the four returns early, and each has to clear GenBusy on that way
    // out, or the panel would wait for a transfer that never ran.
    for (auto sequence : {&GeneratorLink::timer77, &GeneratorLink::timer66, &GeneratorLink::timer99,
                          &GeneratorLink::disableOutput}) {
        state.GenBusy = 1;
        (link.get()->*sequence)();
        EXPECT_EQ(state.GenBusy, 0);
    }
    linkState.HW_Gen = 71;
    // A settings-only change is the second reason for timer77 to skip its upload.
    state.GenSettingsOnly = 1;
    state.GenBusy = 1;
    link->timer77();
    EXPECT_EQ(state.GenBusy, 0);
    run(50ms);
    EXPECT_EQ(sim.device().commands.size(), before);
}

TEST_F(LinkFixture, BodePauseWaitsSevenHundredMilliseconds) {
    startAlive();
    state.GenOutputOff = 0;
    state.GenWaveform = 1;
    linkState.BodeRunning = 1;
    laske(state);
    const auto start = pump.now;
    // timer77 runs the pump itself and returns when the pause is over, so the clock can be
    // compared straight after the call.
    link->timer77();
    EXPECT_EQ(state.GenBodeWaitDone, 1);
    EXPECT_GE(pump.now - start, 700ms);
    EXPECT_LT(pump.now - start, 800ms);
}

TEST_F(LinkFixture, ThePortClosesOnlyOnceItsQueueHasDrained) {
    serviceDevice = false;  // the device takes nothing for now
    ASSERT_TRUE(link->startup());
    // Past the idle limit with bytes still queued: closing now would cut the configuration short.
    run(4500ms);
    EXPECT_GT(port.bytesToWrite(), 0u);
    EXPECT_TRUE(link->portOpen());
    serviceDevice = true;
    // The alive check runs its window after the configuration has gone; the port closes after
    // it.
    pump.waitUntil([this] { return !link->portOpen(); }, 6000ms);
    EXPECT_FALSE(link->portOpen());
    sim.service(pump.now);  // the last bytes are still on their way through the pty
    // One command byte, then the stream of 3 + 54904 = 54907 bytes.
    EXPECT_EQ(sim.received(), 1u + 54907u);
}

// A configuration still going out at the 4 s mark is no silent generator: the check comes
// after it has been sent, and the "123" that follows it counts.
TEST_F(LinkFixture, TheAliveCheckWaitsForTheConfigurationToBeSent) {
    serviceDevice = false;
    ASSERT_TRUE(link->startup());
    run(4500ms);
    // The test means something only if part of the configuration is still waiting at this point.
    ASSERT_GT(port.bytesToWrite(), 0u);
    EXPECT_EQ(events.startupEnded, 0);
    serviceDevice = true;
    pump.waitUntil([this] { return events.startupEnded != 0; }, 10000ms);
    EXPECT_EQ(events.startupEnded, 1);
    EXPECT_EQ(state.GenAlive, 1);
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(LinkFixture, ClosingSendsModeZeroAndDrainsBeforeClosing) {
    startAlive();
    // The mode is set before disableOutput, which sends it. shutdown then has to get these bytes
    // out before it closes the port.
    linkState.GenOutputMode = 0;
    link->disableOutput();
    link->shutdown();
    EXPECT_FALSE(link->portOpen());
    run(50ms);
    EXPECT_EQ(sim.device().outputMode, 0);
    EXPECT_EQ(sim.device().amplitudeRange, 0);
    EXPECT_TRUE(events.messages.empty());
}

TEST_F(LinkFixture, AStalledQueueEndsTheCloseWithAMessage) {
    startAlive();
    serviceDevice = false;
    for (int i = 0; i < 20; ++i) link->Send_5Click();  // more than the pty takes
    // The device reads nothing, so the queue cannot empty. shutdown must give up, close the port
    // all the same and report the stall once.
    link->shutdown();
    EXPECT_FALSE(link->portOpen());
    ASSERT_EQ(events.messages.size(), 1u);
    EXPECT_EQ(events.messages[0], gen_link_text::kStalled);
}

}  // namespace
}  // namespace vaskoria
