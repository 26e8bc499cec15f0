#pragma once
// The DQ710's control side: the panel state, the words it composes, and the routines that
// send them, stop and re-arm the instrument and read a capture. Without a link (demo mode, or
// no port) the words are still composed and nothing touches a register.

#include <cstdint>

#include "engine/core/capture_frame.h"
#include "variants/dq710/core/dq710_link.h"
#include "variants/dq710/core/dq710_postprocess.h"
#include "variants/dq710/core/dq710_words.h"

namespace vaskoria {

class EventPump;

// Polls of the level measurement's wait before it reads anyway.
inline constexpr int kDq710ReadBytesPolls = 10001;

struct Dq710Level {
    int32_t level = 0;   // mean of CH1 samples 1..64
    bool ready = false;  // the busy line fell within the polls
};

class Dq710Control {
  public:
    // The fields start as the creation defaults' ("1V", "1ms", free run): a code the tables
    // don't know (the recorder's creation leaves the master's "1V" code behind) keeps a gain
    // code of the model, never one it lacks.
    Dq710Control(Dq710Model model, Dq710Link* link)
        : model_(model), link_(link), words_(composeDq710Words(model, settings_, fields_)) {}

    Dq710Model model() const { return model_; }
    Dq710Settings& settings() { return settings_; }
    const Dq710Settings& settings() const { return settings_; }
    Dq710Words words() const { return words_; }
    const Dq710Fields& fields() const { return fields_; }
    bool hasLink() const { return link_ != nullptr; }
    void setLink(Dq710Link* link) { link_ = link; }
    Dq710Link* link() const { return link_; }

    // Composes both words and, with a link, transfers them (asetus_1).
    void sendWords();
    // The reset pulse: ResetBit 0 with RunBit 1, then ResetBit 1; the instrument records.
    void reset1();
    // RunBit 0 and the words: the instrument stops recording so its memory can be read.
    void stopRecording();
    // One poll of the busy line; false without a link.
    bool ready();
    // A full capture read (LueData_o, or LueData_o_s when `post.slowRead`) into `frame` and
    // its post-processing. Touches nothing and answers false without a link.
    bool readCapture(CaptureFrame& frame, const Dq710PostInputs& post);
    // The calibration's level measurement (ReadBytes): arm, wait for the busy line through
    // the pump for at most `polls` polls, stop, read 100 samples into `frame`. Leaves the
    // instrument stopped. Nothing is read without a link.
    Dq710Level readBytes(EventPump& pump, CaptureFrame& frame, int polls = kDq710ReadBytesPolls);

  private:
    Dq710Model model_;
    Dq710Link* link_;
    Dq710Settings settings_;
    Dq710Fields fields_;
    Dq710Words words_;
};

}  // namespace vaskoria
