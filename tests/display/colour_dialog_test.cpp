#include <gtest/gtest.h>

#include <cmath>

#include "display/core/colour_sets.h"
#include "display/render/scope_screen.h"
#include "display/ui/colour_dialog.h"
#include "display/ui/colour_menu.h"
#include "engine/core/capture_buffers.h"
#include "tests/support/gui_app.h"

namespace vaskoria {
namespace {

constexpr uint32_t kUserBackground = 0x102030;
constexpr uint32_t kUserCh1 = 0x00A0FF;

class ColourDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureGuiApp();
        // The user's stored colours, as the settings file gives them.
        state.colors.ColorBackground = kUserBackground;
        state.colors.ColorCh1 = kUserCh1;
        derivePens(state.colors, false);
        screen = std::make_unique<ScopeScreen>(state, buffers, dqu7700Profile());
        dialog = std::make_unique<TBtnBottomDlg2>();
        for (int i = 0; i < kChannelSamples; ++i) {
            buffers.frame()[static_cast<size_t>(kCh1Offset + i)] = 100;
            buffers.frame()[static_cast<size_t>(kCh2Offset + i)] = 200;
        }
        state.display.ScreenDirty = 1;
        screen->putsataanko();
        screen->piirrot();
    }

    // Runs Options > "Colors..." with `press` standing for the user's clicks in the dialog.
    void run(std::function<void(TBtnBottomDlg2&)> press) {
        Colors1Click({*screen, *dialog, std::move(press), recorder});
    }

    uint32_t px(int x, int y) { return screen->canvas().pixel(x, y); }

    ScopeState state;
    CaptureBuffers buffers;
    std::unique_ptr<ScopeScreen> screen;
    std::unique_ptr<TBtnBottomDlg2> dialog = nullptr;
    std::function<void()> recorder;
};

// The first "Cancel" of a run changes nothing: no default set counts as chosen yet.
TEST_F(ColourDialog, FirstCancelKeepsTheUsersColours) {
    run([](TBtnBottomDlg2& d) { d.CancelBtnClick(); });
    EXPECT_EQ(state.colors.ColorBackground, kUserBackground);
    EXPECT_EQ(state.colors.ColorCh1, kUserCh1);
    EXPECT_EQ(px(300, 10), kUserBackground);
    EXPECT_EQ(state.recorder.RecColorCh1, kUserCh1);
    EXPECT_EQ(state.recorder.RecScreenDirty, 1);
}

TEST_F(ColourDialog, CancelKeepsPicksButRestoresTheBackground) {
    int picks = 0;
    dialog->setPicker([&](uint32_t) -> std::optional<uint32_t> {
        ++picks;
        return picks == 1 ? 0x00FF00u : 0x404040u;
    });
    run([](TBtnBottomDlg2& d) {
        d.SpeedButton1Click();  // Ch1
        d.SpeedButton3Click();  // Background
        d.CancelBtnClick();
    });
    EXPECT_EQ(state.colors.ColorCh1, 0x00FF00u);
    EXPECT_EQ(state.colors.ColorBackground, kUserBackground);
    // Redrawn in the old background with the new CH1 colour.
    EXPECT_EQ(px(300, 10), kUserBackground);
    EXPECT_EQ(px(11 + 25, 20 + 155), 0x00FF00u);
}

TEST_F(ColourDialog, BlackScreenSetAndItsLaterCancel) {
    run([](TBtnBottomDlg2& d) { d.SpeedButton10Click(); });
    EXPECT_EQ(coloursOf(state.colors), kBlackScreenSet);
    EXPECT_EQ(state.colors.Ch1XorPen, ~0x00FFFFu & 0xFFFFFFu);
    EXPECT_EQ(state.colors.MarkerXorPen, ~0xFFFF00u & 0xFFFFFFu);
    EXPECT_EQ(px(300, 10), 0x000000u);
    EXPECT_EQ(px(11 + 25, 20 + 155), 0x00FFFFu);  // yellow CH1
    EXPECT_EQ(px(11 + 25, 20 + 55), 0x00FF00u);   // green CH2

    // The set stays chosen until "OK": a later "Cancel" applies it again.
    state.colors.ColorCh1 = 0x123456;
    run([](TBtnBottomDlg2& d) { d.CancelBtnClick(); });
    EXPECT_EQ(state.colors.ColorCh1, 0x00FFFFu);
    run([](TBtnBottomDlg2& d) { d.OKBtnClick(); });
    EXPECT_EQ(state.colors.DefaultColorsChosen, 0);

    run([](TBtnBottomDlg2& d) { d.SpeedButton9Click(); });  // "Bright Screen"
    EXPECT_EQ(coloursOf(state.colors), kBrightScreenSet);
}

TEST_F(ColourDialog, GreyLabelStaysGreyAndMathPensFollowTheMode) {
    screen->controls().setColor("LabelCh2", 0x808080);
    state.display.NoMath = 0;
    state.display.MathSum = 1;
    dialog->setPicker([](uint32_t) -> std::optional<uint32_t> { return 0x0000FFu; });
    run([](TBtnBottomDlg2& d) {
        d.SpeedButton7Click();  // Math 1
        d.OKBtnClick();
    });
    EXPECT_EQ(screen->controls().get("LabelCh2").color, 0x808080u);
    EXPECT_EQ(screen->controls().get("LabelCh1").color, kUserCh1);
    EXPECT_EQ(state.colors.Ch1TracePen, xorPen(0x0000FF, kUserBackground));
    EXPECT_EQ(state.colors.ColorMath1, 0x0000FFu);
}

// Whatever the recorder's own routine does to the shared pens, the scope keeps the pens its
// screen was drawn with, so erasing still removes every trace.
TEST_F(ColourDialog, RecorderRoutineLeavesTheScopePensAlone) {
    recorder = [this] {
        state.colors.Ch1TracePen = 0;
        state.colors.ColorCh1 = 0xFF0000;
    };
    run([](TBtnBottomDlg2& d) { d.OKBtnClick(); });
    const QImage drawn = screen->image().copy();
    screen->poisto();
    screen->piirrot();
    EXPECT_EQ(screen->image(), drawn);
    EXPECT_EQ(state.colors.ColorCh1, kUserCh1);
}

TEST_F(ColourDialog, PreviewShowsEachColourBesideItsButton) {
    dialog->attach(state.colors);
    const QImage& p = dialog->preview();
    ASSERT_EQ(p.size(), QSize(89, 189));
    const auto at = [&](int y) { return p.pixel(40, y) & 0xFFFFFFu; };
    // The image stores 0xRRGGBB; the colours are 0xBBGGRR.
    const auto rgb = [](uint32_t c) {
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    };
    EXPECT_EQ(at(10), rgb(kUserCh1));
    EXPECT_EQ(at(34), rgb(state.colors.ColorCh2));
    EXPECT_EQ(at(106), rgb(state.colors.ColorDarkGrid));
    EXPECT_EQ(at(130), rgb(state.colors.ColorBrightGrid));
    EXPECT_EQ(at(154), rgb(state.colors.ColorTimeMarker));
    EXPECT_EQ(at(20), rgb(kUserBackground));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Color"));
}

}  // namespace
}  // namespace vaskoria
