/*
 * Checks how one capture is published into a shared memory block: the words SaveShareData()
 * writes, their layout, and the tables behind the headers. The fixture fills a source record with
 * known samples, publishes it, and reads the block back by word or, for the golden image, as raw
 * bytes through a second mapping. The CH2 section starts at word 0 and the CH1 section at word
 * 4099, each with rate, full scale and ground level ahead of its samples.
 */
#include "engine/core/capture_publication.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/capture_buffers.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_state.h"
#include "engine/core/shared_capture_publisher.h"
#include "platform/core/link_blocks.h"
#include "tests/support/runtime_dir.h"

namespace vaskoria {
namespace {

using Block = TSharedCapture;

class CapturePublicationTest : public ::testing::Test {
  protected:
    testing::RuntimeDir runtime;  // the blocks of this test only
    const std::string name = "VaskoriaTest_" + std::to_string(::getpid()) + "_Capture";
    // Members are built in order, so the runtime folder and the name exist before the block is
    // created. The process id in the name keeps test processes running side by side apart.
    std::unique_ptr<SharedBlock> block = SharedBlock::openOrCreate(name, Block::kBytes);
    std::vector<int32_t> frame = std::vector<int32_t>(8193);
    std::vector<int32_t> spectrumInput = std::vector<int32_t>(8193);
    SharedCaptureSource source;

    void SetUp() override {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<int32_t>((i * 37 + 11) % 256);
            spectrumInput[i] = static_cast<int32_t>((i * 5) % 256);
        }
        source.ch1VoltsDivCode = 27;  // 1 V/div
        source.ch2VoltsDivCode = 6;   // 5 mV/div
        source.timeBaseCode = 82;     // 1 ms/div
        source.ch1GroundLevel = 100;
        source.ch2GroundLevel = 200;
        source.frame = frame;
        source.spectrumSamples = spectrumInput;
    }
    void TearDown() override { SharedBlock::unlink(name); }

