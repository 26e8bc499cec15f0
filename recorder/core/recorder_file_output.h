#pragma once
// Writing recorder data files so that a crash or a full disk never costs what was recorded.
// An autosave goes row by row into "<name>.part"; its stop writes the trailer, syncs the
// file and renames it over the chosen name. A "<name>.part" that holds rows is an unfinished
// recording (its program ended before the stop): it is never replaced; the next recording
// under that name writes to "<name>.2.part" (or the next free number) instead. "Save Data"
// writes a temporary file beside the chosen one and renames it over it the same way.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/core/recorder_file.h"

namespace vaskoria::recorder {

class AutosaveFile {
  public:
    explicit AutosaveFile(const RecorderFileProfile& profile) : profile_(profile) {}
    // An unfinished file is closed and keeps its rows under its ".part" name; one that never
    // got a header (nothing was recorded) is removed.
    ~AutosaveFile();
    AutosaveFile(const AutosaveFile&) = delete;
    AutosaveFile& operator=(const AutosaveFile&) = delete;

    // "AutoSave Data...": creates the ".part" file for the next recording. An empty
    // "<chosen>.part" or a symbolic link there is replaced (never followed); an unfinished
    // recording is kept and listed in unfinished().
    bool create(const std::filesystem::path& chosen);
    // The unfinished recordings found under the chosen name by the last create().
    const std::vector<std::filesystem::path>& unfinished() const { return unfinished_; }
    // The recording's start: the header.
    bool begin(const RecordedSettings& settings);
    // One row per sample, written through at once.
    bool writeRow(int64_t row, const RowEntries& entries);
    // Makes the rows written so far last through a power loss (called about once a second).
    // A failure ends the autosave as a failed write does.
    bool sync();
    // The recording's stop: trailer and annotation, sync, rename over the chosen name.
    bool finish(std::string_view stopStamp, const Annotation& annotation);

    // A file is open and takes rows. A failed write ends this: message() then says so.
    bool active() const { return fd_ >= 0; }
    const std::string& message() const { return message_; }
    const std::filesystem::path& chosenPath() const { return chosen_; }
    // Where the rows go until the stop.
    const std::filesystem::path& partPath() const { return part_; }

  private:
    bool put(std::string_view text);
    void closeFile();

    const RecorderFileProfile& profile_;
    std::filesystem::path chosen_;
    std::filesystem::path part_;
    std::vector<std::filesystem::path> unfinished_;
    bool begun_ = false;
    std::optional<RecorderFileWriter> writer_;
    std::string row_;
    std::string message_;
    int fd_ = -1;
};

// Writes a whole file under a temporary name beside `file`, syncs it and renames it over
// `file`. Nothing when it was written, else a message; the chosen file is then untouched.
std::optional<std::string> saveRecorderFile(const std::filesystem::path& file,
                                            std::string_view contents);

}  // namespace vaskoria::recorder
