/*
 * Tests the way from a configuration file on disk to a programmed FPGA: first the pure conversion
 * functions, then whole detections against a simulated USB instrument. A detection test builds a
 * ScopeRig, spoils or adjusts the simulator, the files or the state, runs connect(), and then
 * compares the recorded host events, driver call counts and lifecycle flags. The state outlives
 * connect(), so a later detection on the same rig finds the instrument configured and skips the
 * load. The event log accumulates, so tests that compare the events of a second detection clear it
 * first.
 */
#include "engine/core/scope_detection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/fpga_image.h"
#include "tests/support/scope_rig.h"

namespace vaskoria {
namespace {

using testing::buildConfigurationFile;
using testing::ScopeRig;
using testing::SimCall;

// A path that cannot be opened gives an empty vector, not an error, so equality with a file that
// has content also shows that the file exists.
std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ConfigurationFile, SyncPatternMustEndWithinTheSearchWindow) {
    const std::vector<uint8_t> body(kFpgaBodyLength, 0x12);
    struct Case {
        std::size_t gap;  // pattern ends at offset 68 + gap
        std::optional<std::size_t> bodyStart;
    };
    // The last accepted pattern end is offset 90. Gap 22 ends the pattern at 68 + 22 = 90 and the
    // body starts one byte later, at 91; gap 23 ends it at 91 and the search gives up.
    for (const Case c : {Case{0, 69}, Case{1, 70}, Case{22, 91}, Case{23, std::nullopt}}) {
        const auto file = buildConfigurationFile(body, c.gap);
        EXPECT_EQ(fpgaBodyStart(file), c.bodyStart) << "gap " << c.gap;
        // The conversion must fail exactly when the search finds no body, not fall back to some
        // assumed start.
        EXPECT_EQ(fpgaImageFromFile(file).has_value(), c.bodyStart.has_value()) << "gap " << c.gap;
    }
    // 0xFF bytes at the end of the header do not count: only bytes read by the search do.
    auto file = buildConfigurationFile(body, 1);
    file[64] = file[65] = file[66] = 0xFF;
    EXPECT_EQ(fpgaBodyStart(file), 67u + 2);
}

// Marked bytes at both ends of the body show where it lands: body[0] becomes image[3], after the
// 0xFF preamble, and the last body byte becomes the last image byte.
TEST(ConfigurationFile, ImageIsThePreambleAndTheBitReversedBody) {
    std::vector<uint8_t> body(kFpgaBodyLength, 0x00);
    body[0] = 0x01;
    body[1] = 0xC4;
    body.back() = 0x80;
    const auto image = fpgaImageFromFile(buildConfigurationFile(body, 5));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), kFpgaImageLength);
    EXPECT_EQ((*image)[0], 0xFF);
    EXPECT_EQ((*image)[2], 0xFF);
    EXPECT_EQ((*image)[3], 0x80);
    // 0xC4 is 11000100 in binary; read backwards it is 00100011, which is 0x23.
    EXPECT_EQ((*image)[4], 0x23);
    EXPECT_EQ(image->back(), 0x01);

    // Header and sync pattern stay intact here, so the missing last byte can be noticed only by
    // checking the length.
    auto shortFile = buildConfigurationFile(body);
    shortFile.pop_back();
    EXPECT_FALSE(fpgaImageFromFile(shortFile));
}

// Each data bit takes two bus bytes, equal except for bit 0, the clock, which is low in the first
// and high in the second. Bit 2 carries the data: for 0x01 the first pair is 0xFE, 0xFF with bit 2
// set, and the seven zero bits that follow give 0xFA, 0xFB with it clear.
TEST(ConfigurationFile, ByteToBitSendsLeastSignificantBitFirstWithARisingClock) {
    std::array<uint8_t, 16> bus{};
    ByteToBit(0x01, bus);
    EXPECT_EQ(bus[0], 0xFE);
    EXPECT_EQ(bus[1], 0xFF);
    for (std::size_t i = 2; i < 16; i += 2) {
        EXPECT_EQ(bus[i], 0xFA);
        EXPECT_EQ(bus[i + 1], 0xFB);
    }
}

