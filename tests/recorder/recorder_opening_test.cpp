// The oscilloscope's "Transient Recorder" button, against hooks that record what it asks of the
// windows: the steps come in the order the recorder relies on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/lifecycle_fixture.h"

namespace vaskoria::testing {
namespace {

using RecorderOpening = LifecycleTest;

// Presses the button twice: the first press must run every step in order and reset the state, the
// second must leave out the work that is needed only once.
TEST_F(RecorderOpening, StepsRunInTheOrderTheRecorderReliesOn) {
    // Has to be written before start(), so that the program comes up in demo mode and
    // makeRecorderDemo is among the steps.
    writeSettings("[Hardware]\nDemoMode=1\n");
    start();
    state().lifecycle.RecPositionsStale = 1;  // a calibration since the last opening
    state().lifecycle.GeneratorCreated = 1;
    state().lifecycle.SwitchingMode = 1;
    state().panel.CapturesSinceChange = 9;
    state().panel.TimeBaseCode = 90;
    state().panel.TriggerOffCode = 3;
    hooks.waveParametersVisible = true;
    // Drops the calls made during start-up, so the indexes below belong to the button alone.
    hooks.calls.clear();

    lifecycle().transientRecorderButton();

    const std::vector<std::string> order = {"clearLogicAnalyzer",
                                            "applyRecorderPositions",
                                            "redrawRecorderScreen",
                                            "pressRecorderSettings",
                                            "giveRecorderMainPlace",
                                            "stopAndHideBodePlot",
                                            "disableGeneratorMenuItems",
                                            "setRecorderLabelColours",
                                            "refreshRecorderBrightGrid",
                                            "showRecorder",
                                            "hideMainWindow",
                                            "hideScopeAnnotation",
                                            "hideWaveParameters",
                                            "makeRecorderDemo"};
    // Only neighbours are compared, which fixes the whole order while still allowing other calls
    // in between.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(hooks.indexOf(order[i - 1]), hooks.indexOf(order[i]))
            << order[i - 1] << " before " << order[i];
    // The capture count must fall from 9 to 0, and the two codes must be copied to their saved
    // fields.
    EXPECT_EQ(state().panel.CapturesSinceChange, 0);
    EXPECT_EQ(state().panel.SavedTimeBaseCode, 90);
    EXPECT_EQ(state().panel.SavedTriggerOffCode, 3);
    EXPECT_EQ(state().lifecycle.SwitchingMode, 0);
    // Clearing this flag is what lets the second opening skip applyRecorderPositions.
    EXPECT_EQ(state().lifecycle.RecPositionsStale, 0);
    // Must happen, but its place in the order is left open.
    EXPECT_TRUE(hooks.called("waveParametersChecked"));

    // The second opening neither applies the positions again nor remakes the demo tables.
    hooks.calls.clear();
    hooks.waveParametersVisible = false;
    lifecycle().transientRecorderButton();
    EXPECT_FALSE(hooks.called("applyRecorderPositions"));
    EXPECT_FALSE(hooks.called("makeRecorderDemo"));
    EXPECT_TRUE(hooks.called("pressRecorderSettings"));
}

}  // namespace
}  // namespace vaskoria::testing
