// The circuit analyser's window with its real handlers and dialogs, the instruments behind
// its two ports stood in by the test rig.

#include "generator/ui/bode_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QScrollBar>
#include <fstream>

#include "generator/core/bode_file.h"
#include "generator/ui/bode_add_text_dialog.h"
#include "generator/ui/bode_colour_dialog.h"
#include "generator/ui/bode_frequency_step_dialog.h"
#include "generator/ui/bode_info_box.h"
#include "generator/ui/bode_trace_colours_dialog.h"
#include "generator/ui/bode_wait_time_dialog.h"
#include "tests/generator/bode_rig.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/gui_app.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

struct AppFirst {
    AppFirst() { testing::ensureGuiApp(); }
};

struct BodeWindow : ::testing::Test {
    AppFirst app;
    bode::testing::RigScope scope;
    bode::testing::RigGenerator generator;
    testing::FakeEventPump pump;
    TBtnBottomDlg_2 colours;
    TBtnBottomDlg_21 traceColours;
    TOKBottomDlg_1 info;
    TOKRightDlg_1 wait;
    TOKRightDlg_2 step;
    Tform_9bode addText;
    TBode_plot window;
    std::vector<QString> messages;
    bool markerLine = false;

    void SetUp() override {
        window.setPorts(&scope, &generator, &pump);
        window.setDialogs(&colours, &traceColours, &info, &wait, &step, &addText);
        window.message = [this](const QString& title, const QString& text) {
            messages.push_back(title + ": " + text);
        };
        window.spectrumMarkerLineOn = [this] { markerLine = true; };
    }
    void sweep() {
        window.SpeedButton1->click();
        for (int i = 0; i < 100000 && window.settings.BodeRunning; ++i) {
            scope.complete();
            pump.now += std::chrono::milliseconds(10);
            window.tickSweep();
        }
    }
    int darkPixelsInPlot() const {
        int n = 0;
        for (int y = 20; y < 280; ++y)
            for (int x = 20; x < 510; ++x)
                if (qGray(window.image.pixel(x, y)) < 100) ++n;
        return n;
    }
};

TEST_F(BodeWindow, StartRunsTheSweepIntoTheTableAndThePlot) {
    const int before = darkPixelsInPlot();
    sweep();
    EXPECT_FALSE(window.settings.BodeRunning);
    EXPECT_EQ(window.Memo1->model()->rowCount(), 29);
    EXPECT_GT(darkPixelsInPlot(), before + 300);  // the trace across the plot
    EXPECT_TRUE(window.SpeedButton2->isChecked());
    EXPECT_TRUE(window.SpeedButton1->isEnabled());
    EXPECT_EQ(window.Label3->text(), QStringLiteral(" Vrms"));
}

TEST_F(BodeWindow, StopButtonEndsARunningSweep) {
    scope.neverIdle = true;
    window.SpeedButton1->click();
    ASSERT_TRUE(window.settings.BodeRunning);
    EXPECT_FALSE(window.SpeedButton1->isEnabled());
    window.SpeedButton2->click();
    window.tickSweep();
    EXPECT_FALSE(window.settings.BodeRunning);
    EXPECT_EQ(window.table.size(), 1u);
}

TEST_F(BodeWindow, TheWaitTimeRunsOnThePumpsClock) {
    wait.changed(2);  // "2s"
    window.SpeedButton1->click();
    for (int i = 0; i < 50; ++i) {  // captures come, the program's time stands still
        scope.complete();
        window.tickSweep();
    }
    EXPECT_EQ(window.table.size(), 1u) << "no point before its wait time";
    pump.now += std::chrono::milliseconds(1990);
    window.tickSweep();
    EXPECT_EQ(window.table.size(), 1u);
    pump.now += std::chrono::milliseconds(10);
    scope.complete();
    window.tickSweep();
    EXPECT_EQ(window.table.size(), 2u) << "the first point once 2 s have passed";
    window.SpeedButton2->click();
    window.tickSweep();
    EXPECT_FALSE(window.settings.BodeRunning);
}

TEST_F(BodeWindow, DialogsReachTheSettings) {
    step.ComboBox1->setEditText(QStringLiteral("0,5%"));
    step.changed(-1, "0,5%");
    EXPECT_DOUBLE_EQ(window.settings.BodeFreqStep, 0.005);
    step.changed(-1, "letters");
    EXPECT_DOUBLE_EQ(window.settings.BodeFreqStep, 0.005);
    wait.changed(3);
    EXPECT_EQ(window.settings.BodeWaitTime, 5);

    colours.pickColour = [](uint32_t) { return 0x00FF00u; };
    colours.pick(&bode::BodeSettings::BodeColVMarker);
    EXPECT_EQ(window.settings.BodeColVMarker, 0x00FF00u);
}

