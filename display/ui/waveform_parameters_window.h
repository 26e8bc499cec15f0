#pragma once
// "Waveform Parameters": a small window that lists the chosen waveform parameters of CH1 and
// CH2 in a grid. Check boxes choose the parameters and the channels, "Select All" and
// "Unselect All" set them all, "Options..." opens "Threshold Options". The measuring is the
// owner's (the main window measures the capture on screen and writes the columns here); every
// change of a box asks for a new measurement at once. The text of the selection serves the
// annotation tool and printing.

#include <QMainWindow>
#include <array>
#include <functional>

#include "display/core/waveform_measurements.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vaskoria {

class TForm_99 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm_99(QWidget* parent = nullptr);

    // Asked for by every check box and by "Select All" / "Unselect All" (`measure`).
    std::function<void()> measureHook;
    // "Options...": shows the threshold dialog.
    std::function<void()> optionsHook;
    // The window was closed (title bar or "Close").
    std::function<void()> closedHook;
    // "Help": the help viewer; without one the button is disabled.
    void setHelpHook(std::function<void()> hook);

    // Which parameter rows (1..22) and which channel columns are selected.
    std::array<bool, wave_row::kRows> selectedRows() const;
    bool ch1Selected() const;
    bool ch2Selected() const;
    // The measured columns into the grid (rows 1..22; row 14 stays the heading).
    void showColumns(const std::array<WaveColumn, 2>& columns);
    QString cell(int row, int column) const;

    // The check box of a parameter row (nullptr for rows 0 and 14).
    QCheckBox* rowBox(int row) const;

    QTableWidget* StringGrid1 = nullptr;
    QCheckBox* CH1M = nullptr;
    QCheckBox* CH2M = nullptr;
    QPushButton* CH1on = nullptr;           // "Select All"
    QPushButton* GrSpeedButton2 = nullptr;  // "Unselect All"
    QPushButton* GrSpeedButton3 = nullptr;  // "Options..."
    QPushButton* SpeedButton29 = nullptr;   // "Close"
    QPushButton* GrSpeedButton1 = nullptr;  // "Help"
    QPlainTextEdit* Memo1 = nullptr;        // never shown

    // Handlers.
    void CH1onClick();
    void GrSpeedButton2Click();
    void GrSpeedButton3Click();
    void Button2Click();
    void Button1Click();
    // Fills Memo1 with the text of the selection (nothing while the window is hidden) and
    // returns its lines.
    QStringList CopyClick();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void measure();

    std::array<QCheckBox*, wave_row::kRows> boxes_{};
    std::function<void()> helpHook_;
};

}  // namespace vaskoria
