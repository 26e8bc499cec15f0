/*
 * Edits an annotation and reports, through hooks the owner sets, when it is to be shown, removed
 * or made transparent. The add and remove buttons call their hook first and then textPlaced, which
 * keeps "Remove" and the hint in line with the screen. Typing alone calls no hook, and hooks that
 * are not set are skipped.
 */
#include "display/ui/add_text_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vaskoria {

TForm_9::TForm_9(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_9"));
    setWindowTitle(QStringLiteral("Add Text"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    resize(301, 269);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMinimumSize(277, 141);
    layout->addWidget(Memo1);
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    GrSpeedButton3 = button("GrSpeedButton3", "Add Text on Screen");
    Button2 = button("Button2", "Remove");
    GrSpeedButton2 = button("GrSpeedButton2", "Close");
    Parameters = button("Parameters", "Get Waveform Parameters");
    Parameters->setEnabled(false);
    CheckBox1 = new QCheckBox(QStringLiteral("Transparent text"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label1 = new QLabel(QStringLiteral("Right click the screen to change the text position"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* row = new QHBoxLayout;
    row->addWidget(GrSpeedButton3);
    row->addWidget(Button2);
    row->addWidget(GrSpeedButton2);
    layout->addLayout(row);
    layout->addWidget(Parameters);
    layout->addWidget(CheckBox1);
    layout->addWidget(Label1);
    connect(GrSpeedButton3, &QPushButton::clicked, this, &TForm_9::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_9::Button2Click);
    connect(GrSpeedButton2, &QPushButton::clicked, this, &TForm_9::Button3Click);
    // setChecked does not emit clicked, so FormCreate can untick the box without calling
    // transparencyChanged.
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm_9::CheckBox1Click);
    connect(Parameters, &QPushButton::clicked, this, &TForm_9::ParametersClick);
    // Comes last because it resets widgets that must exist by now.
    FormCreate();
}

QStringList TForm_9::lines() const {
    const QString text = Memo1->toPlainText();
    // Splitting an empty string would give one empty entry instead of none. A trailing line break
    // does count: "a" followed by a break gives two entries.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

void TForm_9::setLines(const QStringList& lines) {
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TForm_9::FormCreate() {
    Memo1->clear();
    CheckBox1->setChecked(false);
    Label1->hide();
    Button2->setEnabled(false);
}

// Calls no hook, so the owner can use it without setting off shownChanged.
void TForm_9::textPlaced(bool shown) {
    Button2->setEnabled(shown);
    Label1->setVisible(shown);
}

void TForm_9::Button1Click() {
    if (shownChanged) shownChanged(true);
    textPlaced(true);
}

void TForm_9::Button2Click() {
    if (shownChanged) shownChanged(false);
    textPlaced(false);
}

// The text stays on the screen, since shownChanged is not called here.
void TForm_9::Button3Click() {
    close();
}

// Replaces the whole memo. Two copied lines become three entries in lines(), the last one empty;
// with no hook or nothing copied the memo ends up empty and is still reported as shown.
void TForm_9::ParametersClick() {
    QStringList copied = parametersText ? parametersText() : QStringList();
    // The copied lines and one empty line after them, as the memo ends a pasted block.
    copied << QString();
    setLines(copied);
    // Follows setLines so that the owner finds the new lines when the hook runs.
    Button1Click();
}

void TForm_9::CheckBox1Click() {
    if (transparencyChanged) transparencyChanged(CheckBox1->isChecked());
}

}  // namespace vaskoria
