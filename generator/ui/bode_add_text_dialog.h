#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "generator/core/bode_annotation.h"

namespace vaskoria {

// "Add Text": the circuit analyser's annotation. Its state is the position, the shown and
// transparent flags and the memo's text; `redraw` redraws the plot.
class Tform_9bode : public QDialog {
    Q_OBJECT
  public:
    explicit Tform_9bode(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QPushButton *Button1, *Button2, *Button3;
    QCheckBox* CheckBox1;
    QLabel* Label1;
    int16_t NoteX = 0, NoteY = 0;
    bool NoteShown = false;
    std::function<void()> redraw;

    void Button1Click();  // "Add Text on Screen"
    void Button2Click();  // "Remove"
    bode::Annotation annotation() const;
    // A data file's annotation: memo, position and transparency, shown.
    void load(const bode::Annotation& note);
};

}  // namespace vaskoria
