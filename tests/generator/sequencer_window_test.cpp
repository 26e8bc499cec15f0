// The wave sequencer's window on the real generator panel against the simulated generator: a
// sequence from a file and one from a serial peer (a pseudo-terminal) drive the generator, which
// sees the frequency words of the steps; the window's file handling and serial settings.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "generator/core/usb_generator_device.h"
#include "generator/ui/communication_settings_dialog.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/sequencer_window.h"
#include "platform/serial/qt/qt_serial_port.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/gui_app.h"
#include "tests/support/simulated_generator.h"
#include "tests/support/simulated_scope.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// The oscilloscope side as the panel sees it, reduced to folders, the demo flag and a record of
// the Run and Single buttons. The folder must be set before the panel is made, since the other
// paths derive from it.
struct SequencerScope final : GeneratorScopePort {
    std::filesystem::path folder;
    bool demo = true;
    int runSingleDisabled = 0;
    bool runSingleEnabled = true;
    std::filesystem::path programDir() const override { return folder / "program"; }
    std::filesystem::path settingsDir() const override { return folder; }
    std::filesystem::path settingsFolder() const override { return {}; }
    bool demoMode() const override { return demo; }
    bool hideScope() const override { return false; }
    void setHideScope(bool) override {}
    bool noScope() const override { return false; }
    void showScopeWindow(bool) override {}
    void closeScopeWindow() override {}
    bool recorderVisible() const override { return false; }
    void clearLogicAnalyzer() override {}
    void showFineTune() override {}
    void setFineTunePositions(int, int) override {}
    void setRunSingleEnabled(bool on) override {
        runSingleEnabled = on;
        // Counts the switching off only, so one disable and enable pair adds 1.
        if (!on) ++runSingleDisabled;
    }
    bool generatorCreated() const override { return true; }
    void setGeneratorCreated(bool) override {}
    void showCircuitAnalyser() override {}
    void closeWaveEditorAndCircuitAnalyser() override {}
};

struct SequencerLister final : SerialPortLister {
    std::vector<SerialPortInfo> ports;
    // Returns the list as it stands at the call, so a test can fill in ports after the wiring is
    // done.
    std::vector<SerialPortInfo> availablePorts() override { return ports; }
};

// A serial peer: the master side of a pseudo-terminal whose slave the sequencer opens.
class SerialPeer {
  public:
    // If one of the steps fails, the slave name stays empty, and the test checks that before it
    // uses the peer. O_NOCTTY keeps the terminal from becoming the process's controlling terminal.
    SerialPeer() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            slave_ = ::ptsname(master_);
    }
    ~SerialPeer() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& slave() const { return slave_; }
    // A short write counts as a failure, because the sequencer would then wait for the rest of a
    // line that never comes.
    void send(std::string_view bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

  private:
    int master_ = -1;
    std::string slave_;
};

// Computes, apart from the program's own code, the stream the simulated generator should receive:
// three FF, then the body with the bits of each byte reversed, so 0x01 becomes 0x80 and 0x08
// becomes 0x10. The last three body bytes are left out, which keeps the stream as long as the
// body.
std::vector<uint8_t> sequencerStreamFor(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> stream{0xFF, 0xFF, 0xFF};
    // Adding 3 to i instead of subtracting it from the size avoids an unsigned wrap for bodies
    // shorter than three bytes.
    for (std::size_t i = 0; i + 3 < body.size(); ++i) {
        uint8_t r = 0;
        for (int b = 0; b < 8; ++b)
            if (body[i] & (1 << b)) r |= static_cast<uint8_t>(0x80 >> b);
        stream.push_back(r);
    }
    return stream;
}

// The generator's frequency word: hertz x 2^44 / 50 MHz.
uint64_t frequencyWord(double hertz) {
    // The cast drops the fraction: 1000 Hz gives 351843720.89 and so 351843720. Tests compare for
    // equality, so rounding here would make them wait in vain.
    return static_cast<uint64_t>(hertz * 17592186044416.0 / 50e6);
}

