#pragma once
// The three shared blocks through which other programs drive the oscilloscope and its function
// generator and read its captures. These layouts are a protocol with other processes: the
// oscilloscope program serves them and the remote-control libraries speak them, so word
// numbers, codes and sizes never change. Every word is a signed 32-bit little-endian integer
// (see SharedBlock); physical values cross as value x 1000, rounded by the writer.

#include <cstddef>
#include <cstdint>

namespace vaskoria {

// "ShareDQUData": the command mailbox of the oscilloscope's front panel. A client writes the
// argument, word 2 and its sequence number (word 3) first and the command code last; the server
// takes the code (word 0 back to 0), writes the status words from the panel as it was before
// the command, presses the matching control and then echoes the command's sequence number in
// word 4. A client that writes no sequence number (word 3 left alone) sees only word 0.
struct TScopeLinkBlock {
    static constexpr const char* kName = "ShareDQUData";
    static constexpr std::size_t kBytes = 400;
    static constexpr std::size_t kWords = kBytes / 4;

    // Words.
    static constexpr std::size_t kCommand = 0;    // command code 1..14, 0 when taken
    static constexpr std::size_t kArgument = 1;   // argument of the command
    static constexpr std::size_t kReserved = 2;   // always written 0 by the client, ignored
    static constexpr std::size_t kSequence = 3;   // the client's number for this command
    static constexpr std::size_t kDone = 4;       // the number of the last command carried out
    static constexpr std::size_t kCh1Range = 10;  // range index 0..8 ("2V" .. "5mV")
    static constexpr std::size_t kCh2Range = 11;
    static constexpr std::size_t kTimeBase = 12;       // time-base index 0..18
    static constexpr std::size_t kCh1Position = 13;    // -128..127
    static constexpr std::size_t kCh2Position = 14;    // -128..127
    static constexpr std::size_t kCh1Coupling = 15;    // 0 AC, 1 DC, 2 GND
    static constexpr std::size_t kCh2Coupling = 16;    // 0 AC, 1 DC, 2 GND
    static constexpr std::size_t kTriggerOn = 17;      // 1 on, 0 off
    static constexpr std::size_t kTriggerSource = 18;  // 0 CH1, 1 CH2, 2 EXT
    static constexpr std::size_t kTriggerEdge = 19;    // 1 rising, 0 falling
    static constexpr std::size_t kTriggerLevel = 20;   // 0..254
    static constexpr std::size_t kFirstStatus = kCh1Range;
    static constexpr std::size_t kLastStatus = kTriggerLevel;

    // Command codes (word 0). The argument's meaning is given beside each.
    struct Cmd {
        static constexpr int32_t kNone = 0;
        static constexpr int32_t kCh1VoltsDiv = 1;  // range index 0..8; other values do nothing
        static constexpr int32_t kCh2VoltsDiv = 2;  // range index 0..8
        static constexpr int32_t kTimeDiv = 3;  // time-base index 0..18; other values do nothing
        static constexpr int32_t kRun = 4;      // 1 presses Run down, any other value releases it
        static constexpr int32_t kSingle = 5;  // 1 presses Single down, any other value releases it
        static constexpr int32_t kCh1Position = 6;     // clamped to -128..127
        static constexpr int32_t kCh2Position = 7;     // clamped to -128..127
        static constexpr int32_t kTriggerOnOff = 8;    // not 0: on; 0: off
        static constexpr int32_t kTriggerLevel = 9;    // clamped to 0..254
        static constexpr int32_t kTriggerSource = 10;  // clamped to 0..2
        static constexpr int32_t kTriggerEdge = 11;    // 0 falling, other rising
        static constexpr int32_t kCh1Coupling = 12;    // clamped to 0..2
        static constexpr int32_t kCh2Coupling = 13;    // clamped to 0..2
        static constexpr int32_t kShow = 14;  // 1 shows the main window, other values hide it
    };

    static constexpr int32_t kRangeIndexCount = 9;
    static constexpr int32_t kTimeBaseIndexCount = 19;
    static constexpr int32_t kPositionMin = -128;
    static constexpr int32_t kPositionMax = 127;
    static constexpr int32_t kTriggerLevelMax = 254;
};

// "ShareGenvoData": the settings mailbox of the function-generator panel. A client writes
// settings (words 1..4, sweep words, name) and then 67 into word 5, or a control code into
// word 10 and then 0 into words 5..9; the server writes 56 into word 5 after every poll.
struct TGenLinkBlock {
    static constexpr const char* kName = "ShareGenvoData";
    static constexpr std::size_t kBytes = 1000;
    static constexpr std::size_t kWords = kBytes / 4;

    // Words.
    static constexpr std::size_t kFunction = 1;     // 1 sine, 2 square, 3 triangle, 4 sweep, 5 file
    static constexpr std::size_t kFrequency = 2;    // Hz x 1000 (sweep: start frequency)
    static constexpr std::size_t kAmplitude = 3;    // volts peak to peak x 1000
    static constexpr std::size_t kOffset = 4;       // volts x 1000
    static constexpr std::size_t kHandshake = 5;    // client 67 or 0, server 56
    static constexpr std::size_t kControl = 10;     // 221 start, 223 stop
    static constexpr std::size_t kSweepStop = 20;   // Hz x 1000
    static constexpr std::size_t kSweepTime = 21;   // seconds x 1000
    static constexpr std::size_t kNameLength = 30;  // 0..50
    static constexpr std::size_t kNameFirst = 31;   // words 31..80, one character per word
    static constexpr std::size_t kNameMax = 50;

    enum Function : int32_t {
        kSine = 1,
        kSquare = 2,
        kTriangle = 3,
        kSweep = 4,
        kLibraryFile = 5,
    };
    static constexpr int32_t kControlStart = 221;
    static constexpr int32_t kControlStop = 223;
    static constexpr int32_t kHandshakeNewSettings = 67;
    static constexpr int32_t kHandshakeReady = 56;
};

// "ShareDSOData": the capture on screen, rewritten before every capture is drawn. For CH2 and
// then CH1: the sample rate in Hz, the full scale in mV (8 divisions), 255 minus the ground
// row, and 4096 samples 0..255; word 8198 is set to 1 after every write and never cleared.
struct TSharedCapture {
    static constexpr const char* kName = "ShareDSOData";
    static constexpr std::size_t kBytes = 40000;
    static constexpr std::size_t kWords = kBytes / 4;
    static constexpr std::size_t kSamplesPerChannel = 4096;

    // Words of one channel's section, relative to the section's start.
    static constexpr std::size_t kRate = 0;
    static constexpr std::size_t kFullScale = 1;
    static constexpr std::size_t kGround = 2;
    static constexpr std::size_t kSamples = 3;
    static constexpr std::size_t kSectionWords = kSamples + kSamplesPerChannel;  // 4099

    static constexpr std::size_t kCh2Section = 0;
    static constexpr std::size_t kCh1Section = kSectionWords;   // 4099
    static constexpr std::size_t kNewData = 2 * kSectionWords;  // 8198
    static constexpr std::size_t kUsedWords = kNewData + 1;     // 8199
};

static_assert(TScopeLinkBlock::kLastStatus < TScopeLinkBlock::kWords);
static_assert(TGenLinkBlock::kNameFirst + TGenLinkBlock::kNameMax <= TGenLinkBlock::kWords);
static_assert(TSharedCapture::kNewData == 8198 &&
              TSharedCapture::kUsedWords <= TSharedCapture::kWords);

}  // namespace vaskoria
