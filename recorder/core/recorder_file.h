#pragma once
// The recorder data file: a tab-separated text file of a 12-line header, one row per sample
// and, after the data, the annotation block. Writers build the text of a saved file and the
// header, rows and trailer of an autosave file; the reader parses a whole first page and
// returns it or an error without touching any state; the pager reads further pages through a
// line index, so a step never rereads the file from its start. A line is read whole up to
// 1 MiB; the rest of a longer one is skipped.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "recorder/core/annotation_block.h"
#include "recorder/core/recorder_file_profile.h"

namespace vaskoria::recorder {

// The texts a recording's header is written from, taken when it started (and stopped).
struct RecordedSettings {
    std::string startStamp;  // date, tab, time
    std::string stopStamp;
    std::string timeDivText;                                 // "1s", "50ms", ...
    std::array<std::string, kMaxFileChannels> channelTexts;  // "1V", "10V ~", "30V", ...
    // The decimal separator of the time and volts columns: the user's own, so that the
    // spreadsheets the files are opened in take the numbers. The reader takes either.
    char decimalSeparator = '.';
};

// One sample of every channel as stored: the file holds 255 minus each entry.
using RowEntries = std::array<uint8_t, kMaxFileChannels>;

// Line 5's text: the samples of one division, " = ", the time/div caption.
std::string timeStepLine(std::string_view timeDivText);

// Formats header, rows and trailer for one profile and recording (CR LF line ends).
class RecorderFileWriter {
  public:
    RecorderFileWriter(const RecorderFileProfile& profile, RecordedSettings settings);

    std::string savedHeader() const;
    std::string autosaveHeader() const;
    // One autosave row: the row number and the samples (with the derived columns).
    void appendRow(std::string& out, int64_t row, const RowEntries& entries) const;
    // The autosave trailer: an empty line, "STOP:  ", the stop stamp, then the annotation.
    std::string autosaveTrailer(std::string_view stopStamp, const Annotation& annotation) const;
    // A whole "Save Data" file: a row for each recorded entry [0, sampleIndex - 1) of one page
    // and, where the profile pads the page, "0" rows for the rest. `channels` holds each channel's
    // entries; missing entries count as 255.
    std::string savedFile(std::span<const std::span<const uint8_t>> channels, int sampleIndex,
                          const Annotation& annotation) const;

  private:
    std::string headerFrom(int line) const;

    const RecorderFileProfile& profile_;
    RecordedSettings settings_;
    double timeStep_ = 0;                                // seconds per row
    std::array<double, kMaxFileChannels> rangeVolts_{};  // volts at 255
};

// What the header names: indexes into kTimeDivCaptions and the build's volts/div table.
struct RecorderFileHeader {
    int timeDiv = 0;
    std::array<int, kMaxFileChannels> range{};
    std::array<bool, kMaxFileChannels> probeX10{};
};

// One page as read: each channel's entries (255 for gaps and past the data), how many of them
// were recorded, and the pager's state after it.
struct RecorderPage {
    std::array<std::vector<uint8_t>, kMaxFileChannels> entries;
    // Entries up to the last row that holds a sample. Rows of "0" on every channel at the end
    // are what older files wrote for samples never taken (entry 255, nothing recorded).
    int recorded = 0;
    int64_t position = 0;  // the row after the page, by the profile's convention
    bool nextEnabled = false;
    bool previousEnabled = false;
};

struct RecorderFileError {
    enum class Kind { Unreadable, Rejected };
    Kind kind = Kind::Rejected;
    std::string message;  // empty for Unreadable: such a file is ignored silently
    int64_t line = 0;     // the 1-based line that was found wrong
};

class RecorderDataFile;

// A file read whole: its header, annotation (nothing when it has none), first page, and the
// opened file for the pager.
struct RecorderFileRead {
    RecorderFileHeader header;
    std::optional<AnnotationRead> annotation;
    RecorderPage page;
    std::shared_ptr<RecorderDataFile> file;
};

// The line index of one data file, and the pager over it. A page step reopens the file by
// name and indexes it again only when it changed since.
class RecorderDataFile {
  public:
    static std::variant<RecorderFileRead, RecorderFileError> read(
        const RecorderFileProfile& profile, const std::filesystem::path& path);

    // ">>" and "<<" from the pager's stored position.
    std::variant<RecorderPage, RecorderFileError> nextPage(int64_t position);
    std::variant<RecorderPage, RecorderFileError> previousPage(int64_t position);

    const std::filesystem::path& path() const { return path_; }
    int64_t lineCount() const;

    struct Index;
    RecorderDataFile(const RecorderFileProfile& profile, std::filesystem::path path);
    ~RecorderDataFile();

  private:
    enum class Step { Open, Next, Previous };
    std::variant<RecorderPage, RecorderFileError> page(int fd, Step step, int64_t skip,
                                                       int64_t position) const;
    std::optional<RecorderFileError> reindexIfChanged(int fd);
    RecorderFileError rejected(int64_t line) const;

    const RecorderFileProfile& profile_;
    std::filesystem::path path_;
    std::unique_ptr<Index> index_;
};

}  // namespace vaskoria::recorder
