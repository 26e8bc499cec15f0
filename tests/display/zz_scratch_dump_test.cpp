/*
 * Draws two synthetic captures through the scope screen and saves each as a double-size PNG under
 * /tmp; with no expectations on the pixels, the pictures are the only result.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "display/render/scope_screen.h"
#include "engine/core/capture_buffers.h"
#include "gui_app.h"
namespace vaskoria {
TEST(Scratch, Dump) {
    testing::ensureGuiApp();
    ScopeState state;
    CaptureBuffers buffers;
    derivePens(state.colors, false);
    ScopeScreen screen(state, buffers);
    CaptureFrame& f = buffers.frame();
    for (int i = 0; i < kChannelSamples; ++i) {
        // Swings between 38 and 218, about 126 samples a period (2 pi / 0.05).
        f[kCh1Offset + i] = 128 + (int)std::lround(90 * std::sin(i * 0.05));
        f[kCh2Offset + i] = 128 + (int)std::lround(60 * std::cos(i * 0.13));
    }
    state.frontPanel.TriggerOn = 1;
    state.panel.ViewStartSample = 900;
    state.display.ShowSampleRate = 1;
    state.display.ScreenDirty = 1;
    screen.putsataanko();
    screen.piirrot();
    screen.image().scaled(672 * 2, 299 * 2).save("/tmp/h4_screen.png");
    screen.poisto();
    state.panel.InterpolationMode = 1;
    state.panel.ZoomStep = 5;
    state.panel.SampleStepPx = 1;
    state.panel.ViewStartSample = 1000;
    for (int i = 0; i < kChannelSamples; ++i) {
        // Only about 7 samples a period (2 pi / 0.9), so few points shape each cycle.
        f[kCh1Offset + i] = 128 + (int)std::lround(120 * std::sin(i * 0.9));
        // Samples 0..19 are 0, 20..39 are 255: both ends of the sample range.
        f[kCh2Offset + i] = (i / 20) % 2 ? 255 : 0;
    }
    screen.piirrot();
    screen.image().scaled(672 * 2, 299 * 2).save("/tmp/h4_screen_sine.png");
}
}  // namespace vaskoria
