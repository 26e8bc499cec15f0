#pragma once
// "ShareGenvoiData": the block through which the external-generator library drives the separate
// generator program. It has the words of "ShareGenvoData" (link_blocks.h) and a few more: the
// control codes 224..230 and the pass-through words 22 and 23. The layout is a protocol with
// that program and never changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/link_blocks.h"

namespace vaskoria {

struct TGenvoiLinkBlock : TGenLinkBlock {
    static constexpr const char* kName = "ShareGenvoiData";

    static constexpr std::size_t kSweepPassThrough = 22;    // the integer of SetSweep
    static constexpr std::size_t kLibraryPassThrough = 23;  // the integer of SetLibWave
    static constexpr std::size_t kClearedOnOpenLast = 54;   // words 0..54 cleared by OpenGen

    static constexpr int32_t kControlHide = 224;
    static constexpr int32_t kControlShow = 225;
    static constexpr int32_t kControlClose = 226;
    static constexpr int32_t kControlAttenuatorOn = 227;
    static constexpr int32_t kControlAttenuatorOff = 228;
    static constexpr int32_t kControlLogSweep = 229;
    static constexpr int32_t kControlLinearSweep = 230;
    // Further states of word 5 that the generator program reports.
    static constexpr int32_t kHandshakeState57 = 57;
    static constexpr int32_t kHandshakeState58 = 58;
};

// The generator program and its window title.
inline constexpr std::string_view kGenvoWindowTitle = "Genvo_Generator";
inline constexpr std::array<std::string_view, 1> kGenvoPrograms = {"Genvo"};

}  // namespace vaskoria