TEST(Detection, InstrumentSecondInTheListIsFoundAndConfigured) {
    ScopeRig rig;
    rig.scope.addForeignDevice("FT9ZQ1AB");
    ASSERT_TRUE(rig.connect());

    // One serial number is read for the foreign device and one for the instrument.
    EXPECT_EQ(rig.scope.calls(SimCall::SerialNumber), 2);
    EXPECT_TRUE(rig.scope.fpgaConfigured());
    EXPECT_EQ(rig.detectionHost.events,
              (std::vector<std::string>{"panel on", "panel off", "defaults"}));
    EXPECT_TRUE(rig.linkHost.errors.empty());

    // 27 writes: 26 of 2048 image bytes and the remaining 1662, 16 bus bytes each.
    std::vector<std::size_t> imageWrites;
    // One image byte expands to 16 bus bytes, so a write of a single byte cannot carry image data
    // and is left out of the count.
    for (auto size : rig.scope.bitBangWrites())
        if (size > 1) imageWrites.push_back(size);
    ASSERT_EQ(imageWrites.size(), 27u);
    // A full block is 2048 x 16 = 32768 bus bytes and the last one 1662 x 16 = 26592. Together
    // they carry 26 x 2048 + 1662 = 54910 image bytes.
    EXPECT_EQ(imageWrites.front(), 32768u);
    EXPECT_EQ(imageWrites[25], 32768u);
    EXPECT_EQ(imageWrites.back(), 26592u);
    EXPECT_EQ(rig.scope.receivedImage().size(), kFpgaImageLength);

    // Normal transfers afterwards.
    EXPECT_EQ(rig.scope.bitMode(), kFtBitModeReset);
    EXPECT_EQ(rig.scope.resetPipeRetryCount(), 1000u);
    EXPECT_EQ(rig.scope.latencyTimer(), 1);
    EXPECT_EQ(rig.scope.usbParameters(), (std::pair<uint32_t, uint32_t>{8460, 256}));
    EXPECT_TRUE(rig.scope.isOpen());
}

TEST(Detection, TheLoadingPanelIsPaintedFirstAndTheWindowsKeepRunning) {
    ScopeRig rig;
    bool panelBeforeImage = false;
    // The hook runs before a simulated driver call. The condition selects bit-bang writes made
    // before the event pump has run at all, and the flag is assigned each time, so the last of
    // those writes decides: the panel must be the only event by then.
    rig.scope.beforeCall = [&](SimCall call) {
        if (call == SimCall::Write && rig.scope.bitMode() == kFtBitModeAsyncBitBang &&
            rig.pump.pendingCalls == 0)
            panelBeforeImage = rig.detectionHost.events == std::vector<std::string>{"panel on"};
    };
    ASSERT_TRUE(rig.connect());
    EXPECT_TRUE(panelBeforeImage);
    // The pump runs 27 times, as often as there are image blocks, so the windows get a turn
    // throughout the load.
    EXPECT_EQ(rig.pump.pendingCalls, 27);
}

// An absent instrument is an ordinary outcome, not a driver error: DeviceMissing is set, but no
// loading panel appears and no error is reported.
TEST(Detection, NoInstrumentMeansNothingOpenedAndNoDefaults) {
    struct Case {
        const char* name;
        bool foreign;
    };
    for (const Case c : {Case{"no device", false}, Case{"foreign device only", true}}) {
        ScopeRig rig;
        rig.scope.unplug();
        if (c.foreign) rig.scope.addForeignDevice("A600XYZ1");
        EXPECT_FALSE(rig.connect()) << c.name;
        EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 1) << c.name;
        EXPECT_EQ(rig.scope.opens(), 0) << c.name;
        EXPECT_TRUE(rig.detectionHost.events.empty()) << c.name;
        EXPECT_TRUE(rig.linkHost.errors.empty()) << c.name;
    }
}

