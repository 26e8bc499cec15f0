#pragma once
// The link to the USB generator over its virtual serial port: discovery, the configuration
// load, the alive reply, the transfer gate, the four transfer sequences and the link's timers.
// The port is open only around transfers: every transfer opens it when needed and restarts a
// 4-second timer that closes it once its queue has drained. Timers run on ticks from outside
// (`tick` with a steady millisecond clock), so tests need no real time.

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "generator/core/generator_device.h"
#include "generator/core/generator_state.h"
#include "platform/core/event_pump.h"
#include "platform/serial/serial_port.h"

namespace vaskoria {

inline constexpr const char* kGenConfigurationFile = "dgu7701.bit";
inline constexpr const char* kGenDeviceName = "DGU7700";

namespace gen_link_text {
inline constexpr const char* kUsbCable =
    "No Function Generator response.\rPlease make sure that the USB cable is connected.\r"
    "If connected: Disconnect and reconnect the USB cable.\r\rThe generator panel tries again "
    "when it is opened next.";
inline constexpr const char* kPowerAdapter =
    "No Function Generator response.\rCheck the power adapter connection.\r"
    "Disconnect and reconnect the power adapter and restart Vaskoria.\r";
inline constexpr const char* kStalled =
    "The Function Generator link does not finish its transfer.\rThe settings may not have "
    "reached the generator.";
}  // namespace gen_link_text

struct GeneratorLinkSetup {
    std::filesystem::path programDir;      // holds the configuration file
    std::filesystem::path settingsFolder;  // receives a copy of it (empty: no copy)
    std::string configurationFile = kGenConfigurationFile;
};

class GeneratorLink {
  public:
    using Clock = std::chrono::milliseconds;
    static constexpr Clock kPortIdle{4000};     // Timer5
    static constexpr Clock kAliveWindow{4000};  // Timer6
    static constexpr Clock kBodePause{700};     // Timer7
    static constexpr Clock kDrainLimit{10000};  // longest wait for a queue to drain

    GeneratorLink(GeneratorState& state, SerialPort& port, SerialPortLister& lister,
                  EventPump& pump, GeneratorLinkPort& events, GeneratorLinkSetup setup);
    ~GeneratorLink();

    void setDemoMode(bool demo) { demoMode_ = demo; }
    bool demoMode() const { return demoMode_; }

    // First connection: discovery, open, configuration. True when the load started (the panel
    // then shows "LOADING..." until linkStartupEnded). The alive check comes kAliveWindow after
    // the configuration has left the port's queue (at most kDrainLimit after it was written).
    bool startup();
    // A start-up is running: the configuration is being sent or the alive check is due.
    bool starting() const { return startupPhase_ != StartupPhase::Idle; }

    // Timers: advance the clock.
    void tick(Clock now);
    Clock now() const { return now_; }

    // Senders behind the gate (demo mode clear and the generator alive).
    void Button1Click();  // settings block
    void Button2Click();  // sweep and frequency blocks
    void Send_5Click();   // waveform table
    void Button3Click();  // run, or burst trigger
    void Button7Click();  // burst trigger of a repetition tick

    // Transfer sequences; each clears GenBusy when it ends, also when skipped.
    void timer77();        // after a synthesis
    void timer66();        // settings and run
    void timer99();        // output off
    void disableOutput();  // the link's part of `Disable`

    // Closes the port after its queue has drained (waiting at most kDrainLimit); for the
    // panel's close and the program's end. A start-up still running ends without its check;
    // the next startup() connects again.
    void shutdown();

    bool portOpen() const { return port_.isOpen(); }

  private:
    bool gateOpen() const { return !demoMode_ && state_.GenAlive; }
    bool sequencesEnabled() const { return state_.link.HW_Gen > 0; }
    bool ComPort1_Open();
    void send(uint8_t command, std::span<const uint8_t> payload);
    void sendAlways(uint8_t command, std::span<const uint8_t> payload);
    void restartTimer5();
    void USBPortOpen();
    bool SendFPGAdata();
    void onReceive(std::string_view bytes);
    void bodePause();
    void closeWhenDrained();

    GeneratorState& state_;
    SerialPort& port_;
    SerialPortLister& lister_;
    EventPump& pump_;
    GeneratorLinkPort& events_;
    GeneratorLinkSetup setup_;
    bool demoMode_ = false;
    Clock now_{0};
    std::optional<Clock> timer5_, timer6_, timer7_;
    std::optional<Clock> drainDeadline_;
    // Bytes of "123" matched so far since the configuration was sent.
    std::size_t aliveMatched_ = 0;
    bool listening_ = false;
    enum class StartupPhase : uint8_t { Idle, Sending, Waiting };
    StartupPhase startupPhase_ = StartupPhase::Idle;
    std::optional<Clock> sendingDeadline_;
};

}  // namespace vaskoria
