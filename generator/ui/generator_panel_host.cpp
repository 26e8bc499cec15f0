/*
 * Keeps the generator's state and the scope's side, and makes the device and the panel window when
 * create is first called. create gives the panel all of these, passes the device's profile data to
 * the wave editor and the sequencer, and ties the sequencer to the panel's lifetime. The window is
 * held by a QPointer, so the calls that go through it do nothing once it has been destroyed.
 */
#include "generator/ui/generator_panel_host.h"

#include "generator/core/usb_generator_device.h"
#include "generator/ui/generator_panel_window.h"
#include "generator/ui/sequencer_window.h"
#include "generator/ui/wave_editor_window.h"
#include "platform/serial/qt/qt_serial_port.h"

namespace vaskoria {

namespace {

// The Qt port and lister are made before the device that uses them.
struct QtSerialParts {
    QtSerialPort port;
    QtSerialPortLister lister;
};

// The first base brings the port and the lister, so they exist before UsbGeneratorDevice receives
// them and go only after it.
class QtUsbGenerator final : private QtSerialParts, public UsbGeneratorDevice {
  public:
    QtUsbGenerator(GeneratorState& state, const GeneratorScopePort& scope, EventPump& pump,
                   const GeneratorProfile& profile)
        : UsbGeneratorDevice(state, QtSerialParts::port, QtSerialParts::lister, pump,
                             GeneratorLinkSetup{scope.programDir(), scope.settingsFolder()},
                             profile) {}
};

}  // namespace

std::unique_ptr<GeneratorDevice> makeUsbGenerator(GeneratorState& state,
                                                  const GeneratorScopePort& scope,
                                                  EventPump& pump) {
    return std::make_unique<QtUsbGenerator>(state, scope, pump, usbGeneratorProfile());
}

GeneratorDeviceMaker usbGeneratorMaker(const GeneratorProfile& profile) {
    return [&profile](GeneratorState& state, const GeneratorScopePort& scope, EventPump& pump) {
        return std::unique_ptr<GeneratorDevice>(
            std::make_unique<QtUsbGenerator>(state, scope, pump, profile));
    };
}

GeneratorPanelHost::GeneratorPanelHost(GeneratorLinkState& link,
                                       std::unique_ptr<GeneratorScopePort> scope, EventPump& pump,
                                       GeneratorDeviceMaker makeDevice)
    : state_(std::make_unique<GeneratorState>(link)),
      scope_(std::move(scope)),
      pump_(pump),
      makeDevice_(std::move(makeDevice)) {}

// The panel works on this handle's state and device: it goes first.
GeneratorPanelHost::~GeneratorPanelHost() {
    delete window_.data();
}

TForm1_fgen* GeneratorPanelHost::create(const GeneratorPanelWindows& windows) {
    if (window_) return window_.data();
    // The device is kept apart from the window: should the window have been destroyed, the next
    // call builds a new one on the same device and state.
    if (!device_) device_ = makeDevice_(*state_, *scope_, pump_);
    TForm900* sequencer = windows.sequencer;
    std::function<void()> showSequencer;
    if (sequencer)
        showSequencer = [sequencer] {
            sequencer->show();
            sequencer->raise();
        };
    window_ = new TForm1_fgen(TForm1_fgen::Wiring{
        *state_, *scope_, pump_, *device_, windows.moreFunctions, nullptr, windows.about,
        windows.speed, std::move(showSequencer), sequencer, windows.waveEditor});
    if (auto* editor = qobject_cast<TWave_editor1*>(windows.waveEditor))
        editor->setGeneratorModel(device_->profile().helpFile, device_->profile().editorPointsNote);
    if (sequencer) {
        TForm900::Wiring wiring{*window_, pump_, window_->core().libraryFolders(),
                                windows.dataFolder, scope_->programDir()};
        wiring.maxFrequency = device_->profile().sequencerMaxFrequency;
        wiring.helpFile = device_->profile().helpFile;
        sequencer->connectPanel(wiring);
        // With the sequencer as context, Qt drops this connection if the sequencer dies first, so
        // the captured pointer is not used after that. If the panel goes first, the sequencer is
        // told to let go of it.
        QObject::connect(window_.data(), &QObject::destroyed, sequencer,
                         [sequencer] { sequencer->disconnectPanel(); });
    }
    return window_.data();
}

TForm1_fgen* GeneratorPanelHost::window() const {
    return window_.data();
}

GeneratorPanelPort* GeneratorPanelHost::panel() const {
    // The flag counts as well as the window: the panel clears it when it closes with the scope
    // hidden, and this then gives null although the window still exists.
    return window_ && scope_->generatorCreated() ? window_.data() : nullptr;
}

void GeneratorPanelHost::setMenuItemEnabled(GeneratorPanelPort::MenuItem item, bool enabled) {
    if (window_) window_->setMenuItemEnabled(item, enabled);
}

void GeneratorPanelHost::closePanel() {
    if (window_) window_->closePanel();
}

}  // namespace vaskoria