// A serial in lower case must not match, and the device that carries it must not even be opened.
TEST(Detection, SerialNumberIsComparedExactly) {
    ScopeRig rig;
    rig.scope.setInstrumentSerial("dqu7700a");
    EXPECT_FALSE(rig.connect());
    EXPECT_EQ(rig.scope.opens(), 0);
}

TEST(Detection, WhileConfiguredOnlyTheDefaultsArePressed) {
    ScopeRig rig;
    ASSERT_TRUE(rig.connect());
    // With the program file gone, an attempt to load again would fail and set DeviceMissing, so
    // the checks below also show that no reload was tried.
    std::filesystem::remove(rig.programFile());
    rig.detectionHost.events.clear();
    const int opens = rig.scope.opens();

    rig.detection.test2();
    EXPECT_EQ(rig.detectionHost.events, std::vector<std::string>{"defaults"});
    EXPECT_EQ(rig.scope.opens(), opens);
    EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 0);
}

TEST(Detection, RequestedCalibrationRunsWithoutReloading) {
    ScopeRig rig;
    rig.state.flags.HWdialog = 0;
    ASSERT_TRUE(rig.connect());
    rig.detectionHost.events.clear();
    rig.state.flags.HWdialog = 1;

    // test1 acts on the request in HWdialog: calibration comes before the defaults, the request is
    // cleared so that it runs once, and the record positions are marked stale.
    rig.detection.test1();
    EXPECT_EQ(rig.detectionHost.events, (std::vector<std::string>{"calibrate", "defaults"}));
    EXPECT_EQ(rig.state.flags.HWdialog, 0);
    EXPECT_EQ(rig.state.lifecycle.RecPositionsStale, 1);

    // test0 never calibrates.
    rig.state.flags.HWdialog = 1;
    rig.detectionHost.events.clear();
    rig.detection.test0();
    EXPECT_EQ(rig.detectionHost.events, std::vector<std::string>{"defaults"});
}

// The file is validated before the device is opened, so a bad one leaves opens() at 0. The panel
// is still taken down, and the defaults are not pressed.
TEST(Detection, ABadConfigurationFileIsAFailedConfiguration) {
    struct Case {
        const char* name;
        std::function<void(ScopeRig&)> spoil;
    };
    const std::vector<Case> cases{
        {"missing file", [](ScopeRig& rig) { std::filesystem::remove(rig.programFile()); }},
        {"sync pattern ends at offset 91",
         [](ScopeRig& rig) { rig.writeProgramFile(buildConfigurationFile(rig.body, 23)); }},
        {"short body",
         [](ScopeRig& rig) {
             auto file = buildConfigurationFile(rig.body);
             file.resize(file.size() - 1);
             rig.writeProgramFile(file);
         }},
    };
    for (const auto& c : cases) {
        ScopeRig rig;
        c.spoil(rig);
        EXPECT_FALSE(rig.connect()) << c.name;
        EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 1) << c.name;
        EXPECT_EQ(rig.state.lifecycle.UsbConfigured, 0) << c.name;
        EXPECT_EQ(rig.scope.opens(), 0) << c.name;
        EXPECT_FALSE(rig.scope.fpgaConfigured()) << c.name;
        EXPECT_EQ(rig.detectionHost.events, (std::vector<std::string>{"panel on", "panel off"}))
            << c.name;
    }
}

// Counterpart of the offset 91 case above: the last position inside the search window must work
// through the whole load, not just in the search function.
TEST(Detection, SyncPatternEndingAtOffsetNinetyLoads) {
    ScopeRig rig;
    rig.writeProgramFile(buildConfigurationFile(rig.body, 22));
    EXPECT_TRUE(rig.connect());
    EXPECT_TRUE(rig.scope.fpgaConfigured());
}

