// History replay by slider position, Clear/Save/Open History, and the history file.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/history_file.h"
#include "engine/core/history_replay.h"
#include "engine/core/history_ring.h"
#include "engine/core/panel_controls.h"
#include "engine/core/scope_state.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

// Counts the drawing steps a replay asks for.
struct CountingView : AcquisitionPort {
    // A replay that is refused leaves these at zero, so they tell a redraw from a frame that
    // merely kept its value.
    int erased = 0, drawn = 0, readouts = 0, measured = 0;
    void poisto() override { ++erased; }
    void piirrot() override { ++drawn; }
    void rms_out() override { ++readouts; }
    void measure() override { ++measured; }
};

class HistoryReplayTest : public ::testing::Test {
  protected:
    HistoryReplayTest() { replay.addView(view); }

    // Capture n: every word carries n (low byte), so a record names its capture.
    void capture(int n) {
        CaptureFrame frame{};
        frame.fill(n);
        recordHistory(state.panel, buffers->history(), frame);
    }
    void capture(int first, int last) {
        for (int n = first; n <= last; ++n) capture(n);
    }
    // Moves the slider, then calls its handler directly. All words of a captured frame are equal,
    // so word 100 is enough to name the record. Each call is one replay and moves the view's
    // counters, unless replay is disallowed.
    int shownAt(int position) {
        controls.setPosition(kHistorySliderName, position);
        replay.ScrollBar1Change();
        return buffers->frame()[100];
    }

    ScopeState state;
    std::unique_ptr<CaptureBuffers> buffers = std::make_unique<CaptureBuffers>();
    // Built by a lambda called on the spot, because the controls must be defined before replay,
    // the next member, takes a reference to them.
    PanelControls controls = [] {
        PanelControls c;
        defineWindowControls(c);  // the main window's controls
        return c;
    }();
    HistoryReplay replay{state, *buffers, controls};
    CountingView view;
    testing::TempDir dir;
};

TEST_F(HistoryReplayTest, SliderPositionsCountBackFromTheNewestCapture) {
    capture(1, 5);
    // Position 1000 is the newest capture and each step down is one older: 996 is four back from
    // 5, so capture 1. At 995 nothing was recorded yet and the record is zero.
    EXPECT_EQ(shownAt(1000), 5);
    EXPECT_EQ(shownAt(996), 1);
    EXPECT_EQ(shownAt(995), 0);
    EXPECT_EQ(shownAt(0), 0);
    // The caption is the position minus 1000, so 0 reads -1000 and 999 reads -1.
    EXPECT_EQ(controls.caption("Label3"), "Trace: -1000");
    EXPECT_EQ(shownAt(999), 4);
    EXPECT_EQ(controls.caption("Label3"), "Trace: -1");
    EXPECT_EQ(buffers->spectrumFrame()[100], 4);
    EXPECT_EQ(view.drawn, 5);
    EXPECT_EQ(view.measured, 5);
}

TEST_F(HistoryReplayTest, TheOldestCaptureIsOverwrittenAfterTheRingIsFull) {
    capture(1, 1002);  // values wrap at 256: compare through the low byte
    // The ring holds 1001 records, positions 0 to 1000. Capture 1002 replaces capture 1, so
    // position 0 shows 2 and position 1000 shows 1002 - 768 = 234.
    EXPECT_EQ(shownAt(0), 2 % 256);
    EXPECT_EQ(shownAt(1000), 1002 % 256);
}

TEST_F(HistoryReplayTest, NothingIsReplayedWhileAcquisitionStarts) {
    capture(1, 3);
    buffers->frame().fill(77);
    state.panel.HistoryReplayAllowed = 0;
    // Position 998 would show capture 1, so the 77 proves that the frame was left alone.
    EXPECT_EQ(shownAt(998), 77);
    EXPECT_EQ(view.erased, 0);
}

TEST_F(HistoryReplayTest, LogicAnalyserReplayKeepsTheRawWords) {
    capture(9);
    state.panel.LogicAnalyzerMode = 1;
    shownAt(1000);
    EXPECT_EQ(buffers->logicWords()[0], 9);
    EXPECT_EQ(buffers->logicWords()[kSampleWords - 1], 9);
}

TEST_F(HistoryReplayTest, ClearEmptiesTheRingAndShowsAnEmptyRecord) {
    capture(1, 20);
    replay.ClearHistory1Click();
    EXPECT_EQ(state.panel.HistoryCount, 0);
    EXPECT_EQ(controls.position(kHistorySliderName), 1000);
    EXPECT_EQ(buffers->frame()[100], 0);
    for (int p : {0, 500, 1000}) EXPECT_EQ(shownAt(p), 0);
}

