#pragma once
// "Persistence Options": the number of acquisitions after which Run stops, the grading
// colours and memory of intensity-graded persistence, and the depth of variable persistence.
// Shown without blocking and kept on top; each change restarts a running persistence.

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QPushButton;

namespace vaskoria {

class ScopeScreen;

class TOKRightDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TOKRightDlg(QWidget* parent = nullptr);

    void attach(ScopeScreen& screen);

    // Enables only the controls of the current persistence mode ("Infinite" always).
    void enableForMode();

    // Start-up and settings recall: the stored edit texts into Edit1 and Edit2, then "OK";
    // the stored "High color" into Edit4 (used the next time the dialog is applied); the
    // stored depth and duration checked and their radio buttons selected.
    void applyStoredEdits();
    void setStoredHighColor();
    void selectStoredRadios();

    // Handlers.
    void OKBtnClick();
    void Edit1KeyDown();  // Enter
    void Edit2KeyDown();
    void Edit4KeyDown();
    void RadioButton1Click() { setDepth(7); }
    void RadioButton2Click() { setDepth(15); }
    void RadioButton3Click() { setDepth(31); }
    void RadioButton4Click() { setDuration(31); }
    void RadioButton5Click() { setDuration(63); }
    void RadioButton6Click() { setDuration(127); }
    void RadioButton7Click() { setDuration(255); }
    void RadioButton8Click() { setDuration(0); }

    void Read_acquisitions();
    void Read_color_increment();
    void Read_color_increment2();

    QLineEdit* Edit1 = nullptr;            // "Number of acquisitions:"
    QLineEdit* Edit2 = nullptr;            // "Low color"
    QLineEdit* Edit4 = nullptr;            // "High color"
    QRadioButton* RadioButton1 = nullptr;  // depth "8"
    QRadioButton* RadioButton2 = nullptr;  // "16"
    QRadioButton* RadioButton3 = nullptr;  // "32"
    QRadioButton* RadioButton4 = nullptr;  // duration "32"
    QRadioButton* RadioButton5 = nullptr;  // "64"
    QRadioButton* RadioButton6 = nullptr;  // "128"
    QRadioButton* RadioButton7 = nullptr;  // "256"
    QRadioButton* RadioButton8 = nullptr;  // "Infinite"
    QPushButton* OKBtn = nullptr;

  private:
    void setDepth(int32_t mask);
    void setDuration(int32_t duration);
    void restartPersistence();
    void selectRadiosFromState();

    ScopeScreen* screen_ = nullptr;
};

}  // namespace vaskoria
