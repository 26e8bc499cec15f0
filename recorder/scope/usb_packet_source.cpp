/*
 * Takes one recorder sample from the instrument's link by waiting for a whole packet, reading the
 * two pixel rows out of it and asking for the next one. start arms the instrument for the first
 * packet; each take that is not abandoned arms it again.
 */
#include "recorder/scope/usb_packet_source.h"

#include "engine/core/scope_device.h"
#include "platform/core/event_pump.h"

namespace vaskoria::recorder {

void UsbPacketSource::start() {
    device_.rearm();
}

UsbPacketSource::Outcome UsbPacketSource::waitForPacket(const std::function<bool()>& stopped) {
    int polls = 0;
    Outcome result = Outcome::Missing;
    const auto poll = [&] {
        // The stop is checked before the queue, so a stop wins even when a packet is already
        // waiting.
        if (stopped && stopped()) {
            result = Outcome::Abandoned;
            return true;
        }
        const auto queued = device_.queuedBytes();
        if (queued && *queued >= kPacketBytes) {
            result = Outcome::Taken;
            return true;
        }
        if (!queued) return true;  // the link failed: its reporter has said why
        // The count lives outside the poll and carries over from one timed wait to the next.
        return ++polls >= kPacketPolls;
    };
    while (!pump_.waitUntil(poll, kPollPace)) {
    }
    return result;
}

UsbPacketSource::Outcome UsbPacketSource::take(RowEntries& entries,
                                               const std::function<bool()>& stopped) {
    Outcome outcome = waitForPacket(stopped);
    // An abandoned take leaves the queue unread and does not re-arm the instrument.
    if (outcome == Outcome::Abandoned) return outcome;
    if (outcome == Outcome::Taken) {
        const auto bytes = device_.read(kPacketBytes);
        if (bytes && bytes->size() >= kPacketBytes) {
            entries[0] = (*bytes)[kPacketCh1Byte];
            entries[1] = (*bytes)[kPacketCh2Byte];
        } else {
            outcome = Outcome::Missing;
        }
    }
    // This also runs after a missing packet, so the next take has a newly armed instrument to wait
    // for.
    device_.rearm();
    device_.sendSettings();
    return outcome;
}

}  // namespace vaskoria::recorder
