/*
 * Edits the plot's annotation and converts it to and from bode::Annotation. The owner sets
 * `redraw`, and the buttons change NoteShown before calling it, because the plot reads the flag
 * and annotation() back during the redraw. The position is written from outside, by right clicks
 * on the plot. Closing the dialog leaves NoteShown as it is, so a shown note stays on the plot.
 */
#include "generator/ui/bode_add_text_dialog.h"

#include <QAction>
#include <QGridLayout>

namespace vaskoria {

Tform_9bode::Tform_9bode(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Text"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    resize(302, 265);
    auto* grid = new QGridLayout(this);
    Memo1 = new QPlainTextEdit;
    // Each memo line becomes one line of the note, so wrapping would show breaks that the plot
    // does not have.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(Memo1, 0, 0, 1, 3);
    Button1 = new QPushButton(QStringLiteral("Add Text on Screen"));
    Button2 = new QPushButton(QStringLiteral("Remove"));
    Button3 = new QPushButton(QStringLiteral("Close"));
    CheckBox1 = new QCheckBox(QStringLiteral("Transparent text"));
    Label1 = new QLabel(QStringLiteral("Right click the screen to change the text position"));
    grid->addWidget(Button1, 1, 0);
    grid->addWidget(Button2, 1, 1);
    grid->addWidget(Button3, 1, 2);
    grid->addWidget(CheckBox1, 2, 0, 1, 3);
    grid->addWidget(Label1, 3, 0, 1, 3);
    Label1->hide();
    Button2->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &Tform_9bode::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tform_9bode::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::close);
    // toggled also fires when code changes the box, which is why load() blocks the signal.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        if (redraw) redraw();
    });
}

void Tform_9bode::Button1Click() {
    NoteShown = true;
    if (redraw) redraw();
    Button2->setEnabled(true);
    Label1->show();
}

// Text and position are kept, so Button1Click brings the same note back.
void Tform_9bode::Button2Click() {
    NoteShown = false;
    if (redraw) redraw();
    Button2->setEnabled(false);
    Label1->hide();
}

bode::Annotation Tform_9bode::annotation() const {
    bode::Annotation note;
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty line, so the check yields a note without lines.
    // Blank lines inside a text are kept: "a", a blank and "b" give three.
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n')))
            note.lines.push_back(line.toStdString());
    note.x = NoteX;
    note.y = NoteY;
    note.transparent = CheckBox1->isChecked();
    return note;
}

// Does not call `redraw` itself: the caller draws once the rest of the file's data is in place.
void Tform_9bode::load(const bode::Annotation& note) {
    QStringList lines;
    for (const auto& l : note.lines) lines << QString::fromStdString(l);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    NoteX = note.x;
    NoteY = note.y;
    // Without the block a changed tick would redraw the plot before NoteShown is set below.
    CheckBox1->blockSignals(true);
    CheckBox1->setChecked(note.transparent);
    CheckBox1->blockSignals(false);
    NoteShown = true;
    Button2->setEnabled(true);
    Label1->show();
}

}  // namespace vaskoria
