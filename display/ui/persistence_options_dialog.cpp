/*
 * Edits the persistence settings held in the attached screen's state. Each edit field is parsed,
 * corrected and written back as text, so that field, state and menu text agree; each radio button
 * stores a mask or duration. Changes to colours, depth or duration then restart the persistence,
 * while a new acquisition count only resets its countdown. The stored settings travel the other
 * way, from state into the controls. Nearly all of this needs attach first: without a screen the
 * handlers leave the settings alone.
 */
#include "display/ui/persistence_options_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "display/core/persistence_core.h"
#include "display/render/scope_screen.h"

namespace vaskoria {

namespace {

// The 64-bit parameter takes unsigned 32-bit counts as well as signed colours: 4294967295 prints
// as such, not as -1.
QString number(int64_t v) {
    return QString::number(v);
}

}  // namespace

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OKRightDlg"));
    setWindowTitle(QStringLiteral("Persistence Options"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(false);

    auto* graded = new QGroupBox(QStringLiteral("Color Graded Persistence"), this);
    auto* g = new QGridLayout(graded);
    const auto edit = [graded](const char* name, const char* text) {
        auto* e = new QLineEdit(QString::fromLatin1(text), graded);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(110);
        return e;
    };
    Edit1 = edit("Edit1", "0");
    Edit2 = edit("Edit2", "1");
    Edit4 = edit("Edit4", "32");
    g->addWidget(new QLabel(QStringLiteral("Number of acquisitions:"), graded), 0, 0, 1, 2);
    g->addWidget(Edit1, 0, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Low color"), graded), 1, 0, 1, 2);
    g->addWidget(Edit2, 1, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("High color"), graded), 2, 0, 1, 2);
    g->addWidget(Edit4, 2, 2, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data population for:"), graded), 3, 0, 1, 5);
    // Durations and depths get a group each, so choosing one leaves the choice in the other alone.
    auto* durations = new QButtonGroup(this);
    const auto radio = [](QWidget* owner, QButtonGroup* group, const char* name,
                          const char* caption) {
        auto* r = new QRadioButton(QString::fromLatin1(caption), owner);
        r->setObjectName(QString::fromLatin1(name));
        group->addButton(r);
        return r;
    };
    RadioButton4 = radio(graded, durations, "RadioButton4", "32");
    RadioButton5 = radio(graded, durations, "RadioButton5", "64");
    RadioButton6 = radio(graded, durations, "RadioButton6", "128");
    RadioButton7 = radio(graded, durations, "RadioButton7", "256");
    RadioButton8 = radio(graded, durations, "RadioButton8", "Infinite");
    int column = 0;
    for (QRadioButton* r : {RadioButton4, RadioButton5, RadioButton6, RadioButton7, RadioButton8})
        g->addWidget(r, 4, column++);
    // Only the button is set here; the state is not written, and selectStoredRadios later brings
    // the two into line.
    RadioButton4->setChecked(true);

    auto* variable = new QGroupBox(QStringLiteral("Variable Persistence"), this);
    auto* v = new QGridLayout(variable);
    v->addWidget(new QLabel(QStringLiteral("Persistence duration (acquisitions)"), variable), 0, 0,
                 1, 3);
    auto* depths = new QButtonGroup(this);
    RadioButton1 = radio(variable, depths, "RadioButton1", "8");
    RadioButton2 = radio(variable, depths, "RadioButton2", "16");
    RadioButton3 = radio(variable, depths, "RadioButton3", "32");
    column = 0;
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) v->addWidget(r, 1, column++);
    RadioButton2->setChecked(true);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // Without this, Enter in an edit field would also press "OK" and hide the dialog instead of
    // applying just that field.
    OKBtn->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    auto* groups = new QVBoxLayout;
    groups->addWidget(graded);
    groups->addWidget(variable);
    layout->addLayout(groups);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyDown(); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { Edit2KeyDown(); });
    connect(Edit4, &QLineEdit::returnPressed, this, [this] { Edit4KeyDown(); });
    const std::pair<QRadioButton*, void (TOKRightDlg::*)()> handlers[] = {
        {RadioButton1, &TOKRightDlg::RadioButton1Click},
        {RadioButton2, &TOKRightDlg::RadioButton2Click},
        {RadioButton3, &TOKRightDlg::RadioButton3Click},
        {RadioButton4, &TOKRightDlg::RadioButton4Click},
        {RadioButton5, &TOKRightDlg::RadioButton5Click},
        {RadioButton6, &TOKRightDlg::RadioButton6Click},
        {RadioButton7, &TOKRightDlg::RadioButton7Click},
        {RadioButton8, &TOKRightDlg::RadioButton8Click},
    };
    // Connected to clicked, which setChecked does not emit, so selecting a button from the state
    // neither writes the state back nor restarts the persistence. The init-capture is needed
    // because C++17 lambdas cannot capture a structured binding directly.
    for (auto [button, handler] : handlers)
        connect(button, &QRadioButton::clicked, this,
                [this, handler = handler] { (this->*handler)(); });
}

void TOKRightDlg::attach(ScopeScreen& screen) {
    screen_ = &screen;
    enableForMode();
}

// Follows PersistenceMode at the moment of the call, so it has to run again after the mode
// changes. Without a screen the mode counts as 1.
void TOKRightDlg::enableForMode() {
    const int mode = screen_ ? screen_->state().display.PersistenceMode : 1;
    const bool graded = mode == static_cast<int>(PersistenceKind::IntensityGrading);
    const bool variable = mode == static_cast<int>(PersistenceKind::Variable);
    // The casts give the list a single element type, which the loop over mixed widgets needs.
    for (QWidget* w :
         {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit4),
          static_cast<QWidget*>(RadioButton4), static_cast<QWidget*>(RadioButton5),
          static_cast<QWidget*>(RadioButton6), static_cast<QWidget*>(RadioButton7)})
        w->setEnabled(graded);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) r->setEnabled(variable);
    RadioButton8->setEnabled(true);
}

