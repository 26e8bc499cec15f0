/*
 * Streams a running recording into a part file that takes the chosen name only at the end, and
 * hands whole files to replaceFile(). The calls run create(), begin(), writeRow() with sync() in
 * between, then finish(). They share fd_: while it is -1, put(), writeRow(), sync() and finish()
 * return false. A failed write, sync or rename leaves its reason in message_, and begun_ tells
 * whether the part file may be deleted.
 */
#include "recorder/core/recorder_file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/file_replace.h"

namespace vaskoria::recorder {
namespace {

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// Writes all of `text`; false with errno set when the file takes no more.
bool writeAll(int fd, std::string_view text) {
    // write() may take only part of the text: if 4 of 10 bytes go out, the next pass offers the
    // other 6.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the caller's strerror() text.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes a finished rename last: the folder's entry is synced too.
void syncFolder(const std::filesystem::path& file) {
    // A bare file name has an empty parent path, so the current folder is opened instead.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AutosaveFile::~AutosaveFile() {
    if (fd_ >= 0 && !begun_) ::unlink(part_.c_str());  // made by create(), holds nothing
    closeFile();
}

void AutosaveFile::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool AutosaveFile::create(const std::filesystem::path& chosen) {
    // Must run while part_ and begun_ still describe the previous file; a part file that already
    // got its header stays.
    if (fd_ >= 0 && !begun_) ::unlink(part_.c_str());
    closeFile();
    writer_.reset();
    message_.clear();
    unfinished_.clear();
    begun_ = false;
    chosen_ = chosen;
    constexpr int kMaxParts = 100;
    int error = EEXIST;
    // With "run.txt.part" and "run.txt.2.part" both holding rows, both are listed in unfinished_
    // and "run.txt.3.part" is opened.
    for (int n = 1; n <= kMaxParts; ++n) {
        part_ = std::filesystem::path(chosen_.string() +
                                      (n == 1 ? std::string() : "." + std::to_string(n)) + ".part");
        struct stat st {};
        if (::lstat(part_.c_str(), &st) == 0) {
            // A link is removed rather than followed, and an empty file holds nothing; O_EXCL
            // then refuses anything planted in between.
            if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size == 0)) {
                ::unlink(part_.c_str());
            } else {
                unfinished_.push_back(part_);
                continue;
            }
        }
        fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) return true;
        error = errno;
        // EEXIST means the name was taken after the check, so the next number is tried; another
        // error would only repeat.
        if (error != EEXIST) break;
    }
    message_ =
        "Cannot create the autosave file " + quoted(part_) + ": " + std::strerror(error) + ".";
    return false;
}

bool AutosaveFile::put(std::string_view text) {
    if (fd_ < 0) return false;
    if (writeAll(fd_, text)) return true;
    message_ = "Autosave stopped: the file " + quoted(partPath()) + " could not be written (" +
               std::strerror(errno) +
               "). It keeps the rows recorded until then; the recording goes on.";
    // Closed only after the message is built, since close() may overwrite errno. Later calls then
    // fail at their fd_ test and keep this message.
    closeFile();
    return false;
}

bool AutosaveFile::begin(const RecordedSettings& settings) {
    writer_.emplace(profile_, settings);
    begun_ = true;
    return put(writer_->autosaveHeader());
}

bool AutosaveFile::writeRow(int64_t row, const RowEntries& entries) {
    if (fd_ < 0 || !writer_) return false;
    row_.clear();
    writer_->appendRow(row_, row, entries);
    return put(row_);
}

bool AutosaveFile::sync() {
    if (fd_ < 0) return false;
    // fdatasync() skips metadata such as the modification time, which keeps the repeated call
    // cheaper than the fsync() in finish().
    if (::fdatasync(fd_) == 0) return true;
    message_ = "Autosave stopped: the file " + quoted(partPath()) + " could not be written (" +
               std::strerror(errno) +
               "). It keeps the rows recorded until then; the recording goes on.";
    closeFile();
    return false;
}

bool AutosaveFile::finish(std::string_view stopStamp, const Annotation& annotation) {
    if (fd_ < 0) return false;
    // Without a begin() there is no writer yet, and the trailer still needs one.
    if (!writer_) writer_.emplace(profile_, RecordedSettings{});
    if (!put(writer_->autosaveTrailer(stopStamp, annotation))) return false;
    const std::filesystem::path& part = part_;
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        fd_ = -1;
        message_ = "Autosave could not be completed (" + std::string(std::strerror(errno)) +
                   "): the recorded rows are kept in " + quoted(part) + ".";
        return false;
    }
    fd_ = -1;
    // Comes after the sync, so the chosen name never refers to rows that are not yet on disk.
    if (::rename(part.c_str(), chosen_.c_str()) != 0) {
        message_ = "Autosave could not be renamed to " + quoted(chosen_) + " (" +
                   std::strerror(errno) + "): the recorded rows are kept in " + quoted(part) + ".";
        return false;
    }
    syncFolder(chosen_);
    return true;
}

std::optional<std::string> saveRecorderFile(const std::filesystem::path& file,
                                            std::string_view contents) {
    if (replaceFile(file, contents, 0666)) return std::nullopt;
    return "Cannot write " + quoted(file) + " (" + std::strerror(errno) +
           "); the file was left as it was.";
}

}  // namespace vaskoria::recorder
