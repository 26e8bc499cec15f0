#pragma once
// The wave sequence table: one generator step a line, fields separated by tabs:
//   function (1 sine, 2 square, 3 triangle, 4 library file, others keep the waveform),
//   frequency Hz, offset V, amplitude Vpp, time s (0 waits for the next step),
//   and, only when the function field holds a "4", the library file name.
// The same lines come from a sequence file or, one at a time, from a serial peer.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaskoria {

inline constexpr std::size_t kSequenceLineMax = 100;  // a longer line is cut
inline constexpr std::size_t kSequenceEndLine = 8;    // a line this long or shorter ends the table
inline constexpr std::size_t kSequenceFieldMax = 20;  // fields 1 to 5 are cut to this
// A step's time becomes a timer interval in ms, which must stay a valid int.
inline constexpr double kSequenceTimeMax = 2147483.647;  // s

struct SequenceStep {
    std::array<std::string, 5> texts;  // fields 1 to 5 as the read-outs show them
    double function = 0;
    double frequency = 0;     // Hz
    double offset = 0;        // V
    double amplitude = 0;     // Vpp
    double time = 0;          // s
    std::string libraryFile;  // field 6, unchecked: a plain name is required before use
};

enum class SequenceLineKind {
    Step,
    EndOfTable,        // 8 characters or fewer
    MissingSeparator,  // fewer than four tabs
    NumberError,       // a field of 1 to 5 is no number (or the time is out of range)
};

struct SequenceLine {
    SequenceLineKind kind = SequenceLineKind::EndOfTable;
    SequenceStep step;  // texts are set for Step and NumberError
};

SequenceLine parseSequenceLine(std::string_view line);

// Whether field 1 selects a library file (it holds the character "4").
bool selectsLibraryFile(std::string_view functionField);

// The nearest integer of the function field, for any finite value.
int functionCode(double function);

// A sequence file's lines as the table holds them, without line ends (CR LF, LF or CR); nothing
// for a text above kSequenceFileMaxBytes, which no table of steps comes near.
inline constexpr std::size_t kSequenceFileMaxBytes = std::size_t{1} << 20;
std::optional<std::vector<std::string>> sequenceTableFromText(std::string_view text);

// Messages of a step (warnings), with the 1-based line number.
std::string missingSeparatorMessage(std::size_t line);
std::string lineErrorMessage(std::size_t line);

}  // namespace vaskoria
