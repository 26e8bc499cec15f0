#pragma once
// The USB oscilloscope's recorder samples: the instrument sends a 10-byte packet per sample
// (byte 5 CH2, byte 6 CH1, each already the pixel row). A take waits for a whole packet in
// the link's queue, polling it at most kPacketPolls times with one pass of the event loop of
// at most kPollPace after each, so the bound means about ten seconds of silence; then it
// reads the packet, re-arms the instrument and sends the settings again.

#include <chrono>
#include <cstddef>

#include "recorder/core/recorder_sample_source.h"

namespace vaskoria {
class EventPump;
class ScopeDevice;
}  // namespace vaskoria

namespace vaskoria::recorder {

class UsbPacketSource final : public RecorderSampleSource {
  public:
    static constexpr int kPacketPolls = 10000;
    static constexpr std::chrono::milliseconds kPollPace{1};
    static constexpr std::size_t kPacketBytes = 10;
    static constexpr int kPacketCh2Byte = 5;
    static constexpr int kPacketCh1Byte = 6;

    UsbPacketSource(ScopeDevice& device, EventPump& pump) : device_(device), pump_(pump) {}

    void start() override;
    Outcome take(RowEntries& entries, const std::function<bool()>& stopped) override;

  private:
    Outcome waitForPacket(const std::function<bool()>& stopped);

    ScopeDevice& device_;
    EventPump& pump_;
};

}  // namespace vaskoria::recorder
