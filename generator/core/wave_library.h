#pragma once
// Wave library files (".lib"): one period of an arbitrary waveform as text, one entry a line.
//
// A line without a digit is a comment. A value line holds one number: integers 0..255, or, when
// any line with a digit holds "," or ".", reals -1..+1 for the whole file. "v(n)" repeats a value
// n times; a line "(n)" alone makes the next transition n intervals long; "(0)" after at least
// two values makes the shape jump to the next value instead of ramping. Every value and every
// extra interval is one position; P positions divide the period of 32000 shape entries into
// P - 1 equal intervals with the values on their boundaries.
//
// The generator panel (library waveform) and the wave editor (preview) both read through
// readWaveLibrary; nothing is written to disk on the way.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "generator/core/generator_state.h"

namespace vaskoria {

// kShapePeriod (entries of one period) and kShapeFullScale (shape values lie within ±this)
// come with the generator's state.
inline constexpr int kLibraryMaxPositions = 32001;  // one position per period entry and one more
// A text of this size holds every useful library many times over.
inline constexpr std::size_t kLibraryMaxBytes = std::size_t{4} << 20;

// Shown after reading when a number could not be read (the rest of the file is used).
inline constexpr std::string_view kLibraryNumberErrorMessage = "Error found in data file";

enum class LibraryRefusal : uint8_t {
    None,
    TooLarge,          // more than kLibraryMaxBytes of text
    TooManyPositions,  // more than kLibraryMaxPositions, found before any count was expanded
};

struct LibraryReading {
    LibraryRefusal refusal = LibraryRefusal::None;
    // Positions of the text; for a refused text, as far as they were counted.
    int positions = 0;
    // A number could not be read: its value is what was read before the offending character.
    bool numberError = false;
    // More than one position: entries 0..31999 of the shape now hold the waveform (entry 32000
    // and above are never written), and the shape is no longer the sine.
    bool shapeWritten = false;
};

struct LibraryReadOptions {
    // The wave editor previews a text that writes nothing as a flat line: entries 0..32766 take
    // this value before reading. Without it a text that writes nothing leaves the shape as it was.
    std::optional<int16_t> preset;
};

// The generator panel keeps its shape when a file gives no waveform; the editor starts flat.
inline constexpr LibraryReadOptions kPanelReading{};
inline constexpr LibraryReadOptions kEditorReading{int16_t{127}};

// Reads a library text into `shape` (at least kShapePeriod entries are expected; entries past
// the span's end are never touched). A refused text leaves the shape as it was (after the
// preset, when one is given).
LibraryReading readWaveLibrary(std::string_view text, std::span<int16_t> shape,
                               const LibraryReadOptions& options = kPanelReading);

// The message for a refused text; empty for LibraryRefusal::None.
std::string_view libraryRefusalMessage(LibraryRefusal refusal);

struct LibraryFileLoad {
    bool opened = false;  // false: the file could not be opened (or is no regular file)
    LibraryReading reading;
};

// Whose file it is: one the user chose in a dialog is read through a symbolic link; one found
// by a name from elsewhere (a sequence file, a serial peer, another process) is not.
enum class LibraryFileSource : uint8_t { UserChoice, FoundByName };

// Reads the library file `file` into `shape` as the generator panel does. A file larger than
// kLibraryMaxBytes is refused without being read.
LibraryFileLoad loadWaveLibraryFile(const std::filesystem::path& file, std::span<int16_t> shape,
                                    LibraryFileSource source = LibraryFileSource::FoundByName);

}  // namespace vaskoria
