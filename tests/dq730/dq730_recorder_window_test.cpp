// The transient recorder of the DQ730 build through its real windows, over the simulated DQ730:
// the DQ730's volts/div buttons, a Single recording of one 1700-sample page, the stop when the
// instrument stops answering, 1700-row data files and their pager, the default colours, and the
// saved and printed pictures in black on white.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/ui/colour_dialog.h"
#include "platform/print/printer.h"
#include "recorder/core/recorder_file_output.h"
#include "recorder/core/recorder_file_profile.h"
#include "recorder/render/recorder_screen.h"
#include "recorder/ui/recorder_print_preview.h"
#include "recorder/ui/recorder_screen_view.h"
#include "recorder/ui/recorder_window.h"
#include "scope/ui/screen_host.h"
#include "scope/ui/screen_images_host.h"
#include "tests/dq730/dq730_build_rig.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/simulated_dq730.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_model_data.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

class Dq730RecorderWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    Dq730RecorderWindow() {
        env = testing::headlessEnvironment(dir.path());
        pump.step = 1ms;
        sim.clock = [this] { return pump.now; };
        // A high CH1 and a low CH2, level inputs.
        sim.ch1 = [](double) { return 4.0; };
        sim.ch2 = [](double) { return -4.0; };
    }
    ~Dq730RecorderWindow() override {
        if (rec) rec->FastTimer1->stop();
    }

    void open(bool demo = false) {
        testing::writeFile(env.settingsDir / "Oskira.ini", std::string("[Hardware]\nDemoMode=") +
                                                               (demo ? "1" : "0") +
                                                               "\n[Menu_730]\nHWdialog=0\n");
        program = std::make_unique<testing::Dq730BuildProgram>(env, port, connection, pump);
        program->start();
        ASSERT_EQ(program->state().lifecycle.DeviceMissing, demo ? 0 : 0);
        program->windows().Form1->SpeedButton27->click();  // "Transient Recorder"
        rec = program->windows().Form1_rec;
        ASSERT_NE(rec, nullptr);
        ASSERT_TRUE(rec->attached());
        rec->showMessageHook = [this](const QString& text) { messages.push_back(text); };
        rec->chooseFile = [this](TForm1_rec::FileChoice) { return chosen; };
    }
    recorder::RecorderState& state() { return rec->state(); }
    ScopeState& scope() { return program->state(); }

    // The sample timer's ticks, 10 ms of simulated time apart, until the recording stops.
    void recordUntilStopped(int limit = 2000) {
        for (int i = 0; i < limit && !state().RecStopped; ++i) {
            pump.now += 10ms;
            rec->engine().FastTimer1Timer();
        }
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::ModalAnswerer answer;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    testing::SimulatedDq730 sim;
    testing::RecordingParallelPort port{sim};
    testing::Dq730TestConnection connection;
    std::unique_ptr<testing::Dq730BuildProgram> program;
    TForm1_rec* rec = nullptr;
    std::filesystem::path chosen;
    std::vector<QString> messages;
};