TEST_F(HistoryReplayTest, SavedFileHoldsEveryRecordOldestFirstAndReopensTheSame) {
    capture(1, 1200);
    const auto file = dir / "history1.hst";
    ASSERT_TRUE(replay.saveHistory(file));
    const std::string bytes = testing::readFile(file);
    // Of 1200 captures the last 1001 remain, 200 to 1200, each saved as 8193 bytes: 1001 * 8193 =
    // 8201193. The newest leaves 1200 - 1024 = 176 in the last byte.
    ASSERT_EQ(bytes.size(), 8201193u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 200);                   // capture 200: oldest
    EXPECT_EQ(static_cast<uint8_t>(bytes[8201193 - 1]), 1200 % 256);  // newest last

    const std::vector<int> positions = {0, 1, 2, 500, 800, 801, 999, 1000};
    std::vector<int> before;
    for (int p : positions) before.push_back(shownAt(p));
    replay.ClearHistory1Click();
    ASSERT_TRUE(replay.openHistory(file));
    EXPECT_EQ(buffers->frame()[100], before.back());  // the open shows the newest record
    // A count of 0 after opening makes the file's first, oldest record the next to be overwritten,
    // which the capture of 42 below relies on.
    EXPECT_EQ(state.panel.HistoryCount, 0);
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(shownAt(positions[i]), before[i]) << positions[i];
    // Every position: the ring saves again to the very same bytes.
    const auto again = encodeHistoryFile(buffers->history(), state.panel.HistoryCount);
    // char may be signed, and then a byte such as 200 would compare as -56; the cast puts both
    // sides in 0 to 255.
    EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));

    capture(42);  // the next capture overwrites the file's oldest record
    EXPECT_EQ(shownAt(1000), 42);
    // Everything moved one step older: what stood at position 1 is now at position 0.
    EXPECT_EQ(shownAt(0), before[1]);
}

TEST_F(HistoryReplayTest, AFewCapturesSaveWithTheEmptyRecordsFirst) {
    capture(1, 5);
    const auto bytes = encodeHistoryFile(buffers->history(), state.panel.HistoryCount);
    ASSERT_EQ(bytes.size(), kHistoryFileBytes);
    // Five captures leave 996 empty records, numbers 0 to 995, at the start of the file; record
    // 996 is capture 1 and record 1000 is capture 5.
    EXPECT_EQ(bytes[995 * 8193], 0);
    EXPECT_EQ(bytes[996 * 8193], 1);
    EXPECT_EQ(bytes[1000 * 8193 + 8192], 5);
}

TEST_F(HistoryReplayTest, AFileOfTheWrongSizeChangesNothing) {
    capture(1, 30);
    shownAt(990);
    const int count = state.panel.HistoryCount, index = state.panel.HistoryIndex;
    const int shown = buffers->frame()[100];
    for (size_t size :
         {size_t{0}, size_t{8193 * 500}, kHistoryFileBytes - 1, kHistoryFileBytes + 1}) {
        // The filler 0xAB is 171, which no capture here uses, so a byte taken from the file would
        // be noticed. 500 whole records are refused just like a file one byte off.
        testing::writeFile(dir / "bad.hst", std::string(size, '\xAB'));
        EXPECT_FALSE(replay.openHistory(dir / "bad.hst")) << size;
    }
    EXPECT_FALSE(replay.openHistory(dir / "missing.hst"));
    EXPECT_FALSE(replay.openHistory(dir.path()));  // a folder
    EXPECT_EQ(state.panel.HistoryCount, count);
    EXPECT_EQ(state.panel.HistoryIndex, index);
    EXPECT_EQ(buffers->frame()[100], shown);
    EXPECT_EQ(shownAt(1000), 30);
    EXPECT_EQ(shownAt(971), 1);
}

TEST_F(HistoryReplayTest, AFailedSaveIsReportedAndLeavesNoFile) {
    EXPECT_FALSE(replay.saveHistory(dir / "missing" / "h.hst"));
    // A folder in the way of the file: the rename fails and the folder stays as it was.
    std::filesystem::create_directories(dir / "taken.hst" / "inside");
    EXPECT_FALSE(replay.saveHistory(dir / "taken.hst"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.hst" / "inside"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos);
}

TEST_F(HistoryReplayTest, HistoryPanelGivesWayToTheSliderAndTheHintToggles) {
    EXPECT_FALSE(controls.visible(kHistorySliderName));
    replay.HistoryClick();
    EXPECT_TRUE(controls.visible(kHistorySliderName));
    EXPECT_FALSE(controls.visible(kHistoryPanelName));
    // The click returns the setting after the toggle: false first, then true again.
    EXPECT_FALSE(replay.ShowHint1Click());
    EXPECT_EQ(state.display.ShowHistoryHint, 0);
    EXPECT_TRUE(replay.ShowHint1Click());
}

}  // namespace
}  // namespace vaskoria
