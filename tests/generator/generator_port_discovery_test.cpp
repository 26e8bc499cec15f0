/*
 * Checks how the generator's serial port is picked and that the chosen port is the one that gets
 * configured. The first tests call the lookup and the name parser directly, with plain files and
 * symbolic links in a temporary folder. The fixture tests then run the device's whole start-up
 * against two simulated generators, and the one that should be left alone must have received no
 * bytes. A port found by its ids wins over the one named in the settings file, which is used only
 * when the search finds nothing.
 */
#include "generator/core/generator_port_discovery.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "generator/core/generator_link.h"
#include "generator/ui/discovered_usb_generator.h"
#include "platform/core/ini_file.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;
using testing::SimulatedGenerator;

// Makes one application object for the process unless another test already did, as Qt allows only
// one at a time. The argument count and array are static because QCoreApplication keeps referring
// to them for as long as it lives.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "generator_port_discovery_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Mirrors the bit order: bit i moves to bit 7 - i, so 0x01 becomes 0x80 and 0x0A becomes 0x50.
uint8_t reversed(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= static_cast<uint8_t>(0x80 >> i);
    return r;
}

// The stream a simulator must see to count as configured: three 0xFF bytes, then the mirrored body
// without its last three bytes. For a body of three bytes or more the length is unchanged; a
// shorter one yields just the 0xFF bytes.
std::vector<uint8_t> expectedStream(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i + 3 < body.size(); ++i) stream.push_back(reversed(body[i]));
    return stream;
}

// Hands out a copy of list on each call, so a test can change the list before the next start.
struct FakeNodes final : UsbSerialNodeLister {
    std::vector<UsbSerialNode> list;
    std::vector<UsbSerialNode> nodes() override { return list; }
};

// A node that carries the generator's own ids, so the link name and interface number decide
// whether it is taken.
UsbSerialNode generatorNode(const std::string& path) {
    return {path, true, kGeneratorUsbVendor, kGeneratorUsbProduct};
}

// Reports that demo mode is off, so the device goes looking for a port. The fixture sets folder
// before the device is made, as the program path is built from it.
struct FakeScope final : GeneratorScopePort {
    std::filesystem::path folder;
    std::filesystem::path programDir() const override { return folder / "program"; }
    std::filesystem::path settingsDir() const override { return folder; }
    std::filesystem::path settingsFolder() const override { return {}; }
    bool demoMode() const override { return false; }
    bool hideScope() const override { return false; }
    void setHideScope(bool) override {}
    bool noScope() const override { return false; }
    void showScopeWindow(bool) override {}
    void closeScopeWindow() override {}
    bool recorderVisible() const override { return false; }
    void clearLogicAnalyzer() override {}
    void showFineTune() override {}
    void setFineTunePositions(int, int) override {}
    void setRunSingleEnabled(bool) override {}
    bool generatorCreated() const override { return true; }
    void setGeneratorCreated(bool) override {}
    void closeWaveEditorAndCircuitAnalyser() override {}
    void showCircuitAnalyser() override {}
};

// Records what the device reports to its panel, so that a test can count messages and failures.
struct Events final : GeneratorLinkPort {
    std::vector<std::string> messages;
    int unreachable = 0;
    void linkMessage(const std::string& text) override { messages.push_back(text); }
    void linkUnreachable() override { ++unreachable; }
    void linkStartupEnded() override {}
};

// The by-id names and the node list decide which node is the generator's port (plain files
// stand in for the nodes: only where the links lead matters).
TEST(GeneratorPortChoice, TakesInterfaceZeroOfTheGeneratorPreferringSerialOneElseTheFirstName) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "by-id");
    for (const char* node : {"ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyACM0"})
        testing::writeFile(dir / node, "");
    const auto node = [&](const char* name) { return (dir / name).string(); };
    // The target need not exist, which is how the link to nowhere is made.
    const auto link = [&](const char* name, const char* target) {
        std::filesystem::create_symlink(dir / target, dir / "by-id" / name);
    };
    FakeNodes nodes;
    // Three nodes with the generator's ids and one with foreign ids, so the same folder can offer
    // right and wrong candidates.
    nodes.list = {generatorNode(node("ttyUSB0")),
                  generatorNode(node("ttyUSB1")),
                  generatorNode(node("ttyUSB2")),
                  {node("ttyACM0"), true, 0x0403, 0x6001}};

    // Other ids, another interface and a link to nowhere are not the generator.
    link("usb-Other_Adapter_0001-if00-port0", "ttyACM0");
    link("usb-Orvanta_DGU7700_0001-if01-port0", "ttyUSB0");
    link("usb-Orvanta_DGU7700_0009-if00-port0", "gone");
    EXPECT_FALSE(findGeneratorPort(nodes.list, dir / "by-id"));

    // The link with the higher serial is made first, so the result must come from sorting the
    // names and not from the order of creation. Neither serial is 0001, so 0003 wins as the first
    // name.
    link("usb-Orvanta_DGU7700_0007-if00-port0", "ttyUSB2");
    link("usb-Orvanta_DGU7700_0003-if00-port0", "ttyUSB1");
    auto found = findGeneratorPort(nodes.list, dir / "by-id");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->node, node("ttyUSB1"));  // first by name
    EXPECT_EQ(found->serial, "0003");

    // 0001 also sorts first here; the two-generator test further down sets it against 0000, which
    // separates the preference from the sorting.
    link("usb-Orvanta_DGU7700_0001-if00-port0", "ttyUSB0");
    found = findGeneratorPort(nodes.list, dir / "by-id");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->node, node("ttyUSB0"));  // the instance "0001"

    // The ids come from the system's list, not from the name.
    nodes.list[0].hasIds = false;
    found = findGeneratorPort(nodes.list, dir / "by-id");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->node, node("ttyUSB1"));

    // A missing folder means no generator found, not an exception.
    EXPECT_FALSE(findGeneratorPort(nodes.list, dir / "no-such-folder"));
}

// The interface number is read as exactly two hexadecimal digits: 0a gives 10, while zz and the
// three-digit 000 are refused. The port suffix may be absent, but the interface part may not.
TEST(GeneratorPortChoice, ByIdNames) {
    struct Case {
        const char* name;
        bool parsed;
        const char* serial;
        int interfaceNumber;
    };
    for (const Case& c : {Case{"usb-Orvanta_DGU7700_0001-if00-port0", true, "0001", 0},
                          Case{"usb-Orvanta_DGU7700_0001-if01-port0", true, "0001", 1},
                          Case{"usb-Maker_Device_A1B2-if0a", true, "A1B2", 10},
                          Case{"usb-Orvanta_DGU7700_0001-port0", false, "", -1},
                          Case{"usb-Orvanta_DGU7700_0001-ifzz-port0", false, "", -1},
                          Case{"usb-Orvanta_DGU7700_0001-if000-port0", false, "", -1}}) {
        const auto parsed = parseByIdName(c.name);
        ASSERT_EQ(parsed.has_value(), c.parsed) << c.name;
        // A refused name has no value to look into; the serial and number in those rows are only
        // fillers.
        if (!parsed) continue;
        EXPECT_EQ(parsed->serial, c.serial) << c.name;
        EXPECT_EQ(parsed->interfaceNumber, c.interfaceNumber) << c.name;
    }
}

// The DQ710 builds' generator device as the panel makes it, on pseudo-terminals.
struct DiscoveryFixture : ::testing::Test {
    testing::TempDir dir;
    std::vector<uint8_t> body = testing::syntheticFpgaBody();
    SimulatedGenerator first{expectedStream(body)};
    SimulatedGenerator second{expectedStream(body)};
    std::shared_ptr<FakeNodes> nodes = std::make_shared<FakeNodes>();
    GeneratorLinkState linkState;
    GeneratorState state{linkState};
    FakeScope scope;
    testing::FakeEventPump pump;
    Events events;
    std::unique_ptr<GeneratorDevice> device;

    DiscoveryFixture() {
        ensureApp();
        std::filesystem::create_directories(dir / "program");
        std::filesystem::create_directories(dir / "by-id");
        const auto file = testing::buildConfigurationFile(body, 5);
        testing::writeFile(dir / "program" / kGenConfigurationFile,
                           std::string(file.begin(), file.end()));
        scope.folder = dir.path();
        linkState.HW_Gen = 71;
        // Both simulators are serviced on each step, so a byte sent to the wrong one would be
        // noticed. Events run before them to deliver what the device wrote and after them to bring
        // back the replies, and only then does the device tick.
        pump.onStep = [this] {
            QCoreApplication::processEvents();
            first.service(pump.now);
            second.service(pump.now);
            QCoreApplication::processEvents();
            // The device does not exist until start() makes it, and one test drops it between
            // rounds.
            if (device) device->tick(pump.now);
        };
    }
    // Gives a simulator's pseudo-terminal a by-id name, as the system would for a plugged-in
    // adapter.
    void link(const std::string& name, const SimulatedGenerator& sim) {
        std::filesystem::create_symlink(sim.portPath(), dir / "by-id" / name);
    }
    // The panel's start: the device made, the settings read, the start-up, 4.1 s.
    void start(const std::string& settings) {
        device = discoveredUsbGeneratorMaker(nodes, dir / "by-id")(state, scope, pump);
        device->connectPanel(events);
        testing::writeFile(dir / "FGen.ini", settings);
        device->readSettings(IniFile(dir / "FGen.ini"));
        device->startup();
        // The condition stays false, so the full 4.1 s pass whether the start-up succeeds or not.
        pump.waitUntil([] { return false; }, 4100ms);
    }
};