TEST_F(Dq730RecorderWindow, TheVoltsDivButtonsAreTheDq730sAndSetItsCodesAndOffsets) {
    open();
    scope().calibration.v5_offs1 = 3;
    scope().calibration.v15mv_offs2 = -4;
    scope().calibration.v5mv_offs1 = 6;
    const char* captions[] = {"15V", "5V", "1.5V", "0.5V", "0.15V", "50mV", "15mV", "5mV"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(rec->rangeButtons[0][row]->text(), captions[row]) << row;
    EXPECT_FALSE(rec->rangeButtons[0][8]->isVisibleTo(rec));
    EXPECT_FALSE(rec->rangeButtons[1][8]->isVisibleTo(rec));
    struct Case {
        int channel, row;
        uint8_t code;
        int offset;
    };
    for (const Case& c : {Case{1, 1, 11, 3}, Case{1, 7, 6, 6}, Case{2, 6, 22, -4},
                          Case{1, 0, 27, 0}, Case{2, 2, 29, 0}}) {
        rec->rangeButtons[c.channel - 1][c.row]->click();
        const auto& p = scope().panel;
        const auto& fp = scope().frontPanel;
        EXPECT_EQ(c.channel == 1 ? p.Ch1VoltsDivCode : p.Ch2VoltsDivCode, c.code) << c.row;
        EXPECT_EQ(c.channel == 1 ? fp.Ch1RangeOffset : fp.Ch2RangeOffset, c.offset) << c.row;
        EXPECT_EQ(c.channel == 1 ? state().RecCh1Text : state().RecCh2Text, captions[c.row]);
    }
}

// A Single recording fills entries 0..1700 and stops at 1701; the page is drawn across the
// 17 divisions and "Save Data" writes its 1700 rows.
TEST_F(Dq730RecorderWindow, ASingleRecordingFillsOnePageOfSeventeenHundredSamples) {
    open();
    const int pulses = sim.powerPulses();
    rec->SpeedButtonSingle->click();
    EXPECT_EQ(sim.powerPulses(), pulses + 1);  // before the recorder's first settings
    recordUntilStopped();
    ASSERT_EQ(state().RecStopped, 1);
    EXPECT_EQ(state().SampleIndex, 1701);
    EXPECT_EQ(state().TraceEnd, 1700);
    const uint8_t high = state().RecCh1Samples[5];
    const uint8_t low = state().RecCh2Samples[5];
    EXPECT_LT(high, low);  // the higher voltage nearer the top
    // Every entry a reading (the first one taken before the recorder's settings settled).
    for (int i = 1; i <= 1700; ++i) {
        ASSERT_EQ(state().RecCh1Samples[i], high) << i;
        ASSERT_EQ(state().RecCh2Samples[i], low) << i;
    }
    EXPECT_NE(state().RecCh1Samples[0], recorder::kNoSample);
    EXPECT_EQ(state().RecCh1Samples[1701], recorder::kNoSample);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sim.faults().empty()) << sim.faults().front();
    // The stored trace: a point every 6.25 samples, two pixels apart, across the 17 divisions.
    const auto& screen = rec->view().screen();
    const auto& m = screen.model();
    const auto trace = recorder::storedTrace(m.channel(1).entries, m.traceEnd, m.xScale,
                                             m.scrollOffset, 0, true, screen.geometry());
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().x, 672 / 2 - 273);
    EXPECT_EQ(trace.size(), 272u);
    EXPECT_EQ(trace.back().x, 672 / 2 - 273 + 17 * 32 - 2);

    chosen = dir.path() / "page.txt";
    rec->N1->trigger();
    const auto text = lines(chosen);
    ASSERT_GE(text.size(), 12u + 1700u);
    EXPECT_EQ(text[7], "CH1:  32 = 1.5V");
    EXPECT_EQ(text[12], "1\t" + std::to_string(255 - state().RecCh1Samples[0]) + "\t" +
                            std::to_string(255 - state().RecCh2Samples[0]));
    EXPECT_EQ(text[13], "2\t" + std::to_string(255 - high) + "\t" + std::to_string(255 - low));
    EXPECT_EQ(text[12 + 1699].substr(0, 5), "1700\t");
    EXPECT_TRUE(text.size() == 12u + 1700u || text[12 + 1700].find('\t') == std::string::npos);
}