    std::vector<unsigned char> blockBytes() const {
        // A mapping of its own shows the block as another process would see it. It outlives the
        // closed descriptor, and the copy is taken before it is unmapped.
        const int fd = ::open(SharedBlock::location(name).c_str(), O_RDONLY);
        void* raw = ::mmap(nullptr, Block::kBytes, PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        const auto* bytes = static_cast<const unsigned char*>(raw);
        std::vector<unsigned char> copy(bytes, bytes + Block::kBytes);
        ::munmap(raw, Block::kBytes);
        return copy;
    }
};

// The golden image: the frame above published into a block whose every word held 0x5A5A5A5A,
// so that the words after 8198 show that they stay untouched.
TEST_F(CapturePublicationTest, AFixedFrameGivesTheGoldenByteImage) {
    for (std::size_t i = 0; i < Block::kWords; ++i) block->setWord(i, 0x5A5A5A5A);
    SaveShareData(*block, dqu7700Profile(), source);

    // A compiler cache may leave the source path relative to the build folder (bin/..).
    std::filesystem::path source = __FILE__;
    // From here on source is the path, hiding the fixture's record, so publishing had to come
    // first. VASKORIA_BIN_DIR must have no trailing slash: parent_path() of /b/bin is /b, but of
    // /b/bin/ it is /b/bin.
    if (const char* bin = std::getenv("VASKORIA_BIN_DIR"); source.is_relative() && bin)
        source = std::filesystem::path(bin).parent_path() / source;
    const auto golden = source.parent_path() / "golden/share_dso_data.bin";
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    const std::vector<unsigned char> expected{std::istreambuf_iterator<char>(in), {}};
    const auto actual = blockBytes();
    // This form of std::mismatch takes no end for the second range, so unequal sizes must stop the
    // test here.
    ASSERT_EQ(actual.size(), expected.size());
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
    EXPECT_TRUE(diff.first == actual.end())
        << "first difference at byte " << (diff.first - actual.begin());
}

TEST_F(CapturePublicationTest, HeadersFollowTheRangesAndTheTimeBase) {
    SaveShareData(*block, dqu7700Profile(), source);
    // The rate is 125 samples per division: 125 / 1 ms = 125000. Full scale is eight divisions in
    // mV: 8 x 5 = 40 for CH2, 8 x 1000 = 8000 for CH1. Ground is stored as 255 minus the level:
    // 255 - 200 = 55 and 255 - 100 = 155.
    EXPECT_EQ(block->word(0), 125000);
    EXPECT_EQ(block->word(1), 40);
    EXPECT_EQ(block->word(2), 55);
    EXPECT_EQ(block->word(4099), 125000);
    EXPECT_EQ(block->word(4100), 8000);
    EXPECT_EQ(block->word(4101), 155);
    EXPECT_EQ(block->word(Block::kNewData), 1);

    block->setWord(Block::kNewData, 0);  // a reader that consumed the capture
    // Equivalent time fixes the rate at 1 GS/s whatever the time base code.
    source.equivalentTimeMode = true;
    SaveShareData(*block, dqu7700Profile(), source);
    EXPECT_EQ(block->word(0), 1000000000);
    EXPECT_EQ(block->word(4099), 1000000000);
    EXPECT_EQ(block->word(Block::kNewData), 1);
}

TEST_F(CapturePublicationTest, InSpectrumModeTheBlockCarriesTheTimeDomainSamples) {
    source.spectrumMode = true;
    SaveShareData(*block, dqu7700Profile(), source);
    // CH2 sample i comes from index i of the input, CH1 sample i from index 4096 + i.
    EXPECT_EQ(block->word(Block::kCh2Section + Block::kSamples + 1), spectrumInput[1]);
    EXPECT_EQ(block->word(Block::kCh1Section + Block::kSamples + 1), spectrumInput[4097]);
    EXPECT_EQ(block->word(Block::kCh1Section + Block::kSamples + 4095), spectrumInput[8191]);
}

TEST_F(CapturePublicationTest, AShortFrameIsRefusedAndTheBlockLeftAlone) {
    frame.resize(100);
    source.frame = frame;
    EXPECT_THROW(SaveShareData(*block, dqu7700Profile(), source), std::invalid_argument);
    EXPECT_EQ(block->word(Block::kNewData), 0);
}

TEST_F(CapturePublicationTest, ABlockCutShortByAnotherProcessIsGrownBackAndWritten) {
    // Touching a mapped page beyond the end of its file raises SIGBUS, so the size must be
    // restored before a word is written.
    ASSERT_EQ(::truncate(SharedBlock::location(name).c_str(), 0), 0);
    SaveShareData(*block, dqu7700Profile(), source);
    EXPECT_EQ(block->word(Block::kNewData), 1);
    EXPECT_EQ(block->word(Block::kCh1Section + Block::kSamples + 4095), frame[8191]);
}

TEST_F(CapturePublicationTest, ThePublisherReadsTheModelStateAndTheCaptureBuffers) {
    ScopeState state;
    CaptureBuffers buffers;
    state.panel.Ch1VoltsDivCode = 11;  // 0.5 V/div
    state.panel.Ch2VoltsDivCode = 29;  // 0.2 V/div
    state.panel.TimeBaseCode = 92;     // 50 us/div
    state.channels.Ch1GroundLevel = 40;
    state.channels.Ch2GroundLevel = 250;
    // Index 4096 is the first CH1 sample and lands in word 4099 + 3 = 4102.
    buffers.frame()[4096] = 201;
    buffers.spectrumFrame()[4096] = 99;
    SharedCapturePublisher publisher(*block, dqu7700Profile(), state, buffers);

    publisher.SaveShareData();
    EXPECT_EQ(block->word(0), 2500000);
    EXPECT_EQ(block->word(1), 1600);
    EXPECT_EQ(block->word(2), 5);
    EXPECT_EQ(block->word(4100), 4000);
    EXPECT_EQ(block->word(4101), 215);
    EXPECT_EQ(block->word(4102), 201);
    EXPECT_EQ(block->word(Block::kNewData), 1);

    // The publisher was built before these changes, so it must read the state and pick the buffer
    // at each call: 99 comes from the spectrum frame, where 201 came from the plain one.
    state.display.SpectrumMode = 1;
    state.panel.EquivalentTimeMode = 1;
    publisher.SaveShareData();
    EXPECT_EQ(block->word(4102), 99);
    EXPECT_EQ(block->word(4099), 1000000000);
}

TEST(SharedCaptureTables, FullScaleAndRateByCode) {
    // Each scale is eight divisions in millivolts, for example 8 x 0.5 V = 4000 for code 11; the
    // unknown code 99 gives 0.
    const std::pair<uint8_t, int32_t> fullScale[] = {{1, 16000}, {27, 8000}, {11, 4000}, {29, 1600},
                                                     {13, 800},  {30, 400},  {14, 160},  {22, 80},
                                                     {6, 40},    {99, 0}};
    for (const auto& [code, mv] : fullScale)
        EXPECT_EQ(sharedCaptureFullScale(dqu7700Profile(), code), mv) << +code;

    const std::pair<uint8_t, int32_t> rates[] = {
        {0, 50000000}, {32, 25000000}, {94, 12500000}, {85, 6250000}, {92, 2500000},
        {90, 1250000}, {89, 625000},   {88, 250000},   {82, 125000},  {81, 62500},
        {80, 25000},   {66, 12500},    {65, 6250},     {64, 2500},    {93, 1250},
        {2, 625},      {5, 250},       {16, 125},      {153, 0}};
    for (const auto& [code, hz] : rates)
        EXPECT_EQ(sharedCaptureSampleRate(dqu7700Profile(), code, false), hz) << +code;
    EXPECT_EQ(sharedCaptureSampleRate(dqu7700Profile(), 82, true), 1000000000);
}

}  // namespace
}  // namespace vaskoria
