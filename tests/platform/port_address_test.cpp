/*
 * Checks both directions between typed hexadecimal text and a port address, with a table for the
 * typing side and single values for the text side.
 */
#include "platform/core/port_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaskoria {
namespace {

// Each case is typed into a box that held address 0x123 and port index 1.
TEST(PortAddress, TypedTextSetsTheAddressOrTheError) {
    struct Case {
        std::string text;
        PortAddressLabel label;
        int32_t address;
    };
    // Three or four hex digits are taken: 3BC is 3 * 256 + 11 * 16 + 12 = 956. Shorter text keeps
    // 0x123, while a wrong character or a fifth digit gives the error and the address 888 (0x378).
    const std::vector<Case> cases{
        {"3BC", PortAddressLabel::Cleared, 956},     {"0378", PortAddressLabel::Cleared, 888},
        {"278", PortAddressLabel::Cleared, 632},     {"3bc", PortAddressLabel::Cleared, 956},
        {"E010", PortAddressLabel::Cleared, 0xE010}, {"37", PortAddressLabel::Unchanged, 0x123},
        {"", PortAddressLabel::Unchanged, 0x123},    {"37G", PortAddressLabel::Error, 888},
        {"12345", PortAddressLabel::Error, 888},     {"2F 8", PortAddressLabel::Error, 888},
    };
    for (const auto& c : cases) {
        int32_t port = 1;
        int32_t address = 0x123;
        EXPECT_EQ(portAddressChange(c.text, port, address), c.label) << c.text;
        EXPECT_EQ(address, c.address) << c.text;
        // The index becomes the custom one even where the address stays unchanged.
        EXPECT_EQ(port, kCustomLptPortIndex) << c.text;
    }
}

TEST(PortAddress, TextOfAnAddress) {
    EXPECT_EQ(portAddressText(888), "378");
    EXPECT_EQ(portAddressText(4660), "1234");
    EXPECT_EQ(portAddressText(4095), "FFF");
    EXPECT_EQ(portAddressText(0x10378), "378");  // an I/O address has 16 bits
    EXPECT_EQ(portAddressText(-1), "FFFF");
}

}  // namespace
}  // namespace vaskoria