// Holds panel, sequencer and optional simulator on one simulated clock, pump.now. Nothing moves
// unless the pump is stepped, so tests let time pass through serveUntil.
struct SequencerFixture : ::testing::Test {
    // The comma expression makes the application object and yields true. It stands first because
    // members are built in order and Qt objects follow.
    const bool guiApp = (testing::ensureGuiApp(), true);
    testing::TempDir dir;
    GeneratorLinkState link;
    GeneratorState state{link};
    SequencerScope scope;
    QtSerialPort generatorPort;
    SequencerLister generatorPorts;
    // The sequencer's serial input has its own port and list, apart from those that lead to the
    // generator.
    QtSerialPort sequencePort;
    SequencerLister sequencePorts;
    testing::FakeEventPump pump;
    std::unique_ptr<testing::SimulatedGenerator> sim;
    std::unique_ptr<UsbGeneratorDevice> usbDevice;
    std::unique_ptr<TForm1_fgen> panel;
    std::unique_ptr<TForm900> sequencer;
    std::vector<std::string> messages;

    SequencerFixture() {
        scope.folder = dir.path();
        std::filesystem::create_directories(dir / "lib");
        std::filesystem::create_directories(dir / "data");
        // One step of the simulated world. Qt events run before the simulator so that it gets what
        // was written, and again after it so that its replies reach the port before the panel's
        // tick. The null checks cover steps taken before open() has made the objects.
        pump.onStep = [this] {
            QCoreApplication::processEvents();
            if (sim) sim->service(pump.now);
            QCoreApplication::processEvents();
            if (panel) panel->core().tick(pump.now);
            // The handler is called directly while the timer is active, so a sequence advances
            // with the pump's steps and need not wait for real time.
            if (sequencer && sequencer->Timer1->isActive()) sequencer->Timer1Timer();
        };
    }
    ~SequencerFixture() override {
        // The sequencer is connected to the panel and must go before it.
        sequencer.reset();
        panel.reset();
    }

    // The panel on the simulated generator (or in demo mode) and the sequencer connected to it.
    void open(bool withGenerator) {
        // With a generator, the same body goes into the configuration file the device loads and
        // into the stream the simulator is told to expect, so the two sides can be compared.
        // Without one, the scope stays in demo mode and sim stays null.
        if (withGenerator) {
            const auto body = testing::syntheticFpgaBody();
            std::filesystem::create_directories(dir / "program");
            const auto file = testing::buildConfigurationFile(body);
            testing::writeFile(dir / "program" / "dgu7701.bit",
                               std::string(file.begin(), file.end()));
            sim = std::make_unique<testing::SimulatedGenerator>(sequencerStreamFor(body));
            // The simulator's port is the one entry in the list, so this is where the device can
            // find it.
            generatorPorts.ports = {{sim->portPath(), sim->portPath(), "DGU7700", ""}};
            scope.demo = false;
            link.HW_Gen = 71;
        }
        usbDevice = std::make_unique<UsbGeneratorDevice>(
            state, generatorPort, generatorPorts, pump,
            GeneratorLinkSetup{scope.programDir(), scope.settingsFolder()});
        // The panel takes its time from pump.now, like the sequencer below; with two different
        // clocks the step times would not fit the pump's steps.
        panel = std::make_unique<TForm1_fgen>(TForm1_fgen::Wiring{
            state, scope, pump, *usbDevice, nullptr, [this] { return pump.now; }});
        panel->messageSink = [this](const std::string& m) { messages.push_back(m); };
        // Set before startup so that the panel begins with this output mode; the tests look for
        // the same 2 at the device while a step plays.
        link.GenOutputMode = 2;
        panel->startup();
        if (withGenerator) {
            // The wait ends at the first nonzero value, and the check after it accepts only 1.
            pump.waitUntil([this] { return state.GenAlive != 0; }, 1000ms);
            ASSERT_EQ(state.GenAlive, 1);
        }
        sequencer = std::make_unique<TForm900>();
        // Connected last, because it needs the finished panel and the library folders from the
        // panel's core.
        sequencer->connectPanel(TForm900::Wiring{
            *panel, pump, panel->core().libraryFolders(), dir / "data", dir / "program",
            &sequencePort, &sequencePorts, nullptr, [this] { return pump.now; }});
        sequencer->messageSink = [this](const std::string& m) { messages.push_back(m); };
    }
    // Steps the pump until done is true or the limit of simulated time is over. A condition that
    // stays false turns it into a plain wait, and its result is then ignored.
    bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return pump.waitUntil(done, limit);
    }
    // Valid only after open(true), as there is no simulator in demo mode.
    const testing::SimGeneratorDevice& device() const { return sim->device(); }
};