TEST_F(DiscoveryFixture, OneGeneratorIsOpenedByItsWholePathConfiguredAndAnswers) {
    // The first entry is a port without USB ids, which the search has to pass over.
    nodes->list = {{"/dev/ttyS0", false, 0, 0}, generatorNode(first.portPath())};
    link("usb-Orvanta_DGU7700_0001-if00-port0", first);
    // The settings name the other simulator on purpose: the port found by its ids must win and
    // replace the named one in the state.
    start("[Hardware]\nCOM_Port=" + second.portPath() + "\n");
    EXPECT_EQ(state.GenComPort, first.portPath());
    EXPECT_TRUE(first.device().configured);
    EXPECT_EQ(first.device().answeredAlive, 1);
    EXPECT_EQ(state.GenAlive, 1);
    EXPECT_EQ(second.received(), 0u);  // the named port is not the generator's
    EXPECT_TRUE(events.messages.empty());
}

// 0000 would win by name order, so only the preference for 0001 can lead to the second simulator.
TEST_F(DiscoveryFixture, OfTwoGeneratorsTheInstanceOneIsTaken) {
    nodes->list = {generatorNode(first.portPath()), generatorNode(second.portPath())};
    link("usb-Orvanta_DGU7700_0000-if00-port0", first);  // first by name
    link("usb-Orvanta_DGU7700_0001-if00-port0", second);
    start("");
    EXPECT_TRUE(second.device().configured);
    EXPECT_EQ(state.GenAlive, 1);
    EXPECT_EQ(first.received(), 0u);
}

// The named port is used although the node list does not contain it: the fallback goes by the
// settings alone.
TEST_F(DiscoveryFixture, NotFoundTheNamedPortGetsTheConfiguration) {
    // Its second interface, or another device's ids: not the generator.
    nodes->list = {generatorNode(first.portPath())};
    link("usb-Orvanta_DGU7700_0001-if01-port0", first);
    start("[Hardware]\nCOM_Port=" + second.portPath() + "\n");
    EXPECT_EQ(first.received(), 0u);
    EXPECT_TRUE(second.device().configured);
    EXPECT_EQ(state.GenAlive, 1);
}

// Two rounds, each with one reason for refusal: the right ids on interface 1, then foreign ids on
// interface 0. With no port named in the settings, the start-up must report the failure once and
// send nothing.
TEST_F(DiscoveryFixture, NeitherFoundNorNamedNothingIsOpened) {
    for (const UsbSerialNode& node :
         {generatorNode(first.portPath()), UsbSerialNode{first.portPath(), true, 0x0403, 0x6001}}) {
        nodes->list = {node};
        // The folder is rebuilt each round so that the link from the round before cannot take part
        // in the search.
        std::filesystem::remove_all(dir / "by-id");
        std::filesystem::create_directories(dir / "by-id");
        link(node.vendorId == kGeneratorUsbVendor ? "usb-Orvanta_DGU7700_0001-if01-port0"
                                                  : "usb-Other_Adapter_0001-if00-port0",
             first);
        // Assigned in place, so the counts start again from zero for the new device.
        events = {};
        // Filled with a port that would work. If reading settings without a COM_Port entry left it
        // standing, the second simulator would receive bytes and the check below would fail.
        state.GenComPort = second.portPath();  // whatever the state held before: not named
        start("[Hardware]\nHW_Gen=71\n");
        EXPECT_EQ(first.received(), 0u);
        EXPECT_EQ(second.received(), 0u);
        EXPECT_EQ(state.GenAlive, 0);
        ASSERT_EQ(events.messages.size(), 1u);
        EXPECT_EQ(events.messages[0], gen_link_text::kUsbCable);
        EXPECT_EQ(events.unreachable, 1);
        // Dropped before the next round, so the old device is no longer ticked while the links and
        // events are set up again.
        device.reset();
    }
}

}  // namespace
}  // namespace vaskoria
