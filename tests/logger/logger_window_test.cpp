#include "logger/ui/logger_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <fstream>
#include <iterator>

#include "logger/ui/logger_colour_dialog.h"
#include "logger/ui/logger_voltmeter_widget.h"
#include "platform/core/ini_file.h"
#include "recorder/ui/recorder_add_text_dialog.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/gui_app.h"
#include "tests/support/simulated_recorder.h"
#include "tests/support/temp_dir.h"

namespace vaskoria::logger {
namespace {

using std::chrono::milliseconds;

QRgb rgb(uint32_t bgr) {
    return loggerColor(bgr).rgb();
}

// The program's core and window over a simulated recorder; time moves in 10 ms ticks of the
// engine, as the window's timer gives them.
struct WindowRig {
    testing::TempDir dir;
    testing::SimulatedHidBus bus;
    testing::SimulatedRecorder recorder{"/dev/hidraw1"};
    testing::FakeEventPump pump;
    LoggerCore core;
    LoggerWindow window;

    // `settingsDir`: where "USB_rec.ini" is kept; a folder of the rig's own when empty.
    explicit WindowRig(const std::filesystem::path& settingsDir = {})
        : core((testing::ensureGuiApp(), bus.addRecorder(recorder), bus),
               settingsDir.empty() ? dir.path() : settingsDir,
               {[] { return std::string("1.1.2027\t12:00:00"); }, [](int) { return 0; }}),
          window(core, pump) {
        core.create();
        window.refresh();
        window.stateChanged();
    }
    ~WindowRig() { core.close(core.settings().place); }
    void run(milliseconds time) {
        for (milliseconds t{0}; t < time; t += milliseconds(10)) {
            bus.advance(milliseconds(10));
            pump.now += milliseconds(10);
            core.engine().tick(pump.now);
        }
    }
    QWidget* screen() { return window.findChild<QStackedWidget*>()->widget(0); }
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent event(type, at, screen()->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(screen(), &event);
    }
    QPushButton* button(const QString& objectName) {
        return window.findChild<QPushButton*>(objectName);
    }
    QPushButton* byText(const QString& text) {
        for (auto* b : window.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    QCheckBox* onBox(int channel) {
        QList<QCheckBox*> boxes;
        for (auto* box : window.findChildren<QCheckBox*>())
            if (box->text() == "ON") boxes << box;
        return boxes.at(channel);
    }
};

// "&DVM Display" shows the four panels, refreshed from the recorder's reports every 1.28 s;
// an input at or over its range shows single bars and leaves the holds alone.
TEST(LoggerWindow, VoltmetersShowTheInputsWithTheirHolds) {
    WindowRig rig;
    rig.window.action("&DVM Display")->trigger();
    EXPECT_EQ(rig.window.findChild<QStackedWidget*>()->currentIndex(), 1);
    rig.button("SpeedButton5v2")->click();  // CH2 at 15 V
    rig.recorder.volts = {40, 6.0, 2.0, 0};
    VoltmeterWidget& ch1 = rig.window.voltmeter(0);
    VoltmeterWidget& ch2 = rig.window.voltmeter(1);
    ch2.maxBox()->setChecked(true);
    rig.onBox(3)->setChecked(false);
    rig.byText("Run")->click();
    rig.run(milliseconds(1300));
    EXPECT_TRUE(rig.core.state().recording);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ch2.digit(i)->value(), (std::array<int, 4>{0, 6, 0, 0})[i]) << i;
        EXPECT_EQ(ch1.digit(i)->value(), 0);
        EXPECT_EQ(ch1.digit(i)->litColor(), QColor(0, 0, 128));  // one white bar each
        EXPECT_EQ(ch1.digit(i)->unlitColor(), QColor(Qt::white));
    }
    EXPECT_EQ(ch2.maxLabel()->text(), "6.00V\t12:00:00   1.1.2027");
    EXPECT_TRUE(ch1.maxLabel()->text().isEmpty());
    EXPECT_EQ(rig.core.state().valueReadout[0], "----V");
    EXPECT_EQ(rig.core.state().valueReadout[1], "6.00V");
    // CH4 off: grey zeros, no holds to check.
    EXPECT_EQ(rig.window.voltmeter(3).digit(0)->litColor(), QColor(128, 128, 128));
    EXPECT_FALSE(rig.window.voltmeter(3).maxBox()->isEnabled());
    // Unchecking "Max" resets the hold; the label stays until the next greater value.
    ch2.maxBox()->setChecked(false);
    EXPECT_EQ(rig.core.state().voltmeters[1].maxHold, -1.0);
    rig.byText("Run")->click();
    rig.run(milliseconds(10));
    EXPECT_FALSE(rig.core.state().recording);
}

// The markers are dragged with the mouse on the screen; the read-outs follow and are drawn.
TEST(LoggerWindow, MarkersAreDraggedAndReadOut) {
    WindowRig rig;
    rig.button("SpeedButton05ms")->click();  // 10 s/div
    rig.window.action("M&arkers  dV && dt")->trigger();
    const recorder::RecorderScreen& m = rig.window.screen();
    ASSERT_EQ(m.markerMode(), recorder::MarkerMode::VoltsAndTimeDifference);
    // T1 from origin x + 16 to origin x + 48: one division.
    rig.mouse(QEvent::MouseButtonPress, Qt::LeftButton, {kOriginX + 17, kOriginY + 128});
    rig.mouse(QEvent::MouseMove, Qt::LeftButton, {kOriginX + 48, kOriginY + 128});
    rig.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {kOriginX + 48, kOriginY + 128});
    EXPECT_EQ(m.timeMarkerX(0), kOriginX + 48);
    rig.mouse(QEvent::MouseButtonPress, Qt::LeftButton, {kOriginX + 500, kOriginY + 200});
    rig.mouse(QEvent::MouseMove, Qt::LeftButton, {kOriginX + 80, kOriginY + 200});
    rig.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {kOriginX + 80, kOriginY + 200});
    EXPECT_EQ(m.timeMarkerX(1), kOriginX + 80);
    EXPECT_EQ(m.timeMarkerText(), "dt: 10.00s");
    EXPECT_EQ(m.voltMarkerText(), "dV: 26.25V");  // 30 V: 3.75 V a division, 224 pixels apart
    // The time marker's dotted line in its pen over the background, at its new place.
    const QImage& image = rig.window.screenImage();
    const LoggerSettings& s = rig.core.settings();
    const auto& pens = loggerScreenProfile().defaultPens;
    const QRgb markerColour = rgb(recorder::notXorPen(pens.timeMarker, s.colors.background));
    int marked = 0;
    for (int y = kOriginY + 1; y < kOriginY + 256; ++y)
        marked += image.pixel(kOriginX + 80, y) == markerColour;
    EXPECT_GT(marked, 60);
    EXPECT_LT(marked, 250);  // dotted
    // CH1 off: the voltage markers take CH2's pen, the read-out CH2's range.
    rig.onBox(0)->setChecked(false);
    const QRgb ch2Pen = rgb(recorder::notXorPen(pens.channel[1], s.colors.background));
    int ch2Marked = 0;
    for (int x = kOriginX + 100; x < kOriginX + 500; ++x)
        ch2Marked += rig.window.screenImage().pixel(x, m.voltMarkerY(1)) == ch2Pen;
    EXPECT_GT(ch2Marked, 100);
    EXPECT_EQ(m.voltMarkerText(), "dV: 26.25V");  // CH2 is at 30 V too
    // The other item unchecks this one; switching off hides the markers.
    rig.window.action("&Markers  dV && t")->trigger();
    EXPECT_FALSE(rig.window.action("M&arkers  dV && dt")->isChecked());
    EXPECT_EQ(m.markerMode(), recorder::MarkerMode::VoltsAndTime);
    EXPECT_EQ(m.timeMarkerX(0), -600);
    rig.window.action("&Markers  dV && t")->trigger();
    EXPECT_EQ(m.markerMode(), recorder::MarkerMode::Off);
}

