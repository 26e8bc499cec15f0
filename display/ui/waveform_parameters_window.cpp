/*
 * Shows two columns of measured texts in a grid whose first column is covered by check boxes, one
 * for each parameter. A toggled box calls measure(), which passes the request to the owner's hook;
 * the owner reads the selection and hands the results back through showColumns(). CopyClick()
 * later builds its text from what the grid holds, without measuring again. The table of boxes ties
 * each check-box number to its grid row, caption and copy label, so building, selecting and
 * copying all work from it.
 */
#include "display/ui/waveform_parameters_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vaskoria {

namespace {

namespace r = wave_row;

// One parameter: the box's number sets its object name, while the row sets its place in the grid
// and its index in boxes_. The two orders differ, so one must not be used for the other.
struct RowBox {
    int number;  // CheckBoxN
    int row;
    const char* caption;
    bool green;
    const char* label;  // in the copied text
};

// In the order of the check-box numbers, which "Select All" follows.
constexpr std::array<RowBox, 21> kBoxes{{
    {1, r::kMean, "DC  Mean", false, "DC Mean:\t"},
    {2, r::kMax, "Max", false, "Max:\t"},
    {3, r::kMin, "Min", false, "Min:\t"},
    {4, r::kPeakToPeak, "Peak-to-Peak", false, "Peak-to-Peak:\t"},
    {5, r::kAcRms, "AC RMS", false, "AC RMS:\t"},
    {6, r::kAcDbv, "AC dBV", false, "AC dBV:\t"},
    {7, r::kAcDbm, "AC dBm", false, "AC dBm:\t"},
    {8, r::kAcDcRms, "AC+DC RMS", false, "AC+DC RMS :\t"},
    {9, r::kAcDcDbv, "AC+DC dBV ", false, "AC+DC dBV:\t"},
    {10, r::kAcDcDbm, "AC+DC dBm ", false, "AC+DC dBm:\t"},
    {11, r::kDuty, "Duty Cycle", false, "Duty Cycle:\t"},
    {12, r::kFrequency, "Frequency", false, "Frequency:\t"},
    {13, r::kPhase, "Phase ", false, "Phase:\t"},
    {14, r::kPositiveWidth, "Positive Width", false, "Positive Width:\t"},
    {15, r::kNegativeWidth, "Negative Width", false, "Negative Width:\t"},
    {16, r::kPeriod, "Period", false, "Period:\t"},
    {17, r::kHigh, "High", true, "High:\t"},
    {18, r::kLow, "Low", true, "Low:\t"},
    {19, r::kAmplitude, "Amplitude", true, "Amplitude:\t"},
    {20, r::kRise, "Rise Time", true, "Rise Time:\t"},
    {21, r::kFall, "Fall Time", true, "Fall Time:\t"},
}};
// Phase is handled apart from the others by "Select All" and "Unselect All".
constexpr int kPhaseBox = 13;

// Returns nullptr for a row that has no parameter, such as a heading.
const RowBox* boxForRow(int row) {
    for (const RowBox& b : kBoxes)
        if (b.row == row) return &b;
    return nullptr;
}

}  // namespace