// Follows a table from file to device: each step is recognised by its frequency word at the
// simulator, then the panel, the readouts and the state are compared with it. The limits leave
// half a second beyond the length of the step before.
TEST_F(SequencerFixture, ASequenceFromAFileDrivesTheGenerator) {
    open(true);
    // The samples begin at 0 and end at 255, so the loaded wave can be told by a low first half
    // and a high second half.
    testing::writeFile(dir / "lib" / "square.lib", "0\r\n0\r\n(0)\r\n255\r\n");
    // The first column picks the waveform, the second is the frequency in hertz, the fifth the
    // seconds, and the sixth names a library file. The empty line is part of the test: it ends the
    // sequence.
    testing::writeFile(dir / "data" / "steps.txt",
                       "1\t125.5\t0\t5\t1\r\n"
                       "2\t25000\t0\t5\t2\r\n"
                       "4\t400\t0\t8\t1\tsquare.lib\r\n"
                       "\r\n");
    // Stands in for the file dialog: it checks that a file is to be opened, not saved, and that
    // the dialog would start in the data folder.
    sequencer->fileSink = [this](bool save, const std::filesystem::path& start) {
        EXPECT_FALSE(save);
        EXPECT_EQ(start, dir / "data");
        return std::optional<std::filesystem::path>(dir / "data" / "steps.txt");
    };
    sequencer->Button2->click();
    EXPECT_EQ(sequencer->windowTitle(), QStringLiteral("Wave Sequence - steps.txt"));
    // Three steps and the empty line; the last CR LF does not add a fifth.
    EXPECT_EQ(sequencer->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 4);

    sequencer->Button1->click();
    EXPECT_FALSE(sequencer->Button1->isEnabled());
    // 125.5 Hz: a sine in the "1k" range.
    ASSERT_TRUE(serveUntil([&] { return device().frequencyWord == frequencyWord(125.5); }, 500ms));
    EXPECT_EQ(state.GenWaveform, 1);
    EXPECT_TRUE(panel->rangeButtons[5]->isChecked());
    EXPECT_EQ(sequencer->readouts[1]->text(), QStringLiteral("125.5"));
    EXPECT_EQ(device().outputMode, 2);
    // A second later: 25 kHz, a square in the "100k" range, for two seconds.
    ASSERT_TRUE(serveUntil([&] { return device().frequencyWord == frequencyWord(25000); }, 1500ms));
    EXPECT_EQ(state.GenWaveform, 2);
    EXPECT_TRUE(panel->rangeButtons[7]->isChecked());
    // Stops about 1.2 seconds into the two-second step, where the readout must show 1 and the
    // frequency must not have moved on yet.
    serveUntil([] { return false; }, 1200ms);
    EXPECT_EQ(sequencer->readouts[4]->text(), QStringLiteral("1"));  // seconds left
    EXPECT_EQ(device().frequencyWord, frequencyWord(25000));
    // Then the library file from the user's folder at 400 Hz.
    ASSERT_TRUE(serveUntil([&] { return device().frequencyWord == frequencyWord(400); }, 1500ms));
    // Gives the exchange another 100 ms after the frequency word has arrived before the samples
    // are examined.
    serveUntil([] { return false; }, 100ms);
    EXPECT_EQ(state.GenWaveform, 7);
    // Column value 4 gives waveform 7 in the state. The size is asserted first because the next
    // lines index into the samples.
    ASSERT_EQ(device().waveform.size(), 8192u);
    EXPECT_LT(device().waveform[1000], 64);
    EXPECT_GT(device().waveform[5000], 192);
    // The empty line ends the table: the output goes off, "Run" comes back.
    ASSERT_TRUE(serveUntil([&] { return sequencer->Button1->isEnabled(); }, 1500ms));
    serveUntil([] { return false; }, 100ms);
    // The end of the table is seen at the device too: another output mode, amplitude range 0 and a
    // frequency readout of 0.
    EXPECT_NE(device().outputMode, 2);
    EXPECT_EQ(device().amplitudeRange, 0);
    EXPECT_EQ(sequencer->readouts[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(scope.runSingleDisabled, 4);  // once for each step and the end
    EXPECT_TRUE(scope.runSingleEnabled);
    EXPECT_TRUE(messages.empty());
    // The simulator keeps its own list of protocol violations, so a wrong exchange fails the test
    // even if the final values are right.
    EXPECT_TRUE(sim->violations().empty());
}

TEST_F(SequencerFixture, ASequenceFromASerialPeerDrivesTheGenerator) {
    open(true);
    SerialPeer peer;
    ASSERT_FALSE(peer.slave().empty());
    // The list offers only ttyS0. The peer's name is typed in as text, which shows that a port
    // outside the list can be opened.
    sequencePorts.ports = {{"ttyS0", "/dev/ttyS0", "", ""}};
    // Takes the place of the settings dialog: it checks the 9600 shown at first, enters the peer
    // and 19200, and returns true to accept.
    sequencer->commSettingsSink = [&](TCommFrm& dialog) {
        EXPECT_EQ(dialog.PortCombo->itemData(0).toString(), QStringLiteral("ttyS0"));
        EXPECT_EQ(dialog.BaudCombo->currentText(), QStringLiteral("9600"));
        dialog.PortCombo->setEditText(QString::fromStdString(peer.slave()));
        dialog.BaudCombo->setCurrentText(QStringLiteral("19200"));
        return true;
    };
    // Clicked before the change to serial input, so that the box has a tick to lose; otherwise the
    // check for an unticked box would hold anyway.
    sequencer->CheckBox1->click();  // "Repeat " goes with serial input
    // Choosing serial input asks for the settings and opens the port within the click, so the port
    // can be checked right after it.
    sequencer->RadioButton2->click();
    ASSERT_TRUE(sequencePort.isOpen()) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(sequencer->windowTitle().toStdString(),
              "Wave Sequence - Input Port: " + peer.slave() + ",19200,8,N,1");
    EXPECT_EQ(sequencer->Button2->text(), QStringLiteral("COM Setup.."));
    EXPECT_FALSE(sequencer->CheckBox1->isChecked());
    EXPECT_FALSE(sequencer->CheckBox1->isEnabled());
    EXPECT_TRUE(sequencer->Memo1->toPlainText().isEmpty());

    // Lines of time 0 wait for the next one; a line may come in pieces.
    peer.send("1\t1000\t0\t5\t0\r\n");
    ASSERT_TRUE(serveUntil([&] { return device().frequencyWord == frequencyWord(1000); }, 1000ms));
    EXPECT_EQ(state.GenWaveform, 1);
    EXPECT_FALSE(sequencer->Button4->isVisible());  // no "Next Step" in serial mode
    // No line end yet: after 200 ms the generator must still play 1000 Hz. The next piece
    // completes the line to "3 2000 0 5 0", and only then does the step start.
    peer.send("3\t2000\t0");
    serveUntil([] { return false; }, 200ms);
    EXPECT_EQ(device().frequencyWord, frequencyWord(1000));
    peer.send("\t5\t0\r\n");
    ASSERT_TRUE(serveUntil([&] { return device().frequencyWord == frequencyWord(2000); }, 1000ms));
    EXPECT_EQ(state.GenWaveform, 3);
    // Received lines are collected in the edit window, joined by a line feed with none after the
    // last.
    EXPECT_EQ(sequencer->Memo1->toPlainText(),
              QStringLiteral("1\t1000\t0\t5\t0\n3\t2000\t0\t5\t0"));

    // Closing the window closes the port; the step that waits plays on until "Exit".
    sequencer->close();
    serveUntil([] { return false; }, 100ms);
    EXPECT_FALSE(sequencePort.isOpen());
    EXPECT_TRUE(sequencer->RadioButton1->isChecked());
    // A step of time 0 has no end of its own, so the output stays on although its source is gone.
    EXPECT_EQ(device().outputMode, 2);
    // "Exit" ends the waiting step; the output going off is then checked at the device after
    // another 100 ms.
    sequencer->Button3->click();
    ASSERT_TRUE(serveUntil([&] { return sequencer->Button1->isEnabled(); }, 500ms));
    serveUntil([] { return false; }, 100ms);
    EXPECT_NE(device().outputMode, 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sim->violations().empty());
}

TEST_F(SequencerFixture, FilesAndQuestions) {
    // Demo mode is enough here, as nothing is checked at a device.
    open(false);
    // Kept to prove later that failed loads leave the table untouched.
    const QString initial = sequencer->Memo1->toPlainText();
    EXPECT_TRUE(initial.startsWith(QStringLiteral("1\t125.5\t-4.5\t7.5\t10\n")));

    // Save As writes the table with CR LF; the caption names the file.
    std::filesystem::path asked;
    // Answers with another name than the one suggested, so the caption must come from the chosen
    // file and not from "noname.txt".
    sequencer->fileSink = [&](bool save, const std::filesystem::path& start) {
        EXPECT_TRUE(save);
        asked = start;
        return std::optional<std::filesystem::path>(dir / "data" / "mine.txt");
    };
    sequencer->Saveas1->trigger();
    EXPECT_EQ(asked, dir / "data" / "noname.txt");
    // Each line feed of the edit window is written as CR LF, and the empty lines at the end are
    // kept.
    EXPECT_EQ(testing::readFile(dir / "data" / "mine.txt"),
              "1\t125.5\t-4.5\t7.5\t10\r\n2\t1000\t2.5\t10\t5\r\n4\t400\t0\t8\t10\tburst01.lib\r\n"
              "0\t700\t0\t7\t10\r\n\r\n\r\n");
    EXPECT_EQ(sequencer->windowTitle(), QStringLiteral("Wave Sequence - mine.txt"));

    // A file that cannot be read is reported and the table stays.
    sequencer->fileSink = [&](bool, const std::filesystem::path&) {
        return std::optional<std::filesystem::path>(dir / "data" / "missing.txt");
    };
    sequencer->Button2->click();
    EXPECT_EQ(messages,
              std::vector<std::string>{"The sequence file missing.txt cannot be opened."});
    EXPECT_EQ(sequencer->Memo1->toPlainText(), initial);
    // One byte over the limit, the smallest size that must be refused.
    testing::writeFile(dir / "data" / "big.txt", std::string(kSequenceFileMaxBytes + 1, '1'));
    sequencer->fileSink = [&](bool, const std::filesystem::path&) {
        return std::optional<std::filesystem::path>(dir / "data" / "big.txt");
    };
    sequencer->Button2->click();
    // The message about the missing file is still in the list, so only the last entry is compared.
    EXPECT_EQ(messages.back(), "The sequence file big.txt is too large.");
    EXPECT_EQ(sequencer->Memo1->toPlainText(), initial);

    // An edited table: Cancel keeps the file source; the port is never opened.
    sequencer->Memo1->appendPlainText(QStringLiteral("1\t50\t0\t1\t1"));
    std::string question;
    // The line appended above marks the table as modified, which brings up the question when the
    // source changes. The answer is the button's number.
    sequencer->questionSink = [&](const std::string& q) {
        question = q;
        return int(QMessageBox::Cancel);
    };
    // Cancel has to stop the change before the settings are asked for, so a call of this hook is
    // itself a failure.
    sequencer->commSettingsSink = [](TCommFrm&) {
        ADD_FAILURE() << "the port settings were asked for";
        return false;
    };
    sequencer->RadioButton2->click();
    EXPECT_EQ(question, "The text in the edit window has changed.\rDo you want to save changes?");
    // The click had moved the choice to serial input; Cancel puts it back to the file and keeps
    // the edited text.
    EXPECT_TRUE(sequencer->RadioButton1->isChecked());
    EXPECT_FALSE(sequencePort.isOpen());
    EXPECT_TRUE(sequencer->Memo1->toPlainText().endsWith(QStringLiteral("1\t50\t0\t1\t1")));
}

}  // namespace
}  // namespace vaskoria
