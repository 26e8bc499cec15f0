#pragma once
// The oscilloscope program's handle on the generator panel: it holds the generator's state
// (allocated once, kept until the program ends) and the generator device the program chose,
// makes the panel window on first use and connects the wave sequencer to it. The panel window
// is the one implementation of GeneratorPanelPort; before it exists `panel()` is null and the
// program's callers ask nothing of it. The panel window goes with the handle at the latest.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/generator_panel_port.h"
#include "generator/core/generator_device.h"
#include "generator/core/generator_state.h"
#include "generator/core/scope_side.h"
#include "platform/core/event_pump.h"

namespace vaskoria {

class TAboutBox_fgen;
class TBtnBottomDlg1_fgen;
class TBtnBottomDlg_fgen;
class TForm1_fgen;
class TForm900;

// The program's windows the panel shows and the sequencer it drives (any may be null; the
// panel then makes its own dialogs, and Tools "Wave &Sequence" has no window to show).
struct GeneratorPanelWindows {
    TBtnBottomDlg1_fgen* moreFunctions = nullptr;
    TAboutBox_fgen* about = nullptr;
    TBtnBottomDlg_fgen* speed = nullptr;
    TForm900* sequencer = nullptr;
    std::filesystem::path dataFolder;  // where the sequencer's file dialogs start
    QWidget* waveEditor = nullptr;     // whose place the panel's settings file keeps
};

// Makes the program's generator device over the generator's state.
using GeneratorDeviceMaker = std::function<std::unique_ptr<GeneratorDevice>(
    GeneratorState& state, const GeneratorScopePort& scope, EventPump& pump)>;

// The USB generator on the Qt serial port, found by the port lister.
std::unique_ptr<GeneratorDevice> makeUsbGenerator(GeneratorState& state,
                                                  const GeneratorScopePort& scope, EventPump& pump);
// The USB generator on the Qt serial port with the panel of a build that differs (`profile`,
// kept by the caller for the program's life).
GeneratorDeviceMaker usbGeneratorMaker(const GeneratorProfile& profile);

class GeneratorPanelHost final {
  public:
    GeneratorPanelHost(GeneratorLinkState& link, std::unique_ptr<GeneratorScopePort> scope,
                       EventPump& pump, GeneratorDeviceMaker makeDevice = makeUsbGenerator);
    ~GeneratorPanelHost();

    // The panel window, made on the first call with the device; the sequencer is connected.
    TForm1_fgen* create(const GeneratorPanelWindows& windows);
    TForm1_fgen* window() const;
    // The panel's operations, null before the panel is made.
    GeneratorPanelPort* panel() const;
    GeneratorState& state() { return *state_; }
    // The panel of the generator the program chose, once the panel is made.
    const GeneratorProfile* profile() const { return device_ ? &device_->profile() : nullptr; }

    // The two that the scope's menus and close call whether or not the panel exists.
    void setMenuItemEnabled(GeneratorPanelPort::MenuItem item, bool enabled);
    void closePanel();

  private:
    std::unique_ptr<GeneratorState> state_;
    std::unique_ptr<GeneratorScopePort> scope_;
    EventPump& pump_;
    GeneratorDeviceMaker makeDevice_;
    std::unique_ptr<GeneratorDevice> device_;
    QPointer<TForm1_fgen> window_;
};

}  // namespace vaskoria
