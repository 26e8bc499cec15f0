#include "recorder/core/recorder_file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vaskoria::recorder {
namespace {

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// Writes all of `text`; false with errno set when the file takes no more.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes a finished rename last: the folder's entry is synced too.
void syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AutosaveFile::~AutosaveFile() {
    closeFile();
}

std::filesystem::path AutosaveFile::partPath() const {
    return std::filesystem::path(chosen_.string() + ".part");
}

void AutosaveFile::closeFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool AutosaveFile::create(const std::filesystem::path& chosen) {
    closeFile();
    writer_.reset();
    message_.clear();
    chosen_ = chosen;
    const std::filesystem::path part = partPath();
    // A link left at the name is removed rather than followed; O_EXCL then refuses any that
    // is planted in between.
    ::unlink(part.c_str());
    fd_ = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        message_ =
            "Cannot create the autosave file " + quoted(part) + ": " + std::strerror(errno) + ".";
        return false;
    }
    return true;
}

bool AutosaveFile::put(std::string_view text) {
    if (fd_ < 0) return false;
    if (writeAll(fd_, text)) return true;
    message_ = "Autosave stopped: the file " + quoted(partPath()) + " could not be written (" +
               std::strerror(errno) +
               "). It keeps the rows recorded until then; the recording goes on.";
    closeFile();
    return false;
}

bool AutosaveFile::begin(const RecordedSettings& settings) {
    writer_.emplace(profile_, settings);
    return put(writer_->autosaveHeader());
}

bool AutosaveFile::writeRow(int64_t row, const RowEntries& entries) {
    if (fd_ < 0 || !writer_) return false;
    row_.clear();
    writer_->appendRow(row_, row, entries);
    return put(row_);
}

bool AutosaveFile::finish(std::string_view stopStamp, const Annotation& annotation) {
    if (fd_ < 0) return false;
    if (!writer_) writer_.emplace(profile_, RecordedSettings{});
    if (!put(writer_->autosaveTrailer(stopStamp, annotation))) return false;
    const std::filesystem::path part = partPath();
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        fd_ = -1;
        message_ = "Autosave could not be completed (" + std::string(std::strerror(errno)) +
                   "): the recorded rows are kept in " + quoted(part) + ".";
        return false;
    }
    fd_ = -1;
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
    std::string temp = file.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return "Cannot write " + quoted(file) + " (" + std::strerror(errno) + ").";
    bool ok = ::fchmod(fd, newFileMode()) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    const int error = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0) {
        syncFolder(file);
        return std::nullopt;
    }
    const int reason = ok ? errno : error;
    ::unlink(temp.c_str());
    return "Cannot write " + quoted(file) + " (" + std::strerror(reason) +
           "); the file was left as it was.";
}

}  // namespace vaskoria::recorder