TForm_99::TForm_99(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form_99"));
    setWindowTitle(QStringLiteral("Waveform Parameters"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    QFont font = central->font();
    font.setBold(true);
    font.setPixelSize(11);
    central->setFont(font);
    setCentralWidget(central);
    resize(372, 483);

    StringGrid1 = new QTableWidget(25, 3, central);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 355, 418);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setColumnWidth(0, 158);
    StringGrid1->setColumnWidth(1, 96);
    StringGrid1->setColumnWidth(2, 94);
    // Every cell gets an item here, which showColumns() relies on when it sets texts without a
    // null check. Rows 0 to 22 take 23 x 18 = 414 pixels of the 418-pixel grid, so row 23 begins
    // at its lower edge.
    for (int row = 0; row < 25; ++row) {
        StringGrid1->setRowHeight(row, 18);  // 17 pixels and the grid line
        for (int col = 0; col < 3; ++col) StringGrid1->setItem(row, col, new QTableWidgetItem);
    }
    StringGrid1->item(0, 0)->setText(QStringLiteral("Amplitude:"));
    StringGrid1->item(r::kTiming, 0)->setText(QStringLiteral("Timing:"));
    // No parameter row shows as current, and the grid never scrolls from its top row.
    StringGrid1->setAutoScroll(false);
    StringGrid1->setCurrentCell(23, 0, QItemSelectionModel::NoUpdate);
    StringGrid1->scrollToTop();

    // The boxes are children of the central widget and lie over the grid, so their positions must
    // follow its rows and columns by hand.
    const auto box = [this, central](const QString& name, const QString& caption, int x, int y,
                                     bool green) {
        auto* b = new QCheckBox(caption, central);
        b->setObjectName(name);
        b->setGeometry(x, y, 150, 13);
        if (green) b->setStyleSheet(QStringLiteral("QCheckBox { color: green; }"));
        // toggled also fires when code changes the box, so a loop over the boxes asks for one
        // measurement for each box it really changes.
        connect(b, &QCheckBox::toggled, this, [this] { measure(); });
        return b;
    };
    // Both boxes lie in row 0. The columns start at 158 and 158 + 96 = 254, so x at 164 and 260
    // puts each box 6 pixels into its channel's column.
    CH1M = box(QStringLiteral("CH1M"), QStringLiteral("CH1"), 164, 4, false);
    CH2M = box(QStringLiteral("CH2M"), QStringLiteral("CH2"), 260, 4, false);
    CH1M->setFixedWidth(80);
    CH2M->setFixedWidth(80);
    {
        // The boxes are already connected, and without the blockers these first checks would run
        // measure() from inside the constructor.
        const QSignalBlocker b1(CH1M), b2(CH2M);
        CH1M->setChecked(true);
        CH2M->setChecked(true);
    }
    // The factor 18 is the row height set above: the box of row 5 lies at y = 4 + 90 = 94, inside
    // the row that starts at 90. Rows without a parameter keep a null entry in boxes_.
    for (const RowBox& b : kBoxes)
        boxes_[static_cast<size_t>(b.row)] =
            box(QStringLiteral("CheckBox%1").arg(b.number), QString::fromLatin1(b.caption), 4,
                4 + 18 * b.row, b.green);

    const auto button = [central](const char* name, const char* caption, int x, int width) {
        auto* b = new QPushButton(QString::fromLatin1(caption), central);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 424, width, 21);
        return b;
    };
    CH1on = button("CH1on", "Select All", 4, 73);
    GrSpeedButton2 = button("GrSpeedButton2", "Unselect All", 84, 73);
    GrSpeedButton3 = button("GrSpeedButton3", "Options...", 164, 73);
    SpeedButton29 = button("SpeedButton29", "Close", 248, 49);
    GrSpeedButton1 = button("GrSpeedButton1", "Help", 304, 49);
    GrSpeedButton1->setEnabled(false);
    connect(CH1on, &QPushButton::clicked, this, &TForm_99::CH1onClick);
    connect(GrSpeedButton2, &QPushButton::clicked, this, &TForm_99::GrSpeedButton2Click);
    connect(GrSpeedButton3, &QPushButton::clicked, this, &TForm_99::GrSpeedButton3Click);
    connect(SpeedButton29, &QPushButton::clicked, this, &TForm_99::Button2Click);
    connect(GrSpeedButton1, &QPushButton::clicked, this, [this] {
        if (helpHook_) helpHook_();
    });

    // The hidden editor only holds the text that CopyClick() puts together.
    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
}

// An empty hook disables the button again, so the hook can also be taken away.
void TForm_99::setHelpHook(std::function<void()> hook) {
    helpHook_ = std::move(hook);
    GrSpeedButton1->setEnabled(static_cast<bool>(helpHook_));
}

void TForm_99::measure() {
    if (measureHook) measureHook();
}

// A row outside the range gives nullptr, as does a row without a box.
QCheckBox* TForm_99::rowBox(int row) const {
    if (row < 0 || row >= wave_row::kRows) return nullptr;
    return boxes_[static_cast<size_t>(row)];
}