// An instrument that stops answering ends a Single recording at once: the warning, and neither
// a sample nor an autosave row for the tick that found nothing.
TEST_F(Dq730RecorderWindow, ATimeoutEndsASingleRecordingWithoutAStaleRow) {
    open();
    chosen = dir.path() / "auto.txt";
    rec->N2->trigger();
    ASSERT_EQ(state().AutoSaveOn, 1);
    rec->SpeedButtonSingle->click();
    for (int i = 0; i < 30; ++i) {
        pump.now += 10ms;
        rec->engine().FastTimer1Timer();
    }
    const int taken = state().SampleIndex;
    ASSERT_GE(taken, 25);
    sim.readyNever = true;
    pump.now += 10ms;
    rec->engine().FastTimer1Timer();
    EXPECT_EQ(state().RecStopped, 1);
    EXPECT_EQ(state().SampleIndex, taken);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("NO DATA - CHECK OSCILLOSCOPE CONNECTION!"));
    EXPECT_EQ(state().RecCh1Samples[taken], recorder::kNoSample);
    EXPECT_EQ(state().TraceEnd, taken - 1);
    // The file holds one row per sample taken, the last of them the last real one.
    const auto text = lines(chosen);
    int rows = 0;
    for (std::size_t i = 12;
         i < text.size() && !text[i].empty() && text[i][0] >= '0' && text[i][0] <= '9'; ++i)
        ++rows;
    EXPECT_EQ(rows, taken);
    EXPECT_FALSE(rec->FastTimer1->isActive());
}

// Pages of 1700 rows: ">>" reads the next 1700, "<<" skips back, and "<<" stays enabled while
// the next row is above 3399.
TEST_F(Dq730RecorderWindow, PagesThroughAFileInPagesOfSeventeenHundredRows) {
    const recorder::RecordedSettings settings{"1.1.2026\t10:00:00", {}, "1s", {"5V", "5V", {}, {}}};
    recorder::RecorderFileWriter writer(recorder::dq730RecorderProfile(), settings);
    std::string file = writer.autosaveHeader();
    for (int row = 0; row < 5000; ++row)
        writer.appendRow(file, row, {static_cast<uint8_t>(row % 199), 255, 0, 0});
    file += writer.autosaveTrailer("1.1.2026\t10:01:00", {});
    chosen = dir.path() / "long.txt";
    testing::writeFile(chosen, file);

    open(true);
    rec->OpenData1->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    const auto ch1 = [&](int i) { return static_cast<int>(state().RecCh1Samples[i]); };
    EXPECT_EQ(state().controls.RangeRow[0], 1);  // "5V"
    EXPECT_EQ(scope().panel.Ch1VoltsDivCode, 11);
    EXPECT_EQ(ch1(0), 0);
    EXPECT_EQ(ch1(1699), 1699 % 199);
    EXPECT_EQ(ch1(1700), 255);
    EXPECT_TRUE(rec->SpeedButton2->isEnabled());
    EXPECT_FALSE(rec->SpeedButton1->isEnabled());
    rec->SpeedButton2->click();
    EXPECT_EQ(ch1(0), 1700 % 199);
    EXPECT_EQ(ch1(1699), 3399 % 199);
    EXPECT_TRUE(rec->SpeedButton1->isEnabled());
    rec->SpeedButton2->click();
    EXPECT_EQ(ch1(0), 3400 % 199);
    EXPECT_EQ(ch1(1599), 4999 % 199);
    EXPECT_EQ(ch1(1600), 255);
    EXPECT_FALSE(rec->SpeedButton2->isEnabled());
    rec->SpeedButton1->click();
    EXPECT_EQ(ch1(0), 1700 % 199);
    EXPECT_TRUE(rec->SpeedButton1->isEnabled());
    rec->SpeedButton1->click();
    EXPECT_EQ(ch1(0), 0);
    EXPECT_FALSE(rec->SpeedButton1->isEnabled());
}

