#pragma once
// The USB generator on a pseudo-terminal, for tests: the pty's slave is the port the program
// opens. The generator checks the line settings and every block it receives (command framing,
// the configuration stream byte for byte, the settings block's fields, the 0x03 blocks in
// pairs, nothing but the configuration before it has answered), decodes them into the state
// the device would take, and answers "123" after the configuration: at once, late, split over
// two writes, behind a stray byte, or never. Every block is logged with its time; a violation
// fails the running test and is kept in `violations()`.
//
// Time is the test's: `service(now)` moves the bytes that are there and answers when due.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vaskoria::testing {

enum class AliveReply { AtOnce, Late, Split, AfterStrayByte, Never };

// What the generator has taken from its blocks.
struct SimGeneratorDevice {
    bool configured = false;
    int answeredAlive = 0;
    std::vector<uint8_t> settings;  // last settings block
    uint8_t offsetCode = 0, amplitudeRange = 0, filterCode = 0, attenuator = 0, gainTrim = 0,
            syncMsb = 0, outputMode = 0;
    std::vector<uint8_t> sweepBlock, frequencyBlock;  // last 0x03 pair
    uint64_t frequencyWord = 0;
    uint32_t timeWord = 0;
    std::vector<uint8_t> waveform;  // last 8192-byte table
    int runs = 0, burstTriggers = 0, settingsBlocks = 0, waveforms = 0, frequencyPairs = 0;
    std::vector<uint8_t> commands;  // every command byte in order
};

class SimulatedGenerator {
  public:
    using Clock = std::chrono::milliseconds;
    // `configuration`: the stream the configuration command must carry (54907 bytes).
    explicit SimulatedGenerator(std::vector<uint8_t> configuration);
    ~SimulatedGenerator();
    SimulatedGenerator(const SimulatedGenerator&) = delete;
    SimulatedGenerator& operator=(const SimulatedGenerator&) = delete;

    // The port's name as the program opens it ("/dev/pts/N").
    const std::string& portPath() const { return slavePath_; }

    void setReply(AliveReply reply, Clock delay = Clock{0}) {
        reply_ = reply;
        replyDelay_ = delay;
    }
    // Writes bytes to the program as if the device had sent them.
    void sendRaw(std::string_view bytes);

    // Reads what has arrived, checks and decodes it, answers when due.
    void service(Clock now);

    const SimGeneratorDevice& device() const { return device_; }
    // What the output carries by the last blocks: the frequency of the frequency word, the
    // peak of the waveform table's swing at the amplitude range's full scale (0 while the
    // output is off) and the offset of the offset byte.
    double outputHertz() const;
    double outputPeakVolts() const;
    double outputOffsetVolts() const;
    // The level about which the table swings, at the range's full scale: 0 for a table centred
    // on the middle code, the full level of a flat table (the DC shapes).
    double outputLevelVolts() const;
    const std::vector<std::string>& log() const { return log_; }
    const std::vector<std::string>& violations() const { return violations_; }
    // Bytes received in all.
    std::size_t received() const { return received_; }

  private:
    void violation(const std::string& what);
    void checkLineSettings();
    void take(uint8_t byte);
    void endBlock();
    void note(const std::string& what);

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::vector<uint8_t> configuration_;
    AliveReply reply_ = AliveReply::AtOnce;
    Clock replyDelay_{0};
    std::optional<Clock> replyDue_;
    Clock now_{0};

    SimGeneratorDevice device_;
    std::vector<std::string> log_;
    std::vector<std::string> violations_;
    std::size_t received_ = 0;

    // The block being received.
    uint8_t command_ = 0;
    std::size_t expected_ = 0;
    std::vector<uint8_t> payload_;
    bool inBlock_ = false;
    bool pairOpen_ = false;
    bool lineChecked_ = false;
};

}  // namespace vaskoria::testing