// Rows without a box count as not selected, hence the null test before isChecked().
std::array<bool, wave_row::kRows> TForm_99::selectedRows() const {
    std::array<bool, wave_row::kRows> rows{};
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = boxes_[row] && boxes_[row]->isChecked();
    return rows;
}

bool TForm_99::ch1Selected() const {
    return CH1M->isChecked();
}

bool TForm_99::ch2Selected() const {
    return CH2M->isChecked();
}

// Column 0 of the input goes to grid column 1, as grid column 0 lies under the boxes. The rows are
// written whether selected or not, so an empty text clears an old value.
void TForm_99::showColumns(const std::array<WaveColumn, 2>& columns) {
    for (int row = 1; row < wave_row::kRows; ++row) {
        if (row == r::kTiming) continue;
        for (int col = 0; col < 2; ++col)
            StringGrid1->item(row, col + 1)
                ->setText(QString::fromStdString(
                    columns[static_cast<size_t>(col)][static_cast<size_t>(row)]));
    }
}

// A cell outside the grid gives an empty text.
QString TForm_99::cell(int row, int column) const {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return item ? item->text() : QString();
}

// If Phase was off, it joins only after all the others are on. Starting with no box checked, this
// asks for 20 measurements from the loop, one below it and one for Phase, 22 in all; with all
// boxes already checked there is just the one below the loop.
void TForm_99::CH1onClick() {
    for (const RowBox& b : kBoxes)
        if (b.number != kPhaseBox && !boxes_[static_cast<size_t>(b.row)]->isChecked())
            boxes_[static_cast<size_t>(b.row)]->setChecked(true);
    measure();
    QCheckBox* phase = boxes_[r::kPhase];
    if (!phase->isChecked()) phase->setChecked(true);
}

// The reverse order of "Select All": Phase goes off first, so no measurement made here sees Phase
// on with part of the others already gone.
void TForm_99::GrSpeedButton2Click() {
    QCheckBox* phase = boxes_[r::kPhase];
    if (phase->isChecked()) phase->setChecked(false);
    measure();
    for (const RowBox& b : kBoxes)
        if (b.number != kPhaseBox && boxes_[static_cast<size_t>(b.row)]->isChecked())
            boxes_[static_cast<size_t>(b.row)]->setChecked(false);
    measure();
}

void TForm_99::GrSpeedButton3Click() {
    if (optionsHook) optionsHook();
}

void TForm_99::Button2Click() {
    close();
}

void TForm_99::Button1Click() {
    measure();
}

// The hook runs after the base class has handled the event but before Qt hides the window, so
// isVisible() can still be true inside it.
void TForm_99::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (closedHook) closedHook();
}

// Memo1 is cleared before the early returns, so a hidden window or a selection without a channel
// leaves no old text behind. If a channel but no parameter is selected, the result is the heading
// line alone.
QStringList TForm_99::CopyClick() {
    Memo1->clear();
    QStringList lines;
    if (!isVisible()) return lines;
    const bool ch1 = CH1M->isChecked();
    const bool ch2 = CH2M->isChecked();
    if (!ch1 && !ch2) return lines;
    lines << (ch1 && ch2 ? QStringLiteral(" \tCH1\tCH2")
              : ch1      ? QStringLiteral(" \tCH1")
                         : QStringLiteral(" \tCH2"));
    // Lines follow the grid rows, not the check-box numbers. With both channels on, a row reads
    // label, CH1 text, tab, CH2 text; with one channel, the label and that text, the label
    // bringing its own tab.
    for (int row = 1; row < wave_row::kRows; ++row) {
        const RowBox* b = boxForRow(row);
        // The null test comes first because a row without a parameter has no check box either.
        if (b == nullptr || !boxes_[static_cast<size_t>(row)]->isChecked()) continue;
        QString line = QString::fromLatin1(b->label);
        if (ch1) line += cell(row, 1);
        if (ch1 && ch2) line += QLatin1Char('\t');
        if (ch2) line += cell(row, 2);
        lines << line;
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    return lines;
}

}  // namespace vaskoria
