#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vaskoria {

// "Add Text": the memo of the annotation laid over the recorder screen and its buttons. The
// dialog holds the text; the recorder window keeps where and how it is shown and redraws the
// screen through the hooks.
class Tform_9rec : public QDialog {
    Q_OBJECT
  public:
    explicit Tform_9rec(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Add Text on Screen"
    QPushButton* Button2 = nullptr;  // "Remove"
    QPushButton* Button3 = nullptr;  // "Close"
    QCheckBox* CheckBox1 = nullptr;  // "Transparent text"
    QLabel* Label1 = nullptr;        // the right-click hint

    // The memo, one entry per line (an empty memo has none).
    QStringList lines() const;
    void setLines(const QStringList& lines);

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox1Click();
    // "Remove" and the hint follow whether a text is on the screen.
    void textPlaced(bool shown);

    std::function<void(bool shown)> shownChanged;
    std::function<void(bool transparent)> transparencyChanged;
};

}  // namespace vaskoria
