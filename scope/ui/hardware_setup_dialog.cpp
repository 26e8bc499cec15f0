/*
 * Builds a small modal-style form of three framed groups and an OK button, and writes what the
 * user picks straight into a shared ScopeState. Control runs from a widget's signal to its handler
 * and from there to the state; attach supplies that state, and until then the handlers change no
 * setting. The preset overloads go the other way, from state to widgets, and are meant to run
 * before each opening. Closing the form carries no data, since the handlers have already stored
 * it.
 */
#include "scope/ui/hardware_setup_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/core/hardware_setup.h"
#include "engine/core/scope_state.h"
#include "scope/ui/dialog_placement.h"

namespace vaskoria {

namespace {
QFrame* panel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}
}  // namespace

TBtnBottomDlg::TBtnBottomDlg(const ModelProfile::Captions& captions, QWidget* parent)
    : QDialog(parent) {
    const auto qs = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    setWindowTitle(qs(captions.application));
    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at its layout's size hint, so it grows and shrinks as Panel1 and Panel3 are
    // shown or hidden, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Panel2 = panel(this);
    auto* hardware = new QVBoxLayout(Panel2);
    hardware->addWidget(
        new QLabel(QStringLiteral("Please select the oscilloscope hardware"), Panel2));
    // Radio buttons exclude each other among siblings of one parent. Panel2 as parent keeps this
    // pair independent of the speed pair in Panel3.
    RadioButton1 = new QRadioButton(qs(captions.hardwareChoice), Panel2);
    RadioButton2 = new QRadioButton(QStringLiteral("None = Demo mode"), Panel2);
    RadioButton1->setChecked(true);
    hardware->addWidget(RadioButton1);
    hardware->addWidget(RadioButton2);
    layout->addWidget(Panel2);

    Panel1 = panel(this);
    auto* port = new QVBoxLayout(Panel1);
    addressCaption_ = new QLabel(QStringLiteral("LPT port address for Function Generator"), Panel1);
    port->addWidget(addressCaption_);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("378"), QStringLiteral("278"), QStringLiteral("3BC")});
    Label4 = new QLabel(Panel1);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(ComboBox1);
    portRow->addWidget(Label4);
    port->addLayout(portRow);
    layout->addWidget(Panel1);
    // An explicitly hidden child stays hidden when the dialog is shown, so the group appears only
    // after a call that shows it.
    Panel1->hide();

    Panel3 = panel(this);
    auto* speed = new QVBoxLayout(Panel3);
    speedCaption_ =
        new QLabel(QStringLiteral("Communication Speed for Function Generator"), Panel3);
    speed->addWidget(speedCaption_);
    RadioButton3 = new QRadioButton(QStringLiteral("Normal"), Panel3);
    RadioButton4 = new QRadioButton(QStringLiteral("Slow"), Panel3);
    RadioButton3->setChecked(true);
    speed->addWidget(RadioButton3);
    speed->addWidget(RadioButton4);
    layout->addWidget(Panel3);
    Panel3->hide();

    GrSpeedButton1 = new QPushButton(QStringLiteral("OK"), this);
    GrSpeedButton1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(GrSpeedButton1);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Accepting only closes: leaving by Escape instead does not undo a choice either.
    connect(GrSpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
    // The clicked signal comes from the user's action and not from setChecked, which lets preset
    // check buttons without running these handlers.
    connect(RadioButton1, &QRadioButton::clicked, this, &TBtnBottomDlg::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TBtnBottomDlg::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::clicked, this, &TBtnBottomDlg::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::clicked, this, &TBtnBottomDlg::RadioButton4Click);
    connect(ComboBox1, &QComboBox::editTextChanged, this, &TBtnBottomDlg::ComboBox1Change);
}

// The pointer is kept, not owned, so the state must outlive its use by the dialog.
void TBtnBottomDlg::attach(ScopeState* state, std::function<void()> releaseRunAndSingle) {
    state_ = state;
    releaseRunAndSingle_ = std::move(releaseRunAndSingle);
}

// For example, preset(true, true, "3BC") checks RadioButton4 and RadioButton2, puts 3BC in the box
// and disables both speed buttons.
void TBtnBottomDlg::preset(bool slow, bool demo, const QString& addressText) {
    (slow ? RadioButton4 : RadioButton3)->setChecked(true);
    (demo ? RadioButton2 : RadioButton1)->setChecked(true);
    // Setting the edit text emits editTextChanged, which would run ComboBox1Change and treat the
    // preset as typed input.
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->setEditText(addressText);
    RadioButton3->setEnabled(!demo);
    RadioButton4->setEnabled(!demo);
}

void TBtnBottomDlg::preset(const ScopeState& state) {
    preset(state.flags.LptSpeedSlow != 0, state.flags.DemoMode != 0,
           QString::fromStdString(portAddressText(state.flags.LptCustomAddress)));
}

void TBtnBottomDlg::showGeneratorPortPanels(bool show) {
    Panel1->setVisible(show);
    Panel3->setVisible(show);
}

void TBtnBottomDlg::showPortPanels(const QString& addressCaption, const QString& speedCaption) {
    addressCaption_->setText(addressCaption);
    speedCaption_->setText(speedCaption);
    showGeneratorPortPanels(true);
}

// The state is changed first, so the release callback already finds the new choice. The qualified
// name is needed because this method hides the free function of the same name.
void TBtnBottomDlg::chooseHardware(bool demo) {
    if (state_) vaskoria::chooseHardware(*state_, demo);
    if (releaseRunAndSingle_) releaseRunAndSingle_();
    RadioButton3->setEnabled(!demo);
    RadioButton4->setEnabled(!demo);
}

void TBtnBottomDlg::RadioButton1Click() {
    chooseHardware(false);
}
void TBtnBottomDlg::RadioButton2Click() {
    chooseHardware(true);
}

void TBtnBottomDlg::RadioButton3Click() {
    if (state_) state_->flags.LptSpeedSlow = 0;
}

void TBtnBottomDlg::RadioButton4Click() {
    if (state_) state_->flags.LptSpeedSlow = 1;
}

void TBtnBottomDlg::ComboBox1Change() {
    if (!state_) return;
    switch (portAddressChange(ComboBox1->currentText().toStdString(), state_->flags.LptPortIndex,
                              state_->flags.LptCustomAddress)) {
        // The label keeps the text and colour of the previous result.
        case PortAddressLabel::Unchanged:
            break;
        case PortAddressLabel::Cleared:
            Label4->clear();
            Label4->setStyleSheet(QStringLiteral("color: blue"));
            break;
        case PortAddressLabel::Error:
            Label4->setText(QStringLiteral("Error!"));
            Label4->setStyleSheet(QStringLiteral("color: red"));
            break;
    }
}

void TBtnBottomDlg::showEvent(QShowEvent* event) {
    // The base class may position the dialog itself, so centring comes after it to have the last
    // word.
    QDialog::showEvent(event);
    centreOnScreen(this);
}

}  // namespace vaskoria