TEST(Detection, TheProgramsOwnFileIsLoadedAndTheCopyRefreshed) {
    ScopeRig rig;
    // A user-edited copy in the settings folder.
    std::vector<uint8_t> edited = buildConfigurationFile(testing::syntheticFpgaBody(1));
    {
        std::ofstream out(rig.settingsCopy(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(edited.data()),
                  static_cast<std::streamsize>(edited.size()));
    }
    ASSERT_TRUE(rig.connect());
    EXPECT_TRUE(rig.scope.fpgaConfigured());  // the simulator checks the program's body
    EXPECT_EQ(readAll(rig.settingsCopy()), readAll(rig.programFile()));
}

// The copy in the settings folder never follows a link planted in its place, and a copy that
// cannot be made does not fail the configuration: the program's own file is loaded.
TEST(Detection, TheCopyNeitherFollowsALinkNorFailsTheLoad) {
    enum class Planted { Link, Folder, NoSettingsFolder };
    const std::pair<Planted, const char*> cases[] = {
        {Planted::Link, "a link in place of the copy"},
        {Planted::Folder, "a folder in place of the copy"},
        {Planted::NoSettingsFolder, "no settings folder"},
    };
    for (const auto& [planted, name] : cases) {
        SCOPED_TRACE(name);
        ScopeRig rig;
        // The link points at this file. Writing through the link would replace its text, so it
        // must still read "keep" afterwards.
        const auto victim = rig.root / "victim";
        {
            std::ofstream out(victim);
            out << "keep";
        }
        if (planted == Planted::Link)
            std::filesystem::create_symlink(victim, rig.settingsCopy());
        else if (planted == Planted::Folder)
            std::filesystem::create_directory(rig.settingsCopy());
        else
            rig.state.folders.SettingsFolder = rig.root / "missing" / "folder";
        ASSERT_TRUE(rig.connect());
        EXPECT_TRUE(rig.scope.fpgaConfigured());
        EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 0);
        EXPECT_EQ(readAll(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
        if (planted == Planted::Link) {
            // The link itself is replaced by a regular file with the program's content.
            EXPECT_FALSE(std::filesystem::is_symlink(rig.settingsCopy()));
            EXPECT_EQ(readAll(rig.settingsCopy()), readAll(rig.programFile()));
        }
    }
}

// Both stuck levels of the line must fail, each at a different check: with true the load stops
// after 4 bit-bang bytes, with false one byte later, after 5.
TEST(Detection, WrongNStatusAfterTheConfigPulseFailsAndClosesTheDevice) {
    for (bool held : {true, false}) {
        ScopeRig rig;
        rig.scope.holdNStatus(held);
        EXPECT_FALSE(rig.connect()) << held;
        EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 1);
        EXPECT_FALSE(rig.scope.isOpen());
        EXPECT_EQ(rig.scope.bitBangBytes(), held ? 4u : 5u);  // no image sent
        EXPECT_EQ(rig.scope.calls(SimCall::Close), 1);
    }
}

TEST(Detection, ADriverFailureDuringTheLoadFailsTheDetectionOnce) {
    ScopeRig rig;
    // Ten writes succeed and the eleventh fails, hence the count of 11 below, which includes the
    // failed call.
    rig.scope.failCall(SimCall::Write, FtStatusCode::IoError, 10);
    EXPECT_FALSE(rig.connect());
    EXPECT_EQ(rig.linkHost.errors, std::vector<std::string>{"FT_Write - General IO Error."});
    EXPECT_EQ(rig.scope.calls(SimCall::Write), 11);  // nothing written after the failure
    EXPECT_TRUE(rig.linkHost.posted.empty());        // the caller falls back; no recovery
    EXPECT_EQ(rig.state.lifecycle.DeviceMissing, 1);
    EXPECT_FALSE(rig.scope.isOpen());
    // Closing the device must not leave the link marked as faulted, or the next attempt could not
    // succeed.
    EXPECT_FALSE(rig.link.faulted());

    // The hardware setup can try again.
    rig.detection.test2();
    EXPECT_EQ(rig.state.lifecycle.UsbConfigured, 1);
}

}  // namespace
}  // namespace vaskoria