// A file with one line far longer than any result line: it opens with the line cut, and the
// table shows one row a line, unwrapped, so each value stays under its heading.
TEST_F(BodeWindow, ALongLineIsCutAndTheTableDoesNotWrap) {
    testing::TempDir dir;
    testing::writeFile(dir / "long.txt", "Freq Hz\tU Vrms\tdB\r\n" + std::string(300000, '7') +
                                             "\r\n1000.0\t0.707\t-3.01\r\n");
    ASSERT_TRUE(window.openData(dir / "long.txt"));
    ASSERT_EQ(window.table.size(), 3u);
    EXPECT_EQ(window.table[1].size(), bode::kMaxDataFileLine);
    EXPECT_EQ(window.table[2], "1000.0\t0.707\t-3.01");
    EXPECT_FALSE(window.Memo1->wordWrap());
    ASSERT_EQ(window.Memo1->model()->rowCount(), 3);
    EXPECT_EQ(window.Memo1->model()->index(2, 0).data().toString(),
              QStringLiteral("1000.0\t0.707\t-3.01"));
    EXPECT_TRUE(messages.empty());
}

// The table on the screen follows each change of the rows: a long table scrolls, a short one
// opened after it does not, and a cleared table shows nothing.
TEST_F(BodeWindow, TheShownTableFollowsTheRows) {
    testing::TempDir dir;
    std::string many = "  Hz\t Vrms\tdBV\tdeg\r\n";
    for (int i = 1; i <= 200; ++i) many += std::to_string(i * 10) + "\t0.707\t-3.01\r\n";
    testing::writeFile(dir / "many.txt", many);
    testing::writeFile(dir / "one.txt", "  Hz\t Vrms\tdBV\tdeg\r\n");
    window.show();
    const auto shownRows = [this] {
        QApplication::processEvents();
        int rows = 0;
        for (int y = 0; y < window.Memo1->viewport()->height(); ++y)
            if (window.Memo1->indexAt(QPoint(2, y)).row() >= rows) ++rows;
        return std::pair{rows, window.Memo1->verticalScrollBar()->maximum()};
    };
    ASSERT_TRUE(window.openData(dir / "many.txt"));
    const auto [manyRows, manyScroll] = shownRows();
    EXPECT_GT(manyRows, 1);
    EXPECT_GT(manyScroll, 0);
    ASSERT_TRUE(window.openData(dir / "one.txt"));
    EXPECT_EQ(shownRows(), std::pair(1, 0));
    window.SpeedButton4Click();
    EXPECT_EQ(shownRows(), std::pair(0, 0));
}

