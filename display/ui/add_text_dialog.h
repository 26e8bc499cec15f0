#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vaskoria {

// "Add Text": the memo of the annotation laid over the oscilloscope screen and its buttons.
// The window holds the text; its owner keeps the annotation state and redraws the screens
// through the hooks. "Get Waveform Parameters" is enabled by the owner while the waveform
// parameters window is shown.
class TForm_9 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm_9(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* GrSpeedButton3 = nullptr;  // "Add Text on Screen"
    QPushButton* Button2 = nullptr;         // "Remove"
    QPushButton* GrSpeedButton2 = nullptr;  // "Close"
    QPushButton* Parameters = nullptr;      // "Get Waveform Parameters"
    QCheckBox* CheckBox1 = nullptr;         // "Transparent text"
    QLabel* Label1 = nullptr;               // the right-click hint

    // The memo, one entry per line (an empty memo has none).
    QStringList lines() const;
    void setLines(const QStringList& lines);

    // Handlers.
    void FormCreate();
    void Button1Click();  // "Add Text on Screen"
    void Button2Click();  // "Remove"
    void Button3Click();  // "Close"
    void CheckBox1Click();
    // "Get Waveform Parameters": the memo becomes the text of the waveform parameters window's
    // selection and is placed on the screen.
    void ParametersClick();

    // Set by the owner: the text is shown or removed (with the full redraw of the screens),
    // and the transparency changed.
    std::function<void(bool shown)> shownChanged;
    std::function<void(bool transparent)> transparencyChanged;
    // Set by the owner: the lines of the waveform parameters window's selection (its "Copy").
    std::function<QStringList()> parametersText;
    // Shows the state of a text placed from a file: "Remove" enabled and the hint shown.
    void textPlaced(bool shown);
};

}  // namespace vaskoria