// Printing takes the screen in black on white with a grey grid: traces, captions and the
// range caption of every channel in black.
TEST(LoggerWindow, PrintIsBlackOnWhite) {
    WindowRig rig;
    rig.core.setDemoMode(true);
    rig.button("SpeedButton15v2")->click();  // CH2 back at 30 V: its own caption
    rig.byText("Run")->click();
    rig.run(milliseconds(3000));
    rig.byText("Run")->click();
    rig.run(milliseconds(10));
    const QImage printed = rig.window.printImage();
    EXPECT_EQ(printed.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(printed.pixel(kOriginX + 32, kOriginY + 1), qRgb(128, 128, 128));
    QSet<QRgb> colours;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x) colours.insert(printed.pixel(x, y));
    for (QRgb c : colours)
        EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << std::hex << c;
    // The stored CH1 trace, the demo triangle at 3 V, in black (grey where it crosses a grid
    // line: the trace is drawn in not-xor mode).
    int black = 0;
    for (int i = 1; i <= 10; ++i) {
        const int y = kOriginY + rig.core.state().sampleData[0][size_t(i * 6.25)];
        black += printed.pixel(kOriginX + 2 * i, y) == qRgb(0, 0, 0);
    }
    EXPECT_GE(black, 8);
    // The screen itself keeps its colours.
    EXPECT_EQ(rig.window.screenImage().pixel(2, 2), rgb(rig.core.settings().colors.background));
    // Each range caption printed in black where its channel's stands: "3V" and "30V" differ.
    auto ink = [&](int x0) {
        int n = 0;
        for (int y = 3; y < 16; ++y)
            for (int x = kOriginX + x0; x < kOriginX + x0 + 40; ++x)
                n += qGray(printed.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(ink(70), ink(10));
    EXPECT_GT(ink(10), 0);
}

// "&Colors...": Cancel keeps none of the edits, OK takes them all, "Default Colors" restores
// the default set; the screen follows.
TEST(LoggerWindow, ColourDialogEditsAreTakenOnlyWithOk) {
    WindowRig rig;
    LoggerColourDialog& dialog = rig.window.colourDialog();
    dialog.setPicker([](uint32_t) { return std::optional<uint32_t>(0x203040); });
    auto choose = [&](QPushButton* close) {
        rig.window.showColourDialog = [&](LoggerColourDialog& d) {
            EXPECT_EQ(d.colourButton(7)->text(), "Background");
            EXPECT_EQ(d.colourButton(2)->text(), "Ch 3");
            d.colourButton(7)->click();
            d.colourButton(0)->click();
            EXPECT_EQ(d.preview().pixel(2, 2), rgb(0x203040));
            close->click();
        };
        rig.window.action("&Colors...")->trigger();
    };
    choose(dialog.cancelButton());
    EXPECT_EQ(rig.core.settings().colors, LoggerColors{});
    EXPECT_EQ(rig.window.screenImage().pixel(2, 2), rgb(0));
    choose(dialog.okButton());
    EXPECT_EQ(rig.core.settings().colors.background, 0x203040u);
    EXPECT_EQ(rig.core.settings().colors.channel[0], 0x203040u);
    EXPECT_FALSE(rig.core.settings().defaultColors);
    EXPECT_EQ(rig.window.screenImage().pixel(2, 2), rgb(0x203040));
    choose(dialog.defaultsButton());
    EXPECT_EQ(rig.core.settings().colors, LoggerColors{});
    EXPECT_TRUE(rig.core.settings().defaultColors);
}

// "Add Text": a right click on the screen places the text and opens the window; "Add Text on
// Screen" draws it there (the data files take it from there); "Remove" takes it off.
TEST(LoggerWindow, AddTextIsPlacedByARightClickAndDrawn) {
    WindowRig rig;
    Tform_9rec& addText = rig.window.addTextWindow();
    rig.mouse(QEvent::MouseButtonPress, Qt::RightButton, {200, 100});
    EXPECT_TRUE(addText.isVisible());
    addText.Memo1->setPlainText("pump on\nvalve shut");
    addText.Button1->click();
    const LoggerState& s = rig.core.state();
    ASSERT_TRUE(s.annotationShown);
    EXPECT_EQ(s.annotation.lines, (std::vector<std::string>{"pump on", "valve shut"}));
    EXPECT_EQ(s.annotation.x, 200);
    int ink = 0;
    // The time-marker colour (aqua) where nothing else is green.
    for (int y = 100; y < 126; ++y)
        for (int x = 200; x < 260; ++x) ink += qGreen(rig.window.screenImage().pixel(x, y)) > 100;
    EXPECT_GT(ink, 20);
    // Moved while the window is open.
    rig.mouse(QEvent::MouseButtonPress, Qt::RightButton, {300, 150});
    EXPECT_EQ(s.annotation.x, 300);
    addText.Button2->click();  // "Remove"
    EXPECT_FALSE(s.annotationShown);
}

// Closed while maximised, the window keeps its maximised bounds; the next start opens it there,
// in the normal state.
TEST(LoggerWindow, AMaximisedWindowReopensAtItsBoundsNotMaximised) {
    testing::TempDir settings;
    QRect maximised;
    {
        WindowRig rig(settings.path());
        rig.window.start();
        rig.window.show();
        rig.window.setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        maximised = QRect(rig.window.pos(), rig.window.size());
        ASSERT_NE(maximised.size(), rig.window.normalGeometry().size());
        rig.window.close();
    }
    const IniFile ini(settings / kLoggerSettingsFile);
    EXPECT_EQ(ini.readInteger("ScopeMainForm_usb", "Left", 0), maximised.left());
    EXPECT_EQ(ini.readInteger("ScopeMainForm_usb", "Top", 0), maximised.top());
    EXPECT_EQ(ini.readInteger("ScopeMainForm_usb", "Width", 0), maximised.width());
    EXPECT_EQ(ini.readInteger("ScopeMainForm_usb", "Height", 0), maximised.height());

    WindowRig again(settings.path());
    again.window.start();
    again.window.show();
    QApplication::processEvents();
    EXPECT_FALSE(again.window.isMaximized());
    // The test's screen is narrower than the window's controls need: the width is no smaller.
    EXPECT_EQ(
        QRect(again.window.pos(), again.window.size()),
        QRect(maximised.topLeft(), maximised.size().expandedTo(again.window.minimumSizeHint())));
}

// Under a locale with a decimal comma, "Save Data" writes its numbers with commas and "Open
// Data" reads them back; a file written under the C locale opens as well.
TEST(LoggerWindow, DataFilesRoundTripUnderACommaLocale) {
    struct DefaultLocale {
        explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
        ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
    };
    auto record = [](WindowRig& rig) {
        rig.core.setDemoMode(true);
        rig.byText("Run")->click();
        rig.run(milliseconds(3000));
        rig.byText("Run")->click();
        rig.run(milliseconds(10));
    };
    auto saveAs = [](WindowRig& rig, const std::filesystem::path& file) {
        rig.window.askSaveFile = [file](const QString&, const QString&, const QString&) {
            return QString::fromStdString(file.string());
        };
        rig.window.action("Save &Data...")->trigger();
    };
    auto open = [](WindowRig& rig, const std::filesystem::path& file) {
        rig.window.askOpenFile = [file](const QString&, const QString&, const QString&) {
            return QString::fromStdString(file.string());
        };
        rig.window.action("Open Da&ta...")->trigger();
    };
    auto text = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    testing::TempDir files;
    {  // A file of the C locale.
        DefaultLocale c(QLocale::c());
        WindowRig rig;
        record(rig);
        saveAs(rig, files / "point.txt");
    }
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    WindowRig rig;
    record(rig);
    const auto recorded = rig.core.state().sampleData;
    const int taken = rig.core.state().sampleIndex;
    ASSERT_GT(taken, 200);
    saveAs(rig, files / "comma.txt");
    const std::string comma = text(files / "comma.txt");
    const std::string point = text(files / "point.txt");
    // The data rows: "<row>\t<CH1>\t..." with two decimals.
    EXPECT_NE(comma.find(",00\t"), std::string::npos);
    EXPECT_EQ(comma.find(".00\t"), std::string::npos);
    EXPECT_NE(point.find(".00\t"), std::string::npos);

    WindowRig reader;
    open(reader, files / "comma.txt");
    const LoggerState& read = reader.core.state();
    EXPECT_TRUE(read.loadedData);
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < taken; ++i)
            ASSERT_EQ(read.sampleData[size_t(c)][size_t(i)], recorded[size_t(c)][size_t(i)])
                << c << " " << i;
    open(reader, files / "point.txt");
    EXPECT_EQ(read.caption, " Recorder / Logger - point.txt");
    EXPECT_LT(read.sampleData[0][10], 255);  // the demo's CH1 triangle, not an empty record
}

}  // namespace
}  // namespace vaskoria::logger
