/*
 * Checks how HID input reports are measured and brought to one form, and how a simulated bus of
 * recorders behaves. Descriptor bytes are parsed into a layout, first directly and then from a
 * sysfs tree built in a temporary folder; the layout says whether reports carry an id and how long
 * the longest input report is. Unnumbered reports get a zero id in front, so later code finds the
 * data at the same offset for both kinds. The last test goes through listing, opening, writing
 * gains, reading samples and unplugging in that order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/hid_device.h"
#include "platform/hid/hidapi_bus.h"
#include "tests/support/simulated_recorder.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using Bytes = std::vector<uint8_t>;

// A vendor-defined device with 8-byte input and output reports, without report ids.
const Bytes kUnnumbered{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                        0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x08, 0x09, 0x01,
                        0x81, 0x02, 0x95, 0x08, 0x09, 0x01, 0x91, 0x02, 0xC0};
// Report 1 carries 6 bytes of input, report 2 carries 20.
const Bytes kNumbered{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x85, 0x01, 0x95, 0x06,
                      0x09, 0x01, 0x81, 0x02, 0x85, 0x02, 0x95, 0x14, 0x09, 0x01, 0x81, 0x02, 0xC0};

// The expected length is the longest input report plus one byte for the id, even when the device
// sends none: 8 + 1 = 9 for the unnumbered device, 20 + 1 = 21 for the numbered one, and 1 when
// there is no input at all.
TEST(HidReportDescriptor, LayoutOfNumberedAndUnnumberedDevices) {
    struct Case {
        const char* name;
        Bytes descriptor;
        bool numbered;
        std::size_t inputLength;
    };
    // Bits are added up before rounding: 10 fields of 1 bit make 2 bytes, plus the id 3. The long
    // item states 2 data bytes, which must be skipped for the size and count after it to be read
    // correctly. An item cut off by the end of the descriptor is dropped, and what was counted
    // before it stands.
    const Case cases[] = {
        {"unnumbered", kUnnumbered, false, 9},
        {"numbered", kNumbered, true, 21},
        // Push keeps the count of 4 across the count of 16 until pop.
        {"push and pop", {0x75, 0x08, 0x95, 0x04, 0xA4, 0x95, 0x10, 0xB4, 0x81, 0x02}, false, 5},
        {"bits rounded up", {0x75, 0x01, 0x95, 0x0A, 0x81, 0x02}, false, 3},
        {"long item skipped",
         {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02},
         false,
         3},
        {"no input", {0x75, 0x08, 0x95, 0x08, 0x91, 0x02}, false, 1},
        {"cut in an item", {0x75, 0x08, 0x95, 0x03, 0x81, 0x02, 0x26, 0xFF}, false, 4},
        {"empty", {}, false, 1},
        // A huge size times count is clamped, not wrapped.
        {"huge",
         {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02},
         false,
         4097},
    };
    for (const auto& c : cases) {
        const auto layout = parseHidReportDescriptor(c.descriptor);
        EXPECT_EQ(layout.numbered, c.numbered) << c.name;
        EXPECT_EQ(layout.inputReportLength, c.inputLength) << c.name;
    }
}

TEST(HidReportDescriptor, UnnumberedReportsGetIdZeroAtByteZero) {
    const Bytes received{0x34, 0x12, 1, 2, 3, 4};
    // Only the flag decides, not the contents: the same bytes pass unchanged when the device
    // numbers its reports, since byte 0 is then already the id.
    EXPECT_EQ(normaliseHidInputReport(received, false), (Bytes{0, 0x34, 0x12, 1, 2, 3, 4}));
    EXPECT_EQ(normaliseHidInputReport(received, true), received);
}

TEST(HidrawReportLayout, ReadsTheNodesDescriptorFromSysfsAndOnlyForHidrawNodes) {
    testing::TempDir root;
    const auto folder = root.path() / "class/hidraw/hidraw3/device";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the descriptor is
    // fully written before the layout is read.
    std::ofstream(folder / "report_descriptor", std::ios::binary)
        .write(reinterpret_cast<const char*>(kNumbered.data()), std::streamsize(kNumbered.size()));

    const auto found = hidrawReportLayout("/dev/hidraw3", root.path().string());
    EXPECT_TRUE(found.numbered);
    EXPECT_EQ(found.inputReportLength, 21u);

    // Missing nodes and paths that are not plain hidraw nodes fall back to unnumbered reports.
    for (const char* path :
         {"/dev/hidraw4", "/dev/hidraw3/../hidraw3", "/dev/usb/hidraw3", "/dev/hidraw"}) {
        // Two of these paths end in hidraw3, whose descriptor does exist under this root; taking
        // just the last path component would wrongly report numbered reports of 21 bytes.
        const auto fallback = hidrawReportLayout(path, root.path().string());
        EXPECT_FALSE(fallback.numbered) << path;
        EXPECT_EQ(fallback.inputReportLength, 65u) << path;
    }
}

TEST(SimulatedRecorderBus, ListsRecordersAmongForeignDevicesAndDecodesTheGains) {
    testing::SimulatedHidBus bus;
    testing::SimulatedRecorder first("/dev/hidraw1"), second("/dev/hidraw5");
    bus.addForeign(0x046D, 0xC52B, "/dev/hidraw0");
    bus.addRecorder(first);
    bus.addForeign(0x2B47, 0x1234, "/dev/hidraw2");
    bus.addRecorder(second);

    const auto recorders = bus.enumerate(kRecorderVendorId, kRecorderProductId);
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[0].path, "/dev/hidraw1");
    // Zero for vendor and product matches every device, foreign ones included.
    EXPECT_EQ(bus.enumerate(0, 0).size(), 4u);
    EXPECT_EQ(first.opens(), 0);  // listing opens nothing

    auto device = bus.open(recorders[0]);
    ASSERT_TRUE(device);
    const Bytes report{0, 5, 0x37, 0xC5, 0, 0, 0, 0, 0};
    ASSERT_TRUE(device->write(report));
    EXPECT_EQ(first.ranges(), (std::array<double, 4>{30, 15, 6, 3}));

    // Each voltage is scaled to its channel's range and limited to a byte: 30 of 30 gives 255, 7.5
    // of 15 gives 127.5 and so 128, -1 gives 0, and 2.99 of 3 gives 254.
    first.volts = {30, 7.5, -1, 2.99};
    first.counter = 0xFFFF;
    // These 20 ms yield exactly two reports: the first carries counter 0xFFFF, the second the
    // wrapped value, and a third take finds nothing.
    bus.advance(std::chrono::milliseconds(20));
    Bytes in;
    ASSERT_TRUE(device->takeReport(in));
    EXPECT_EQ(in, (Bytes{0, 0xFF, 0xFF, 255, 128, 0, 254, 0, 0}));
    ASSERT_TRUE(device->takeReport(in));
    EXPECT_EQ(in[1], 0);  // the counter wrapped
    EXPECT_FALSE(device->takeReport(in));

    first.unplug();
    EXPECT_TRUE(device->lost());
    EXPECT_EQ(bus.enumerate(kRecorderVendorId, kRecorderProductId).size(), 1u);
}

}  // namespace
}  // namespace vaskoria
