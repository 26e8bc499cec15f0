/*
 * Moves library text between disk, text box and preview without leaving a half-done result.
 * Loading reads the whole file, tries it with the library reader on a scratch shape and only then
 * converts the line ends; saving turns them back into CR LF and swaps the finished file in by a
 * rename. The preview parses into a scratch shape as well and touches the shared GeneratorState
 * only once the text is accepted. Load and save failures come back as message text, not as
 * exceptions of their own.
 */
#include "generator/core/wave_editor_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "generator/core/synthesis.h"

namespace vaskoria {
namespace {

std::string quoted(const std::filesystem::path& file) {
    return "\"" + file.string() + "\"";
}

// `error` is a copy of errno taken at the call, so building the strings here cannot change the
// code that is reported.
std::string failure(std::string_view what, const std::filesystem::path& file, int error) {
    return std::string(what) + " " + quoted(file) + ": " + std::strerror(error) + ".";
}

// "\n" line ends for the text box.
std::string textBoxLines(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A CR LF pair and a lone CR both give one "\n": "a\r\nb\rc" becomes "a\nb\nc".
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

// Sole owner of a descriptor; copying is disabled because two owners would close the same number
// twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the close reports an error (a write that did not reach the disk).
    bool close() {
        const int fd = fd_;
        // Cleared before the close and even if that fails, so the destructor does not close a
        // number that may already belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

}  // namespace

std::string editorCaption(const std::filesystem::path& file) {
    std::string caption(kEditorCaption);
    if (!file.empty()) caption += " " + file.filename().string();
    return caption;
}

LibraryTextLoad readLibraryText(const std::filesystem::path& file) {
    LibraryTextLoad load;
    // The user chose this file: it is read through a link, as every file the user picks is.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        load.error = failure("Cannot open", file, errno);
        return load;
    }
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that is read below.
    // O_NONBLOCK in the open keeps a FIFO from blocking before it is turned away here.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        load.error = quoted(file) + " is not a file.";
        return load;
    }
    if (static_cast<uint64_t>(info.st_size) > kLibraryMaxBytes) {
        load.error = std::string(libraryRefusalMessage(LibraryRefusal::TooLarge));
        return load;
    }
    // One byte more than the size: a file that grew meanwhile is still found too large.
    std::string bytes(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t size = 0;
    // A read may deliver less than asked for, so the loop runs until the end of the file or a full
    // buffer.
    while (size < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            load.error = failure("Cannot read", file, errno);
            return load;
        }
        if (got == 0) break;
        size += static_cast<size_t>(got);
    }
    bytes.resize(size);

    // The whole text is checked as the reader will take it before the text box changes.
    std::vector<int16_t> scratch(kShapeEntries);
    // Only a refusal stops the load. A text with malformed numbers sets numberError, which is not
    // looked at here, and still reaches the text box where it can be corrected.
    const LibraryReading reading = readWaveLibrary(bytes, scratch, kEditorReading);
    if (reading.refusal != LibraryRefusal::None) {
        load.error = std::string(libraryRefusalMessage(reading.refusal));
        return load;
    }
    // Set on success alone; an empty file gives a present but empty text, which differs from no
    // text.
    load.text = textBoxLines(bytes);
    return load;
}

std::string libraryFileBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 4 + 2);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        bytes.append(text.substr(start, end - start));
        bytes += "\r\n";
        start = end;
        // A last line without a line end still gets CR LF, and one that has it gains no extra
        // line: "a\nb" and "a\nb\n" both give "a\r\nb\r\n". Empty text gives no bytes.
        if (start == text.size()) break;
        const bool crlf = text[start] == '\r' && start + 1 < text.size() && text[start + 1] == '\n';
        start += crlf ? 2 : 1;
    }
    return bytes;
}

std::string replaceFileContents(const std::filesystem::path& file, std::string_view bytes) {
    if (file.filename().empty()) return quoted(file) + " is no file name.";
    mode_t mode = 0644;
    struct stat old {};
    // lstat looks at the name itself, so a link is recognised instead of followed. A missing file
    // is no error: it is created with mode 0644.
    if (::lstat(file.c_str(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) return quoted(file) + " is a link and is not replaced.";
        if (!S_ISREG(old.st_mode)) return quoted(file) + " is not a file.";
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failure("Cannot save", file, errno);
    }

    // The temporary file must share the target's folder, since a rename cannot cross file systems.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkostemp writes the chosen name into `temp` in place; the rename and the unlink below rely
    // on that.
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return failure("Cannot save", file, errno);

    // Holds the first failure; later steps are skipped once it is set, except the close, which has
    // to happen anyway.
    int error = 0;
    size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            error = EIO;
        else
            done += static_cast<size_t>(n);
    }
    // mkostemp creates the file for its owner only, so the old file's permissions are put on
    // explicitly.
    if (error == 0 && ::fchmod(fd.get(), mode) != 0) error = errno;
    // The data is flushed before the rename, so that after a crash the name does not stand for
    // unwritten contents.
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (!fd.close() && error == 0) error = errno;
    // The rename replaces whatever stands at the name, a link included, and never writes
    // through it.
    if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return failure("Cannot save", file, error);
    }
    return {};
}

LibraryReading previewLibraryText(std::string_view text, GeneratorState& state) {
    std::vector<int16_t> scratch(kShapeEntries);
    const LibraryReading reading = readWaveLibrary(text, scratch, kEditorReading);
    if (reading.refusal != LibraryRefusal::None) return reading;
    auto& shape = state.buffers.GenEditorShape;
    // Entries 0..32766 are the editor's (flat, then the text's); the last one is not.
    std::copy_n(scratch.begin(), std::min(shape.size(), scratch.size() - 1), shape.begin());
    // With fewer than two positions no ramp is written: the preview shows the flat preset and the
    // flag keeps its value.
    if (reading.shapeWritten) state.GenShapeIsSine = 0;
    // Has to follow the copy, because the table is computed from GenEditorShape.
    laske_1(state);
    return reading;
}

}  // namespace vaskoria
