#include "platform/ftdi/libftdi_link.h"

#include <gtest/gtest.h>

namespace vaskoria {
namespace {

// The chip's read chunks are whole 512-byte bulk packets; the program asks for 8460 bytes.
TEST(LibFtdiReadChunk, RoundsUpToWholeBulkPackets) {
    struct Case {
        uint32_t requested;
        uint32_t chunk;
    };
    const Case cases[] = {{8460, 8704}, {512, 512}, {513, 1024}, {1, 512}, {65536, 65536}};
    for (const Case& c : cases) {
        EXPECT_EQ(ftdiReadChunkSize(c.requested), c.chunk) << c.requested;
        EXPECT_EQ(ftdiReadChunkSize(c.requested) % 512, 0u) << c.requested;
    }
}

}  // namespace
}  // namespace vaskoria
