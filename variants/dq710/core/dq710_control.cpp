/*
 * Arming and stopping edit the run and reset bits in settings_ and then send, because a change
 * reaches the instrument only through newly composed words. The words stay in words_ after a send,
 * and readCapture takes its leading group count from them. readBytes chains arming, polling,
 * stopping and a short read.
 */
#include "variants/dq710/core/dq710_control.h"

#include "platform/core/event_pump.h"

namespace vaskoria {

namespace {

constexpr int kLevelFirst = 1;
constexpr int kLevelCount = 64;

}  // namespace

void Dq710Control::sendWords() {
    words_ = composeDq710Words(model_, settings_, fields_);
    if (link_) link_->sendWords(words_);
}

void Dq710Control::reset1() {
    settings_.resetBit = 0;
    settings_.runBit = 1;
    sendWords();
    // The pulse needs a second send, since one pair of words carries a single value of the bit.
    settings_.resetBit = 1;
    sendWords();
}

void Dq710Control::stopRecording() {
    settings_.runBit = 0;
    sendWords();
}

bool Dq710Control::ready() {
    return link_ && link_->readyPoll();
}

bool Dq710Control::readCapture(CaptureFrame& frame, const Dq710PostInputs& post) {
    if (!link_) return false;
    const int reads = post.slowRead ? kDq710SlowStatusReads : kDq710StatusReads;
    const uint32_t sum =
        link_->readSamples(frame, kDq710CaptureSamples, dq710LeadingGroups(words_), reads);
    // The shift divides the sum by 4096, so 532480 becomes 130.
    postProcessDq710(frame, static_cast<int32_t>(sum >> 12), post);
    return true;
}

Dq710Level Dq710Control::readBytes(EventPump& pump, CaptureFrame& frame, int polls) {
    Dq710Level result;
    if (!link_) return result;
    reset1();
    for (int i = 0; i < polls && !result.ready; ++i) {
        pump.processPending();
        // The pump may have run a handler that closed the port.
        if (!link_) return result;
        result.ready = link_->readyPoll();
    }
    // Reached after a timeout too: the level is then still measured, with ready left false.
    stopRecording();
    link_->readSamples(frame, kDq710ShortSamples, kDq710LeadingGroups, kDq710StatusReads);
    int32_t sum = 0;
    // Sample 0 is left out. A sum of 8350 over the 64 samples gives 130, the fraction dropped.
    for (int i = kLevelFirst; i < kLevelFirst + kLevelCount; ++i) {
        sum += frame[static_cast<std::size_t>(kCh1Offset + i)];
    }
    result.level = sum / kLevelCount;
    return result;
}

}  // namespace vaskoria
