/*
 * Builds a modal form of combo boxes for a serial port and its line settings, and turns the choice
 * back into values. The rows filled here carry their value as item data beside the text shown: a
 * port name, a number, or the index that stands for an enumerator. setChoice selects by that data,
 * and portName and settings read it back. serialSettingsText writes the same settings as one line
 * from the same name tables, so the tables must keep the order of the enumerators.
 */
#include "generator/ui/communication_settings_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace vaskoria {

namespace {

constexpr int kBauds[] = {110,   300,   600,   1200,   2400,   4800,   9600,  14400,
                          19200, 38400, 57600, 115200, 128000, 230400, 256000};
constexpr const char* kParityNames[] = {"None", "Odd", "Even", "Mark", "Space"};
constexpr const char* kStopBitNames[] = {"1", "1.5", "2"};
constexpr const char* kFlowNames[] = {"None", "Hardware", "Software"};

// A value that is not in the list leaves the selection as it was, so a caller that must show an
// unlisted value has to add a row for it, as setChoice does for baud rates.
void selectData(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    if (index >= 0) combo->setCurrentIndex(index);
}

}  // namespace

TCommFrm::TCommFrm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Communication Settings"));
    setModal(true);
    auto* form = new QFormLayout(this);
    PortCombo = new QComboBox(this);
    PortCombo->setEditable(true);
    form->addRow(QStringLiteral("Port"), PortCombo);
    BaudCombo = new QComboBox(this);
    for (int baud : kBauds) BaudCombo->addItem(QString::number(baud), baud);
    form->addRow(QStringLiteral("Baud rate"), BaudCombo);
    DataBitsCombo = new QComboBox(this);
    for (int bits = 5; bits <= 8; ++bits) DataBitsCombo->addItem(QString::number(bits), bits);
    form->addRow(QStringLiteral("Data bits"), DataBitsCombo);
    StopBitsCombo = new QComboBox(this);
    for (int i = 0; i < 3; ++i) StopBitsCombo->addItem(QString::fromLatin1(kStopBitNames[i]), i);
    form->addRow(QStringLiteral("Stop bits"), StopBitsCombo);
    ParityCombo = new QComboBox(this);
    for (int i = 0; i < 5; ++i) ParityCombo->addItem(QString::fromLatin1(kParityNames[i]), i);
    form->addRow(QStringLiteral("Parity"), ParityCombo);
    FlowControlCombo = new QComboBox(this);
    for (int i = 0; i < 3; ++i) FlowControlCombo->addItem(QString::fromLatin1(kFlowNames[i]), i);
    form->addRow(QStringLiteral("Flow control"), FlowControlCombo);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    form->addRow(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCommFrm::setChoice(const std::vector<SerialPortInfo>& ports, const std::string& current,
                         const SerialSettings& settings) {
    PortCombo->clear();
    for (const SerialPortInfo& port : ports) {
        QString label = QString::fromStdString(port.portName);
        if (!port.description.empty())
            label += QStringLiteral(" (") + QString::fromStdString(port.description) +
                     QStringLiteral(")");
        PortCombo->addItem(label, QString::fromStdString(port.portName));
    }
    const QString name = QString::fromStdString(current);
    // A name missing from the system's list is appended as a row of its own and selected. An empty
    // name adds no row, and the box keeps the selection it has after filling.
    int index = PortCombo->findData(name);
    if (index < 0 && !name.isEmpty()) {
        PortCombo->addItem(name, name);
        index = PortCombo->count() - 1;
    }
    if (index >= 0) PortCombo->setCurrentIndex(index);
    selectData(BaudCombo, settings.baud);
    // A rate outside kBauds, 250000 for instance, finds no row, so it is appended and then
    // selected; without that, settings() would return the rate selected before. The added row
    // stays for later calls.
    if (BaudCombo->findData(settings.baud) < 0) {
        BaudCombo->addItem(QString::number(settings.baud), settings.baud);
        selectData(BaudCombo, settings.baud);
    }
    selectData(DataBitsCombo, settings.dataBits);
    selectData(StopBitsCombo, static_cast<int>(settings.stopBits));
    selectData(ParityCombo, static_cast<int>(settings.parity));
    selectData(FlowControlCombo, static_cast<int>(settings.flowControl));
}

std::string TCommFrm::portName() const {
    // A typed name stands as typed; a listed one by its port name.
    const int index = PortCombo->currentIndex();
    // Label and port name can differ, so picking "ttyUSB0 (Adapter)" gives "ttyUSB0" from the
    // row's data and not the text on screen.
    if (index >= 0 && PortCombo->itemText(index) == PortCombo->currentText())
        return PortCombo->itemData(index).toString().toStdString();
    return PortCombo->currentText().trimmed().toStdString();
}

SerialSettings TCommFrm::settings(SerialSettings base) const {
    base.baud = BaudCombo->currentData().toInt();
    base.dataBits = static_cast<uint8_t>(DataBitsCombo->currentData().toInt());
    base.stopBits = static_cast<SerialStopBits>(StopBitsCombo->currentData().toInt());
    base.parity = static_cast<SerialParity>(ParityCombo->currentData().toInt());
    base.flowControl = static_cast<SerialFlowControl>(FlowControlCombo->currentData().toInt());
    return base;
}

// Both enumerators serve as indexes: port ttyS0 at 19200 with 7 data bits, parity 2 and stop bits
// 1 gives "ttyS0,19200,7,E,1.5". A value past the end of its table prints a question mark instead
// of being used as an index.
std::string serialSettingsText(const std::string& port, const SerialSettings& settings) {
    const auto parity = static_cast<std::size_t>(settings.parity);
    const auto stop = static_cast<std::size_t>(settings.stopBits);
    return port + "," + std::to_string(settings.baud) + "," + std::to_string(settings.dataBits) +
           "," + (parity < 5 ? kParityNames[parity][0] : '?') + "," +
           (stop < 3 ? kStopBitNames[stop] : "?");
}

}  // namespace vaskoria
