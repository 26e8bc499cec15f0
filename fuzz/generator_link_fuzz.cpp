// Bytes from the generator's serial port while the link waits for the alive reply after the
// configuration load, in chunks of any size (the first byte of every chunk gives its length).
// The generator is alive exactly when "123" has come in, across chunk borders and behind any
// bytes before it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "generator/core/generator_link.h"
#include "generator/core/protocol.h"

namespace {

// Aborting turns a broken rule into a crash the fuzzer records with its input, whether or not
// NDEBUG is set.
void check(bool condition) {
    if (!condition) std::abort();
}

// Serial port held in memory: opening succeeds, writes are dropped, and receive() runs the link's
// handler synchronously, so its effect on the state can be checked as soon as the call returns.
class FakePort : public vaskoria::SerialPort {
  public:
    bool open(const std::string&, const vaskoria::SerialSettings& settings, std::string&) override {
        check(settings.receiveMode == vaskoria::SerialReceiveMode::Raw);
        open_ = true;
        return true;
    }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    void write(std::span<const uint8_t>) override {}
    std::size_t bytesToWrite() const override { return 0; }
    void setReceiveHandler(ReceiveHandler handler) override { handler_ = std::move(handler); }
    void receive(std::string_view bytes) {
        // The link must have set its handler by now; calling an empty std::function would throw.
        check(static_cast<bool>(handler_));
        handler_(bytes);
    }

  private:
    bool open_ = false;
    ReceiveHandler handler_;
};

class FakeLister : public vaskoria::SerialPortLister {
  public:
    std::vector<vaskoria::SerialPortInfo> availablePorts() override {
        return {{"ttyUSB0", "/dev/ttyUSB0", vaskoria::kGenDeviceName, ""}};
    }
};

class NoWait : public vaskoria::EventPump {
  public:
    // Tests the condition once and ignores the time limit, so a wait that cannot be met costs no
    // time.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds) override {
        return done();
    }
    void processPending() override {}
};

class Events : public vaskoria::GeneratorLinkPort {
  public:
    void linkMessage(const std::string&) override {}
    void linkUnreachable() override {}
    void linkStartupEnded() override {}
};

// The program folder with a configuration file the link accepts.
const std::filesystem::path& programDir() {
    // Built once per process, on the first input; the folder holding it is removed at exit.
    static const std::filesystem::path dir = [] {
        const auto path = vaskoria::fuzz::inputFile("program");
        std::filesystem::create_directories(path);
        std::ofstream out(path / vaskoria::kGenConfigurationFile, std::ios::binary);
        // The zero header holds no FF, so the sync pattern is first met right behind it, at bytes
        // 66 to 68. The payload length counts the three sync bytes too, which leaves the body
        // three bytes longer than needed.
        const std::string header(66, '\0');
        const std::string body(vaskoria::kFpgaPayloadBytes, '\x5a');
        out << header << "\xff\xff\xff" << body;
        return path;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vaskoria;
    GeneratorLinkState linkState;
    linkState.HW_Gen = 4419;
    GeneratorState state(linkState);
    FakePort port;
    FakeLister lister;
    NoWait pump;
    Events events;
    GeneratorLink link(state, port, lister, pump, events, {programDir(), {}});
    check(link.startup());
    // No byte has been delivered yet, so startup alone must not mark the generator alive.
    check(state.GenAlive == 0);

    std::string received;
    size_t pos = 0;
    while (pos < size) {
        // A length of 0 delivers an empty chunk, and one past the end is cut to what remains. The
        // bytes 02 '1' '2' 01 '3' arrive as "12" and then "3", so the generator turns alive only
        // at the second chunk.
        const size_t wanted = data[pos++];
        const size_t length = std::min(wanted, size - pos);
        const std::string_view chunk(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        port.receive(chunk);
        received.append(chunk);
        // The text received is never trimmed, so once the reply is in it, later chunks must leave
        // the generator alive.
        check((state.GenAlive != 0) == (received.find(kGenAliveReply) != std::string::npos));
    }
    return 0;
}
