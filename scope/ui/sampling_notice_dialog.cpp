/*
 * Builds a fixed-size modal notice with two suppress boxes and an OK button, centred on the
 * primary screen. Each box writes its flags in the bound SettingsFlags as soon as it is clicked,
 * so closing the notice by other means than OK keeps the choice.
 */
#include "scope/ui/sampling_notice_dialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/core/settings_flags.h"

namespace vaskoria {

TBtnBottomDlg3::TBtnBottomDlg3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BtnBottomDlg3"));
    setWindowTitle(QStringLiteral("Oscilloscope"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    for (const char* text :
         {"The 1GS/s sampling mode is now enabled", "- Triggering is set ON to get stable images",
          "- This mode is usable only for repetitive signals"})
        layout->addWidget(new QLabel(QString::fromLatin1(text), this));
    auto* suppress = new QHBoxLayout;
    suppress->addWidget(new QLabel(QStringLiteral("Do not display this message again: "), this));
    CheckBox1 = new QCheckBox(QStringLiteral("During this session"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Never"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    suppress->addWidget(CheckBox1);
    suppress->addWidget(CheckBox2);
    layout->addLayout(suppress);
    GrSpeedButton1 = new QPushButton(QStringLiteral("OK"), this);
    GrSpeedButton1->setObjectName(QStringLiteral("GrSpeedButton1"));
    GrSpeedButton1->setDefault(true);
    layout->addWidget(GrSpeedButton1, 0, Qt::AlignHCenter);
    // The size is settled from the finished layout before it is fixed, and the centring below
    // relies on it; widgets added after this point would not enlarge the window.
    adjustSize();
    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(GrSpeedButton1, &QPushButton::clicked, this, [this] { GrSpeedButton1Click(); });
}

void TBtnBottomDlg3::CheckBox1Click() {
    if (flags_) flags_->NoNote = CheckBox1->isChecked() ? 1 : 0;
}

void TBtnBottomDlg3::CheckBox2Click() {
    // Without a bound SettingsFlags the click has no effect beyond the box.
    if (!flags_) return;
    flags_->NoNoteSession = CheckBox2->isChecked() ? 1 : 0;
    // A tick here raises both flags, whereas CheckBox1 writes NoNote alone.
    if (CheckBox2->isChecked()) flags_->NoNote = 1;
}

void TBtnBottomDlg3::GrSpeedButton1Click() {
    accept();
}

}  // namespace vaskoria