// "Default Colors" on the colour dialog: a black recorder screen, a yellow CH1 and a green CH2
// legend, whichever default the dialog offered.
TEST_F(Dq730RecorderWindow, TheDefaultColoursGiveABlackScreenAndAYellowAndAGreenLegend) {
    open(true);
    TBtnBottomDlg2* dialog = program->windows().BtnBottomDlg2;
    ASSERT_NE(dialog, nullptr);
    for (QToolButton* choice : {dialog->GrSpeedButton4, dialog->GrSpeedButton3}) {
        QTimer::singleShot(0, [choice] { choice->click(); });
        program->windows().Form1->screenHost->Colors1Click();
        const QImage& image = rec->view().screen().image();
        EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0x000000u);
        EXPECT_EQ(rec->LabelCh1->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        EXPECT_EQ(rec->LabelCh2->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        const auto& r = scope().recorder.RecColors;
        EXPECT_EQ(r.ColorCh1, kDq730DefaultColors.Ch1);
        EXPECT_EQ(r.ColorBackground, 0u);
    }
}

// A picture of the screen leaves in black on white, without "DEMO": "&Save Image..." with a
// silver grid and frame, "&Print..." hands the preview one with a grey grid. The screen keeps its
// own colours.
TEST_F(Dq730RecorderWindow, SavedAndPrintedPicturesAreBlackOnWhite) {
    open(true);
    rec->SpeedButtonSingle->click();
    for (int i = 0; i < 400 && !state().RecStopped; ++i) {
        pump.now += 10ms;
        rec->engine().FastTimer1Timer();
    }
    if (!state().RecStopped) rec->SpeedButtonSingle->click();
    const QImage before = rec->view().screen().image().copy();
    ASSERT_EQ(before.size(), QSize(672, 299));
    ASSERT_EQ(before.pixel(5, 150) & 0xFFFFFF, 0x000000u) << "the screen itself is black";
    const int left = 672 / 2 - 273, top = 20;
    // Black on white with no colour, the trace in black, the "DEMO" place empty; the grid line
    // and the frame's left side in `grid` (where no trace crosses them).
    const auto blackOnWhite = [&](const QImage& p, QRgb grid) {
        EXPECT_EQ(p.size(), before.size());
        EXPECT_EQ(p.pixel(5, 150) & 0xFFFFFF, 0xFFFFFFu);
        int black = 0, colour = 0;
        for (int y = top + 1; y < top + 256; ++y)
            for (int x = left + 1; x < left + 17 * 32; ++x) {
                const QColor c = p.pixelColor(x, y);
                black += c.rgb() == qRgb(0, 0, 0);
                colour += c.red() != c.green() || c.green() != c.blue();
            }
        EXPECT_GT(black, 100) << "the trace in black";
        EXPECT_EQ(colour, 0);
        for (int y = 0; y < 18; ++y)
            for (int x = left + 240; x < left + 280; ++x)
                ASSERT_EQ(p.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "no DEMO at " << x << "," << y;
        int line = 0, frame = 0;
        for (int y = top + 1; y < top + 256; ++y) {
            line += (p.pixel(left + 32, y) & 0xFFFFFF) == (grid & 0xFFFFFF);
            frame += (p.pixel(left - 1, y) & 0xFFFFFF) == (grid & 0xFFFFFF);
        }
        EXPECT_GT(line, 200);
        EXPECT_GT(frame, 200);
    };

    chosen = dir.path() / "shot.png";
    rec->Save1->trigger();
    ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    const QImage saved(QString::fromStdString(chosen.string()));
    ASSERT_FALSE(saved.isNull());
    blackOnWhite(saved, qRgb(0xC0, 0xC0, 0xC0));  // silver
    EXPECT_EQ(rec->view().screen().image(), before) << "the screen is drawn in colour again";

    // The program's printer writes into a PDF; the preview shows the page and is closed.
    TForm1* form = program->windows().Form1;
    TPreviewForm_rec* preview = program->windows().PreviewForm_rec;
    ASSERT_NE(preview, nullptr);
    const auto pdf = dir.path() / "page.pdf";
    form->imagesHost->setupPrinter = [&](QWidget*) {
        QPrinter& printer = form->imagesHost->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    };
    rec->PrintSetup1->trigger();
    QImage printed;
    QTimer::singleShot(0, preview, [&] {
        if (preview->isVisible()) printed = preview->sourceImage();
        preview->GrSpeedButton1->click();  // "Close"
    });
    rec->Print1->trigger();
    ASSERT_FALSE(printed.isNull()) << "no print preview";
    blackOnWhite(printed, qRgb(0x80, 0x80, 0x80));  // grey
    EXPECT_EQ(rec->view().screen().image(), before);
}

}  // namespace
}  // namespace vaskoria
