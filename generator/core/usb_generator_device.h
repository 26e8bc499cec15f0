#pragma once
// The USB generator as the panel's device: the synthesis of an 8192-entry table and its 4-byte
// settings block, sent over the generator's virtual serial port by GeneratorLink (discovery,
// configuration, alive reply, transfer gate and sequences).

#include <memory>

#include "generator/core/generator_device.h"
#include "generator/core/generator_link.h"
#include "generator/core/generator_settings.h"

namespace vaskoria {

// The USB generator's frequency ranges by code 1..8.
std::span<const GenRangeRow, 8> usbGeneratorRanges();

class UsbGeneratorDevice : public GeneratorDevice, private GeneratorLinkPort {
  public:
    UsbGeneratorDevice(GeneratorState& state, SerialPort& port, SerialPortLister& lister,
                       EventPump& pump, GeneratorLinkSetup setup,
                       const GeneratorProfile& profile = usbGeneratorProfile());
    ~UsbGeneratorDevice() override;

    GeneratorLink& link() { return *link_; }

    std::span<const GenRangeRow, 8> ranges() const override { return usbGeneratorRanges(); }
    const GeneratorProfile& profile() const override { return profile_; }
    void readSettings(const IniFile& ini) override;
    bool writeSettings(IniFile& ini) const override;

    void connectPanel(GeneratorLinkPort& panel) override { panel_ = &panel; }
    void setDemoMode(bool demo) override { link_->setDemoMode(demo); }
    bool startup() override { return link_->startup(); }
    bool starting() const override { return link_->starting(); }
    void tick(Clock now) override { link_->tick(now); }
    void shutdown() override { link_->shutdown(); }

    void prepareApply() override;
    void laske(const SynthesisHooks& hooks) override;
    void applySettingsOnly(const SynthesisHooks& hooks) override;
    void asetus() override;
    void disableOutput() override { link_->disableOutput(); }
    void burstTrigger() override { link_->Button7Click(); }
    int fineTuneGainPosition() const override;
    void setFineTuneGain(int position) override;

  private:
    GeneratorLinkPort& panel();
    void linkMessage(const std::string& text) override { panel().linkMessage(text); }
    void linkUnreachable() override { panel().linkUnreachable(); }
    void linkStartupEnded() override { panel().linkStartupEnded(); }

    GeneratorState& state_;
    const GeneratorProfile& profile_;
    std::unique_ptr<GeneratorLink> link_;
    GeneratorLinkPort* panel_ = nullptr;
};

}  // namespace vaskoria
