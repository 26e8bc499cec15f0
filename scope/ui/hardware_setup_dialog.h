#pragma once
// "Oscilloscope": the hardware setup dialog. The user chooses the USB oscilloscope or demo
// mode; the radio buttons act at once and OK closes. The parallel-port generator's address and
// speed panels are shown only in a build with that generator; a build whose oscilloscope is on
// the parallel port shows them under its own captions.

#include <QDialog>
#include <functional>

#include "engine/core/model_profile.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vaskoria {

struct ScopeState;

class TBtnBottomDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TBtnBottomDlg(const ModelProfile::Captions& captions, QWidget* parent = nullptr);

    // The state the buttons change, and what releases the main window's Run and Single
    // buttons when the hardware choice changes.
    void attach(ScopeState* state, std::function<void()> releaseRunAndSingle);
    // Presets the controls from the state (before each opening): speed, hardware choice and
    // the address box; in demo mode the speed buttons are disabled. Fires no handler.
    void preset(bool slow, bool demo, const QString& addressText);
    void preset(const ScopeState& state);
    // Shows or hides the generator's address and speed panels (hidden at creation).
    void showGeneratorPortPanels(bool show);
    // Shows the address and speed panels as the oscilloscope's own, under these captions.
    void showPortPanels(const QString& addressCaption, const QString& speedCaption);

    QPushButton* GrSpeedButton1 = nullptr;  // "OK"
    QFrame* Panel1 = nullptr;               // parallel-port address
    QFrame* Panel2 = nullptr;               // hardware choice
    QFrame* Panel3 = nullptr;               // communication speed
    QRadioButton* RadioButton1 = nullptr;   // the instrument
    QRadioButton* RadioButton2 = nullptr;   // "None = Demo mode"
    QRadioButton* RadioButton3 = nullptr;   // "Normal"
    QRadioButton* RadioButton4 = nullptr;   // "Slow"
    QComboBox* ComboBox1 = nullptr;         // "378", "278", "3BC"
    QLabel* Label4 = nullptr;               // address status

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void ComboBox1Change();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void chooseHardware(bool demo);

    ScopeState* state_ = nullptr;
    std::function<void()> releaseRunAndSingle_;
    QLabel* addressCaption_ = nullptr;
    QLabel* speedCaption_ = nullptr;
};

}  // namespace vaskoria