TEST_F(BodeWindow, DataFileWithAnnotationSavedAndReopened) {
    sweep();
    addText.Memo1->setPlainText(QStringLiteral("Low-pass\nR = 1k"));
    addText.NoteX = 100;
    addText.NoteY = 50;
    addText.Button1Click();
    testing::TempDir dir;
    ASSERT_TRUE(window.saveData(dir / "sweep.txt"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Bode Plotter - sweep.txt"));
    const auto table = window.table;

    window.SpeedButton4Click();  // Clear All
    addText.Button2Click();
    ASSERT_TRUE(window.openData(dir / "sweep.txt"));
    EXPECT_EQ(window.table, table);
    EXPECT_TRUE(addText.NoteShown);
    EXPECT_EQ(addText.Memo1->toPlainText(), QStringLiteral("Low-pass\nR = 1k"));
    EXPECT_EQ(addText.NoteX, 100);

    // A damaged file is reported and changes nothing.
    {
        std::ofstream out(dir / "bad.txt", std::ios::binary);
        out << "  Hz\t Vrms\tdBV\tdeg\r\n\r\nCOMMENT\r\n5\r\n1\r\n";
    }
    EXPECT_FALSE(window.openData(dir / "bad.txt"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("File Error")));
    EXPECT_EQ(window.table, table);
    EXPECT_FALSE(window.openData(dir / "none.txt"));
    EXPECT_EQ(window.table, table);

    // Image saved and opened again: the markers then stay still.
    ASSERT_TRUE(window.saveImage(dir / "plot.png", true));
    window.markerMode(bode::MarkerMode::FV);
    ASSERT_TRUE(window.openImage(dir / "plot.png"));
    EXPECT_TRUE(window.markers.foreign);
    window.mouseDown(Qt::LeftButton, window.markers.fx, 200);
    EXPECT_FALSE(window.markers.dragging);

    // A pasted picture of another size keeps the plot's size.
    const QSize plot = window.image.size();
    QImage tall(20, 2000, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QApplication::clipboard()->setImage(tall);
    window.pasteImage();
    EXPECT_EQ(window.image.size(), plot);
    EXPECT_EQ(window.image.pixel(19, plot.height() - 1), qRgb(255, 0, 0));
}

TEST_F(BodeWindow, FrequencyMarkerDragAndNotXorLines) {
    sweep();
    const QImage plain = window.image;
    window.markerMode(bode::MarkerMode::FV);
    EXPECT_NE(window.image, plain);
    window.markerMode(bode::MarkerMode::FV);  // off again: the lines removed
    // The read-out texts are rewritten in the background colour, so compare the plot area.
    EXPECT_EQ(window.image.copy(16, 16, 498, 268), plain.copy(16, 16, 498, 268));

    window.markerMode(bode::MarkerMode::FV);
    window.mouseDown(Qt::LeftButton, window.markers.fx, 200);
    window.mouseMove(2000, 200);
    window.mouseUp(Qt::LeftButton);
    EXPECT_EQ(window.markers.fx, 515);
    EXPECT_TRUE(markerLine);
}

TEST_F(BodeWindow, ScopeRangeTicksTheVRangeButton) {
    window.circuitAnalyserRange(5, true);
    EXPECT_TRUE(window.vRangeButtons[5]->isChecked());
    window.setVRangeCaptions(true);
    EXPECT_EQ(window.vRangeButtons[0]->text(), QStringLiteral("20V"));
}

// The DQ730 builds' window: their range buttons, the eight V Range buttons that press the
// scope's range of their caption, no "Allow Averaging", their texts, help file and folders.
TEST_F(BodeWindow, TheDq730ProfileShapesTheWindow) {
    window.setProfile(bode::kDq730Bode);
    std::vector<bool> shown;
    for (auto* b : window.rangeButtons) shown.push_back(!b->isHidden());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true, true, true}));
    std::vector<QString> vRanges;
    for (auto* b : window.vRangeButtons)
        if (!b->isHidden()) vRanges.push_back(b->text());
    EXPECT_EQ(vRanges,
              (std::vector<QString>{"15V", "5V", "1.5V", "0.5V", "0.15V", "50mV", "15mV", "5mV"}));
    int pressed = -1;
    window.pressScopeCh1Range = [&](int index) { pressed = index; };
    window.vRangeButtons[6]->click();
    EXPECT_EQ(pressed, 6);  // the scope's "15mV", the remote index of its table
    window.circuitAnalyserRange(7, false);
    EXPECT_TRUE(window.vRangeButtons[7]->isChecked());
    window.setVRangeCaptions(true);  // no probe: the captions stay
    EXPECT_EQ(window.vRangeButtons[0]->text(), QStringLiteral("15V"));

    EXPECT_FALSE(window.AllowAveraging1->isVisible());
    EXPECT_EQ(window.Normalize1->text(), QStringLiteral("Normalize Output  by Input"));
    window.Normalize1->trigger();
    EXPECT_TRUE(window.settings.BodeNormalize);
    EXPECT_TRUE(messages.empty());  // no information box
    window.PhasePlot1->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("CH2 of the DQ730.")));
    EXPECT_FALSE(messages[0].contains(QStringLiteral("DQU7700")));
    EXPECT_EQ(window.helpFile, "DG71.chm");
    EXPECT_EQ(window.CheckBox3->parentWidget(), window.startButtons[0]->parentWidget());

    // "1kHz": the first start button is hidden and its check moves to "1Hz".
    window.startButtons[0]->click();
    window.rangeButtons[2]->click();
    EXPECT_TRUE(window.startButtons[0]->isHidden());
    EXPECT_TRUE(window.startButtons[1]->isChecked());
    EXPECT_EQ(window.startButtons[1]->text(), QStringLiteral("1Hz"));
    EXPECT_EQ(window.settings.BodeRatio, 1000);

    // The sweep runs on the profile: code 30 is the DQ730's "0.15V" (the USB scope's "50mV").
    scope.code = 30;
    window.settings.BodeEndFreq = 1000;
    window.settings.BodeRatio = 10;
    sweep();
    EXPECT_EQ(window.table.front(), "  Hz\t Vrms\tdBV\tdeg");
}

}  // namespace
}  // namespace vaskoria
