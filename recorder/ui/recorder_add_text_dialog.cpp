/*
 * Holds the annotation text in a memo and reports through two optional hooks when it is to be
 * shown, removed or made transparent. The constructor builds the widgets, connects them and ends
 * with FormCreate, which sets the starting state. The buttons call the hook first and then
 * textPlaced, which keeps "Remove" and the hint in step with the screen. The hooks carry no text,
 * so their owner fetches it with lines.
 */
#include "recorder/ui/recorder_add_text_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vaskoria {

Tform_9rec::Tform_9rec(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form_9rec"));
    setWindowTitle(QStringLiteral("Add Text"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    resize(300, 264);
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo1);
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Button1 = button("Button1", "Add Text on Screen");
    Button2 = button("Button2", "Remove");
    Button3 = button("Button3", "Close");
    CheckBox1 = new QCheckBox(QStringLiteral("Transparent text"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label1 = new QLabel(QStringLiteral("Right click the screen to change the text position"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* row = new QHBoxLayout;
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(Button3);
    layout->addLayout(row);
    layout->addWidget(CheckBox1);
    layout->addWidget(Label1);
    connect(Button1, &QPushButton::clicked, this, &Tform_9rec::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tform_9rec::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tform_9rec::Button3Click);
    // The clicked signal fires for the user's clicks but not for setChecked, so resetting the box
    // in FormCreate does not call the transparency hook.
    connect(CheckBox1, &QCheckBox::clicked, this, &Tform_9rec::CheckBox1Click);
    // The memo's hidden Edit menu: Copy, Paste (only with text on the clipboard), Select All.
    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
    auto* paste = new QAction(QStringLiteral("Paste"), this);
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [this] {
        if (!QApplication::clipboard()->text().isEmpty()) Memo1->paste();
    });
    auto* all = new QAction(QStringLiteral("Select All"), this);
    all->setShortcut(QKeySequence::SelectAll);
    connect(all, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);
    // The actions sit in no menu; adding them to the dialog is what makes their shortcuts work.
    addActions({copy, paste, all});
    // This comes last because FormCreate uses the memo, the check box, the label and a button.
    FormCreate();
}

QStringList Tform_9rec::lines() const {
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char('\n'));
}

void Tform_9rec::setLines(const QStringList& lines) {
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void Tform_9rec::FormCreate() {
    Memo1->clear();
    CheckBox1->setChecked(false);
    Label1->hide();
    Button2->setEnabled(false);
}

// No hook is called here, so a caller can bring the controls in line with a text that is already
// shown without causing a redraw.
void Tform_9rec::textPlaced(bool shown) {
    Button2->setEnabled(shown);
    Label1->setVisible(shown);
}

void Tform_9rec::Button1Click() {
    if (shownChanged) shownChanged(true);
    textPlaced(true);
}

void Tform_9rec::Button2Click() {
    if (shownChanged) shownChanged(false);
    textPlaced(false);
}

// Closing calls no hook, so a text on the screen stays there.
void Tform_9rec::Button3Click() {
    close();
}

void Tform_9rec::CheckBox1Click() {
    if (transparencyChanged) transparencyChanged(CheckBox1->isChecked());
}

}  // namespace vaskoria