// Sets the countdown to the full count as well, so counting starts afresh even when the number is
// unchanged.
void TOKRightDlg::Read_acquisitions() {
    if (!screen_) return;
    const uint32_t n = readAcquisitions(Edit1->text().toStdString());
    Edit1->setText(number(n));
    ScopeState& s = screen_->state();
    s.screen.PersistenceAcquisitions = n;
    s.screen.PersistenceCountdown = n;
    s.menu.NumberOfAcquisitions = Edit1->text().toStdString();
}

void TOKRightDlg::Read_color_increment() {
    if (!screen_) return;
    DisplayState& d = screen_->state().display;
    // The current high colour is passed in as the limit for the low one; Read_color_increment2
    // does the reverse. The order of the two calls therefore matters.
    d.PersistenceLowColor = readLowColor(Edit2->text().toStdString(), d.PersistenceHighColor);
    Edit2->setText(number(d.PersistenceLowColor));
    screen_->state().menu.LowColor = Edit2->text().toStdString();
}

void TOKRightDlg::Read_color_increment2() {
    if (!screen_) return;
    DisplayState& d = screen_->state().display;
    d.PersistenceHighColor = readHighColor(Edit4->text().toStdString(), d.PersistenceLowColor);
    Edit4->setText(number(d.PersistenceHighColor));
    screen_->state().menu.HighColor = Edit4->text().toStdString();
}

void TOKRightDlg::restartPersistence() {
    if (screen_) screen_->restartPersistence();
}

// Unlike the two colour edits, this does not restart the persistence.
void TOKRightDlg::Edit1KeyDown() {
    Read_acquisitions();
}

void TOKRightDlg::Edit2KeyDown() {
    Read_color_increment();
    restartPersistence();
}

void TOKRightDlg::Edit4KeyDown() {
    Read_color_increment2();
    restartPersistence();
}

// The low colour is read against the old high colour, then the high colour against the new low
// one. One restart at the end covers all three fields, and hide() keeps the dialog for the next
// showing.
void TOKRightDlg::OKBtnClick() {
    Read_acquisitions();
    Read_color_increment();
    Read_color_increment2();
    restartPersistence();
    hide();
}

// The mask is one less than the caption, a ring of 8 having the mask 7: ANDed with 7, a running
// index goes 0 to 7 and wraps to 0.
void TOKRightDlg::setDepth(int32_t mask) {
    if (!screen_) return;
    screen_->state().display.PersistenceDepthMask = mask;
    restartPersistence();
}

// Also the caption less one, so "256" stores 255; 0 stands for "Infinite".
void TOKRightDlg::setDuration(int32_t duration) {
    if (!screen_) return;
    screen_->state().display.PersistenceDuration = duration;
    restartPersistence();
}

// Both texts must be in place before OKBtnClick, which overwrites the menu texts from the fields.
// It also reads Edit4 as it stands and stores the result in menu.HighColor, restarts the
// persistence and hides the dialog.
void TOKRightDlg::applyStoredEdits() {
    if (!screen_) return;
    const MenuChecks& m = screen_->state().menu;
    Edit1->setText(QString::fromStdString(m.NumberOfAcquisitions));
    Edit2->setText(QString::fromStdString(m.LowColor));
    OKBtnClick();
}

// Fills the field only; the high colour in use changes when Edit4 is next read.
void TOKRightDlg::setStoredHighColor() {
    if (!screen_) return;
    Edit4->setText(QString::fromStdString(screen_->state().menu.HighColor));
}

// The stored values are ring masks and palette bounds: only the offered values are taken.
void TOKRightDlg::selectStoredRadios() {
    if (!screen_) return;
    DisplayState& d = screen_->state().display;
    // The checked values go back into the state before the buttons are chosen, so that buttons and
    // state show the same setting.
    d.PersistenceDepthMask = validDepthMask(d.PersistenceDepthMask);
    d.PersistenceDuration = validDuration(d.PersistenceDuration);
    selectRadiosFromState();
}

// Does not test screen_, so the caller must. A mask of 15 selects "16" and a duration of 0 selects
// "Infinite"; a value without a button leaves the selection as it was.
void TOKRightDlg::selectRadiosFromState() {
    const DisplayState& d = screen_->state().display;
    switch (d.PersistenceDepthMask) {
        case 7:
            RadioButton1->setChecked(true);
            break;
        case 15:
            RadioButton2->setChecked(true);
            break;
        case 31:
            RadioButton3->setChecked(true);
            break;
        default:
            break;
    }
    switch (d.PersistenceDuration) {
        case 0:
            RadioButton8->setChecked(true);
            break;
        case 31:
            RadioButton4->setChecked(true);
            break;
        case 63:
            RadioButton5->setChecked(true);
            break;
        case 127:
            RadioButton6->setChecked(true);
            break;
        case 255:
            RadioButton7->setChecked(true);
            break;
        default:
            break;
    }
}

}  // namespace vaskoria
