#pragma once
// "Wave Sequence": the wave sequencer's window over the step machine (WaveSequencer). The table
// comes from a sequence file or, line by line, from a serial port; each step drives the
// generator panel through SequencerPort. The window is made at program start; the program
// connects the panel when it makes it, and until then "Run" does nothing.

#include <QMainWindow>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generator/core/library_names.h"
#include "generator/core/sequencer_ops.h"
#include "generator/core/wave_sequencer.h"
#include "platform/core/event_pump.h"
#include "platform/serial/serial_port.h"

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vaskoria {

class TCommFrm;

class TForm900 : public QMainWindow {
    Q_OBJECT
  public:
    struct Wiring {
        SequencerPort& ops;
        EventPump& pump;
        LibraryFolders libraryFolders;
        std::filesystem::path dataFolder;  // the sequence-file dialogs start here
        std::filesystem::path programDir;  // "Info" holds the help file
        SerialPort* port = nullptr;        // the window's own port when null
        SerialPortLister* lister = nullptr;
        TCommFrm* commSettings = nullptr;  // the program's dialog; made here if null
        // The steady millisecond clock of the step timer (tests pass simulated time).
        std::function<std::chrono::milliseconds()> clock = nullptr;
        // The generator's highest step frequency (Hz) and its help file.
        double maxFrequency = kSequencerMaxFrequency;
        std::string helpFile = "DGU7700.chm";
    };

    explicit TForm900(QWidget* parent = nullptr);
    ~TForm900() override;

    // Connects the generator panel; once.
    void connectPanel(const Wiring& wiring);
    // The panel goes: a running sequence stops, the port closes, "Run" is disabled.
    void disconnectPanel();
    bool connected() const { return sequencer_ != nullptr; }
    WaveSequencer* sequencer() { return sequencer_.get(); }

    // Controls (designer names).
    QPlainTextEdit* Memo1 = nullptr;       // the table
    QPushButton* Button1 = nullptr;        // "Run"
    QPushButton* Button2 = nullptr;        // "Open..." / "COM Setup.."
    QPushButton* Button3 = nullptr;        // "Exit"
    QPushButton* Button4 = nullptr;        // "Next Step"
    QCheckBox* CheckBox1 = nullptr;        // "Repeat "
    QRadioButton* RadioButton1 = nullptr;  // "File "
    QRadioButton* RadioButton2 = nullptr;  // "Serial Port"
    std::array<QLabel*, 5> readouts{};     // Label1 .. Label5: Function, Freq., Offset, ...
    QAction* Saveas1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Help1 = nullptr;
    QTimer* Timer1 = nullptr;  // moves the sequencer's clock while a sequence runs
    QTimer* Timer3 = nullptr;  // gives "Next Step" the focus

    // Handlers.
    void Timer1Timer();  // moves the sequencer's clock to now and runs what is due
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void CheckBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void Saveas1Click();
    void Help1Click();

    // Reads a sequence file into the table; false (and a message) when it cannot be read.
    bool openSequenceFile(const std::filesystem::path& file);
    // Writes the table; false (and a message) when it cannot be written. The old file stays
    // whole when the write fails.
    bool saveSequenceFile(const std::filesystem::path& file);

    // The serial port chosen and its line settings.
    const std::string& serialPortName() const { return portName_; }
    const SerialSettings& serialSettings() const { return serialSettings_; }

    // Tests answer the window's questions here; otherwise dialogs and message boxes.
    std::function<std::optional<std::filesystem::path>(bool save, const std::filesystem::path&)>
        fileSink;
    std::function<int(const std::string& question)> questionSink;  // QMessageBox button
    std::function<void(const std::string&)> messageSink;
    std::function<bool(TCommFrm&)> commSettingsSink;  // true: accepted

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void refresh();
    void keepClockRunning();
    bool serialMode() const;
    void openSerialPort();
    void received(std::string_view bytes);
    std::vector<std::string> memoLines() const;
    void showTable(const std::vector<std::string>& lines);
    void message(const std::string& text);
    std::filesystem::path startFolder() const;

    std::unique_ptr<WaveSequencer> sequencer_;
    std::unique_ptr<SerialPort> ownPort_;
    SerialPort* port_ = nullptr;
    SerialPortLister* lister_ = nullptr;
    std::unique_ptr<SerialPortLister> ownLister_;
    TCommFrm* commSettings_ = nullptr;
    std::function<std::chrono::milliseconds()> clock_;
    std::chrono::milliseconds last_{0};
    std::filesystem::path dataFolder_;
    std::filesystem::path programDir_;
    std::string helpFile_ = "DGU7700.chm";
    std::filesystem::path fileName_ = "noname.txt";
    std::string portName_;
    SerialSettings serialSettings_;
    bool showingTable_ = false;
    bool ticking_ = false;
    std::vector<std::string> shownTable_;
};

}  // namespace vaskoria
