// "Save DSO D&ata..." and "Open DSO Data..." of the DQ710 builds through the real main window in
// demo mode: the capture on screen saved in the builds' file and loaded back with its time/div
// and range, replayed and published without any port access; a file that cannot be used is
// the "File Error" and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/capture_buffers.h"
#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"
#include "tests/dq710/dq710_demo_window.h"

namespace vaskoria {
namespace {

class Dq710DsoData : public ::testing::TestWithParam<Dq710Model>, public testing::Dq710DemoWindow {
  protected:
    Dq710DsoData() : Dq710DemoWindow(GetParam()) {
        form->dataFilesHost->chooseFile = [this](const FileDialogRequest&) {
            return QString::fromStdString(file.string());
        };
        form->dataFilesHost->fileError = [this](const QString& text) {
            errors.push_back(text.toStdString());
        };
    }
    void runDemo(int ticks) {
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < ticks && state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
    }
    std::vector<int32_t> ch1() {
        const auto& frame = engine.captureBuffers().frame();
        return {frame.begin() + kCh1Offset, frame.begin() + kCh1Offset + kChannelSamples};
    }
    std::vector<std::string> lines() {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::filesystem::path file = dir.path() / "capture.txt";
    std::vector<std::string> errors;
};

TEST_P(Dq710DsoData, ASavedCaptureComesBackWithItsRangesAndIsPublished) {
    panel().press("SpeedButton01v1");  // 0.3V
    panel().press("SpeedButton20us");
    runDemo(10);
    const std::vector<int32_t> saved = ch1();
    form->dataFilesHost->SaveDSOData1Click();
    const auto text = lines();
    ASSERT_GE(text.size(), 4088u);
    EXPECT_EQ(text[2], "80 = 10us\r");
    EXPECT_EQ(text[5].substr(0, 9), "32 = 0.3V");
    EXPECT_EQ(text[9], "1\t" + std::to_string(saved[0]) + "\r");

    panel().press("SpeedButton02v1");
    panel().press("SpeedButton1ms");
    auto& frame = engine.captureBuffers().frame();
    std::fill(frame.begin() + kCh1Offset, frame.begin() + kCh1Offset + kChannelSamples, 77);
    SharedBlock& dso = *engine.sharedBlocks()->SharedCaptureView;
    dso.setWord(TSharedCapture::kNewData, 0);
    form->dataFilesHost->OpenData1Click();

    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(state().panel.Ch1VoltsDivCode, 9);
    EXPECT_EQ(state().panel.TimeBaseCode, 94);
    const std::vector<int32_t> loaded = ch1();
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 4079, loaded.begin()));
    EXPECT_EQ(loaded[4079], 77);  // past the file's rows the capture keeps its samples
    // Published as a capture of the file's row and range.
    const std::size_t section = TSharedCapture::kCh1Section;
    EXPECT_EQ(dso.word(TSharedCapture::kNewData), 1);
    EXPECT_EQ(dso.word(section + TSharedCapture::kRate), 8000000);
    EXPECT_EQ(dso.word(section + TSharedCapture::kFullScale), 2400);
    EXPECT_EQ(dso.word(section + TSharedCapture::kSamples + 100), saved[100]);
    // Demo mode stayed on: neither the replay nor anything else reached the port.
    EXPECT_EQ(state().flags.DemoMode, 1);
    EXPECT_TRUE(port.log().empty());
    EXPECT_EQ(connection.opens, 0);
}

TEST_P(Dq710DsoData, AFileThatCannotBeUsedIsTheFileErrorAndChangesNothing) {
    runDemo(4);
    const std::vector<int32_t> before = ch1();
    const auto code = state().panel.TimeBaseCode;
    form->dataFilesHost->SaveDSOData1Click();
    auto text = lines();
    text[20] = "12\t256\r";  // no sample
    {
        std::ofstream out(file, std::ios::binary);
        for (const auto& line : text) out << line << '\n';
    }
    panel().press("SpeedButton10ms");
    form->dataFilesHost->OpenData1Click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "capture.txt  is not a valid Oskira data file.");
    EXPECT_EQ(state().panel.TimeBaseCode, 80);
    EXPECT_EQ(ch1(), before);

    std::filesystem::remove(file);
    form->dataFilesHost->OpenData1Click();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "capture.txt  could not be opened.");
    EXPECT_NE(code, 80);
    EXPECT_EQ(state().panel.TimeBaseCode, 80);
    EXPECT_TRUE(port.log().empty());
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710DsoData,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria
