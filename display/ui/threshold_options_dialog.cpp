/*
 * Lets the user pick measurement thresholds from four lists and writes each choice straight into
 * the attached display state. The constructor builds and connects the lists, but nothing is stored
 * until attach() supplies a state. That state is kept by pointer, so it must outlive its use here.
 */
#include "display/ui/threshold_options_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "engine/core/display_state.h"

namespace vaskoria {

namespace {

QComboBox* list(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* item : items) box->addItem(QString::fromLatin1(item));
    return box;
}

// The box needs at least one entry, or the upper bound would fall below 0. With two entries a
// stored 7 shows entry 1 and a stored -3 shows entry 0.
void showIndex(QComboBox* box, int32_t value) {
    box->setCurrentIndex(std::clamp<int>(value, 0, box->count() - 1));
}

}  // namespace

TOKBottomDlg::TOKBottomDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Threshold Options"));
    // Opened from the stay-on-top "Waveform Parameters", often at its place: it stays on top
    // too, or it would open hidden beneath that window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Thresholds for:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ch1"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ch2"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rise/Fall Time"), this), 1, 0);
    // A QLabel without a buddy shows an ampersand as it stands, so the doubled one is reduced to
    // one.
    grid->addWidget(new QLabel(QStringLiteral("Width && Duty Cycle").replace("&&", "&"), this), 2,
                    0);
    const auto riseFall = {"10% / 90%", "20% / 80%"};
    const auto width = {"5%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "95%"};
    ComboBox1 = list(this, "ComboBox1", riseFall);
    ComboBox2 = list(this, "ComboBox2", riseFall);
    ComboBox3 = list(this, "ComboBox3", width);
    ComboBox4 = list(this, "ComboBox4", width);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(ComboBox2, 1, 2);
    grid->addWidget(ComboBox3, 2, 1);
    grid->addWidget(ComboBox4, 2, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("GrSpeedButton1"));
    grid->addWidget(ok, 3, 2);
    // The dialog takes the size its layout asks for and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the lists are filled, because adding the first entry moves the index from -1
    // to 0 and signals a change.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TOKBottomDlg::ComboBox1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TOKBottomDlg::ComboBox2Change);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TOKBottomDlg::ComboBox3Change);
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TOKBottomDlg::ComboBox4Change);
    connect(ok, &QPushButton::clicked, this, &TOKBottomDlg::GrSpeedButton1Click);
}

// With display_ null the change handlers do nothing, so a stored value that is out of range shows
// its nearest entry but stays as it is until the user picks another one.
void TOKBottomDlg::attach(DisplayState& display) {
    display_ = nullptr;  // showing the stored values is no change
    showIndex(ComboBox1, display.Ch1RiseFallThreshold);
    showIndex(ComboBox2, display.Ch2RiseFallThreshold);
    showIndex(ComboBox3, display.Ch1WidthThreshold);
    showIndex(ComboBox4, display.Ch2WidthThreshold);
    display_ = &display;
}

// The state keeps the list index, not the percentage: "20% / 80%" is stored as 1.
void TOKBottomDlg::ComboBox1Change() {
    if (display_) display_->Ch1RiseFallThreshold = ComboBox1->currentIndex();
}
void TOKBottomDlg::ComboBox2Change() {
    if (display_) display_->Ch2RiseFallThreshold = ComboBox2->currentIndex();
}
// Here too the index is stored, so "50%" is kept as 5.
void TOKBottomDlg::ComboBox3Change() {
    if (display_) display_->Ch1WidthThreshold = ComboBox3->currentIndex();
}
void TOKBottomDlg::ComboBox4Change() {
    if (display_) display_->Ch2WidthThreshold = ComboBox4->currentIndex();
}

// Closing has nothing to save, since each change was stored when it was made.
void TOKBottomDlg::GrSpeedButton1Click() {
    close();
}

}  // namespace vaskoria
