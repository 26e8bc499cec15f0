/*
 * Writes recorder data as CR LF text and reads it back page by page, both steered by a
 * RecorderFileProfile. The writer produces a header, tab-separated rows and an optional annotation
 * block. Reading begins with read(), which indexes the lines, takes the annotation, recognises the
 * header and loads the first page; nextPage() and previousPage() then open the path afresh and
 * rebuild the index when the file has changed. Memory holds 255 minus the number in the file, so
 * both directions must keep that inversion.
 */
#include "recorder/core/recorder_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/core/numeric.h"

namespace vaskoria::recorder {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Also the zero-based number of the first data line, which read() passes to page() as the lines to
// skip.
constexpr int kHeaderLines = 12;
// Row numbers beyond this are not taken from a file (a day at 100 samples/s is 8.64 million).
constexpr int64_t kMaxRowNumber = 1'000'000'000'000;

// Keeps blank lines, captions and numbers with a sign or a leading 0 from being taken as a
// following row.
bool startsWithDigit1to9(std::string_view line) {
    return !line.empty() && line.front() >= '1' && line.front() <= '9';
}

// The value of a caption such as "0.5s", "50ms", "30V" or "50mV", in seconds or volts.
double captionValue(std::string_view caption) {
    // "50mV" splits into 50 and "mV" and gives 0.05; "0.5s" gives 0.5. A caption without a number
    // gives 0.
    size_t digits = 0;
    while (digits < caption.size() &&
           ((caption[digits] >= '0' && caption[digits] <= '9') || caption[digits] == '.'))
        ++digits;
    const double value = parseNumber(caption.substr(0, digits)).value_or(0.0);
    return caption.substr(digits).starts_with("m") ? value / 1000.0 : value;
}

// A number with its decimals, the separator given.
void appendFixed(std::string& out, double value, int decimals, char separator) {
    // The separator is changed from here on only, so dots already in the text stay.
    const size_t from = out.size();
    out += formatFixed(value, decimals);
    if (separator != '.')
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '.', separator);
}

void appendInteger(std::string& out, int64_t value) {
    // An int64_t needs at most 20 characters with its sign, so to_chars cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string timeStepLine(std::string_view timeDivText) {
    // The caption must match exactly: "50ms" gives "5 = 50ms", while a caption not listed here,
    // such as "1s", gives "100 = 1s".
    constexpr std::pair<std::string_view, std::string_view> kSteps[] = {{"0.5s", "50 = "},
                                                                        {"0.2s", "20 = "},
                                                                        {"0.1s", "10 = "},
                                                                        {"50ms", "5 = "},
                                                                        {"20ms", "2 = "}};
    for (const auto& [caption, prefix] : kSteps)
        if (timeDivText == caption) return std::string(prefix) + std::string(timeDivText);
    return "100 = " + std::string(timeDivText);
}

// ---------------------------------------------------------------------------------------
// Writing

RecorderFileWriter::RecorderFileWriter(const RecorderFileProfile& profile,
                                       RecordedSettings settings)
    : profile_(profile), settings_(std::move(settings)) {
    // A row lasts a hundredth of the caption's time: "0.5s" gives 0.005 s. The captions are parsed
    // once here, so appendRow() only has to multiply.
    timeStep_ = captionValue(settings_.timeDivText) / 100.0;
    for (int c = 0; c < kMaxFileChannels; ++c)
        rangeVolts_[c] = captionValue(settings_.channelTexts[c]);
}

std::string RecorderFileWriter::headerFrom(int line) const {
    std::string out;
    auto add = [&](std::string_view text) {
        out.append(text);
        out.append(kLineEnd);
    };
    for (int n = line; n <= kHeaderLines; ++n) {
        switch (n) {
            case 3:
            case 6:
            case 10:
            case 12:
                add("");
                break;
            case 4:
                add("TIME STEP:");
                break;
            case 5:
                add(timeStepLine(settings_.timeDivText));
                break;
            case 7:
                add(profile_.voltageTitle);
                break;
            case 8:
            case 9: {
                std::string text;
                // A channel goes on the line its header names, and channels that share a line are
                // parted by a tab. A line that no channel names is written empty.
                for (size_t c = 0; c < profile_.channelHeaders.size(); ++c) {
                    const ChannelHeader& header = profile_.channelHeaders[c];
                    if (header.line != n) continue;
                    if (!text.empty()) text += '\t';
                    text.append(header.prefix);
                    text.append(settings_.channelTexts[c]);
                }
                add(text);
                break;
            }
            case 11:
                add(profile_.columnLine);
                break;
        }
    }
    return out;
}

std::string RecorderFileWriter::savedHeader() const {
    return "START: \t" + settings_.startStamp + std::string(kLineEnd) + "STOP : \t" +
           settings_.stopStamp + std::string(kLineEnd) + headerFrom(3);
}

// The blank first line stands in for the second stamp line, so the lines from 3 on keep the
// numbers they have in a saved file. The stop time follows in autosaveTrailer().
std::string RecorderFileWriter::autosaveHeader() const {
    return std::string(kLineEnd) + "START: \t" + settings_.startStamp + std::string(kLineEnd) +
           headerFrom(3);
}

void RecorderFileWriter::appendRow(std::string& out, int64_t row, const RowEntries& entries) const {
    appendInteger(out, row);
    for (int c = 0; c < profile_.channels; ++c) {
        out += '\t';
        // An entry of 255 is written as 0 and an entry of 0 as 255; page() reverses this.
        appendInteger(out, 255 - entries[c]);
    }
    if (profile_.derivedColumns) {
        out += '\t';
        const char separator = settings_.decimalSeparator;
        // The time comes from the row number itself: row 150 at 0.005 s per row gives 0.75.
        appendFixed(out, static_cast<double>(row) * timeStep_, 2, separator);
        for (int c = 0; c < profile_.channels; ++c) {
            out += '\t';
            // Entry 155 is written as 100 above; with a 30 V range this column shows 100 * 30 /
            // 255 = 11.765.
            appendFixed(out, (255 - entries[c]) * rangeVolts_[c] / 255.0, 3, separator);
        }
    }
    out.append(kLineEnd);
}

std::string RecorderFileWriter::autosaveTrailer(std::string_view stopStamp,
                                                const Annotation& annotation) const {
    // Rows end with their own line end, so this one makes an empty line between the data and STOP.
    std::string out(kLineEnd);
    out += "STOP:  \t" + std::string(stopStamp) + std::string(kLineEnd);
    for (const std::string& line : annotationBlockLines(annotation)) {
        out += line;
        out.append(kLineEnd);
    }
    return out;
}

std::string RecorderFileWriter::savedFile(std::span<const std::span<const uint8_t>> channels,
                                          int sampleIndex, const Annotation& annotation) const {
    std::string out = savedHeader();
    // 80 bytes a row is an estimate that saves reallocations; longer rows still fit, as the string
    // grows.
    out.reserve(out.size() + static_cast<size_t>(profile_.pageRows) * 80);
    // Only what was recorded: a row for a sample never taken would read as a sample.
    for (int i = 0; i < std::min(profile_.pageRows, sampleIndex - 1); ++i) {
        RowEntries entries;
        // 255 is written as 0, so a channel that is absent or shorter than the page shows 0 in its
        // column.
        entries.fill(255);
        for (size_t c = 0; c < channels.size() && c < entries.size(); ++c)
            if (static_cast<size_t>(i) < channels[c].size()) entries[c] = channels[c][i];
        appendRow(out, i + profile_.savedRowBase, entries);
    }
    if (profile_.zeroRowsToPageEnd) {
        // Goes on where the rows above stopped: with pageRows 500 and sampleIndex 101, rows 0 to
        // 99 hold samples and 100 to 499 zeros. These rows carry no derived columns. The max()
        // covers a sampleIndex of 0.
        for (int i = std::max(0, sampleIndex - 1); i < profile_.pageRows; ++i) {
            appendInteger(out, i + profile_.savedRowBase);
            for (int c = 0; c < profile_.channels; ++c) out += "\t0";
            out.append(kLineEnd);
        }
    }
    for (const std::string& line : annotationBlockLines(annotation)) {
        out += line;
        out.append(kLineEnd);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Reading

namespace {

// Lines of an open file from a byte offset on, read in blocks of at most `capacity` bytes. A
// line's CR LF (or LF) is not part of it; `complete` tells whether it had one.
class LineCursor {
  public:
    // The buffer is as large as the rest of the file, within 1 byte and kMaxBlock: offset 99000 in
    // a file of 100000 bytes gives 1000. The inner min() keeps the unsigned subtraction from
    // wrapping when the offset lies past the end.
    LineCursor(int fd, uint64_t offset, uint64_t fileSize)
        : fd_(fd),
          offset_(offset),
          capacity_(static_cast<size_t>(
              std::clamp<uint64_t>(fileSize - std::min(offset, fileSize), 1, kMaxBlock))),
          buffer_(new char[capacity_]) {}

    // Joins the pieces of a line that spans several blocks. Returns false when nothing is left;
    // text without a line end is still returned, with `complete` false. A read error looks like
    // the end of the file here.
    bool next(std::string& line, bool& complete) {
        line.clear();
        for (;;) {
            if (pos_ == size_ && !fill()) {
                if (line.empty()) return false;
                complete = false;
                return true;
            }
            const char* begin = buffer_.get() + pos_;
            const size_t left = size_ - pos_;
            const auto* end = static_cast<const char*>(std::memchr(begin, '\n', left));
            const size_t length = end ? static_cast<size_t>(end - begin) : left;
            // line.size() cannot exceed kMaxLineLength, so the difference does not wrap. Once the
            // limit is reached nothing more is added, but the search for the line end goes on.
            line.append(begin, std::min(length, kMaxLineLength - line.size()));
            if (end == nullptr) {
                pos_ = size_;
                continue;
            }
            pos_ += length + 1;
            // Done after the pieces are joined, so a CR at the end of one block and its LF at the
            // start of the next still work.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            complete = true;
            return true;
        }
    }

    // Skips `count` lines; false at the end of the file.
    bool skip(int64_t count) {
        // Looks for line ends without copying any text. A last line without a line end does not
        // count as skipped, so asking for it gives false.
        while (count > 0) {
            if (pos_ == size_ && !fill()) return false;
            const char* begin = buffer_.get() + pos_;
            const auto* end = static_cast<const char*>(std::memchr(begin, '\n', size_ - pos_));
            if (end == nullptr) {
                pos_ = size_;
                continue;
            }
            pos_ += static_cast<size_t>(end - begin) + 1;
            --count;
        }
        return true;
    }

  private:
    // Overwrites the buffer, so it may be called only when all of it has been used. pread() leaves
    // the descriptor's own position alone, which lets several cursors share one descriptor.
    bool fill() {
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer_.get(), capacity_, static_cast<off_t>(offset_));
            // A signal before any byte was read is no error; the read is tried again.
            if (n < 0 && errno == EINTR) continue;
            size_ = n > 0 ? static_cast<size_t>(n) : 0;
            offset_ += size_;
            pos_ = 0;
            return n > 0;
        }
    }

    static constexpr uint64_t kMaxBlock = 64 * 1024;
    // What is kept of a line; the rest of a longer one is skipped.
    static constexpr size_t kMaxLineLength = 1 << 20;
    int fd_;
    uint64_t offset_;
    // Must stay declared ahead of buffer_, whose initialiser uses it.
    size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    size_t size_ = 0;
    size_t pos_ = 0;
};

// Owns a descriptor for the length of one call. Copying is deleted because two owners would close
// it twice; fd() is negative when opening failed.
class FileHandle {
  public:
    // With O_NONBLOCK, opening a FIFO for reading does not wait for a writer; Index::build() then
    // turns it away as not a regular file.
    explicit FileHandle(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// A caption may stand anywhere in the line. The last match in table order wins, so the order of
// kTimeDivCaptions matters when one caption is part of another.
std::optional<int> recogniseTimeDiv(std::string_view line) {
    std::optional<int> found;
    for (size_t i = 0; i < kTimeDivCaptions.size(); ++i)
        if (line.find(kTimeDivCaptions[i]) != std::string_view::npos) found = static_cast<int>(i);
    return found;
}

// A range of -1 means that no pattern matched, which read() turns into a rejection.
struct VoltsFound {
    int range = -1;
    bool x10 = false;
};

// Later patterns override the range of earlier ones, but x10 stays set once a matching pattern has
// it. With `prefixed` the header's prefix must stand right before the pattern, which tells apart
// channels that share a line.
VoltsFound recogniseVolts(const ChannelHeader& header, std::string_view line) {
    VoltsFound found;
    std::string pattern;
    for (const VoltsDivPattern& candidate : header.patterns) {
        pattern.assign(header.prefixed ? header.prefix : std::string_view());
        pattern.append(candidate.text);
        if (line.find(pattern) == std::string_view::npos) continue;
        found.range = candidate.range;
        found.x10 = found.x10 || candidate.x10;
    }
    return found;
}

// The number before the first tab of the line after a page, when it names a following row.
std::optional<int64_t> followingRow(std::string_view line) {
    const size_t tab = line.find('\t');
    // The tab alone is not enough: a "STOP:" line of an autosaved file has one too, but does not
    // begin with a digit.
    if (tab == std::string_view::npos || !startsWithDigit1to9(line)) return std::nullopt;
    const auto value = parseInteger(line.substr(0, tab));
    if (!value || *value > kMaxRowNumber) return std::nullopt;
    return value;
}

}  // namespace

// The start of every kStride-th line, the line count and where "COMMENT" stands, with what
// identifies the file's version they were taken from.
struct RecorderDataFile::Index {
    static constexpr int64_t kStride = 64;
    std::vector<uint64_t> starts;
    // Includes a last line without a line end.
    int64_t lines = 0;
    // Zero-based, and the first such line when there are several.
    std::optional<int64_t> commentLine;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // An append shows in the size and an edit in place in the modification time, so offsets from
    // the older content are not used on the new one.
    bool sameFile(const struct stat& st) const {
        return st.st_dev == device && st.st_ino == inode && st.st_size == size &&
               st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec;
    }

    static std::optional<Index> build(int fd);
};

// Scans the whole file once in blocks. The line state outlives a block, because a line and its
// "COMMENT" text may be split anywhere. A read error gives no index at all rather than a partial
// one.
std::optional<RecorderDataFile::Index> RecorderDataFile::Index::build(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Index index;
    index.device = st.st_dev;
    index.inode = st.st_ino;
    index.size = st.st_size;
    index.modified = st.st_mtim;
    // Assumes about 12 bytes a line; with shorter lines the vector grows.
    index.starts.reserve(static_cast<size_t>(st.st_size / (kStride * 12) + 2));

    constexpr std::string_view kComment = "COMMENT";
    // Two characters more than the word: one for a CR, and one that shows a longer line, so
    // "COMMENT\rX" does not match.
    constexpr size_t kHeadLength = kComment.size() + 2;
    const size_t blockSize = static_cast<size_t>(std::clamp<off_t>(st.st_size, 1, 1 << 20));
    const std::unique_ptr<char[]> block(new char[blockSize]);
    uint64_t offset = 0;
    bool atLineStart = true;
    // The head of a line that starts with "C", kept across blocks to compare with "COMMENT".
    std::string head;
    bool collecting = false;
    int64_t line = 0;
    // Must run before the line number is raised, since it records the number of the line just
    // finished.
    auto checkComment = [&] {
        if (collecting && !index.commentLine && (head == kComment || head == "COMMENT\r"))
            index.commentLine = line;
    };
    for (;;) {
        const ssize_t n = ::pread(fd, block.get(), blockSize, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        const char* data = block.get();
        const size_t count = static_cast<size_t>(n);
        size_t pos = 0;
        while (pos < count) {
            if (atLineStart) {
                // offset is where this block begins in the file, so the sum is the line's absolute
                // byte offset.
                if (line % kStride == 0) index.starts.push_back(offset + pos);
                atLineStart = false;
                collecting = data[pos] == 'C';
                head.clear();
            }
            const auto* end = static_cast<const char*>(std::memchr(data + pos, '\n', count - pos));
            const size_t stop = end ? static_cast<size_t>(end - data) : count;
            if (collecting && head.size() < kHeadLength)
                head.append(data + pos, std::min(stop - pos, kHeadLength - head.size()));
            // The line goes on in the next block; atLineStart stays false, so its head is kept and
            // its start is not entered twice.
            if (!end) break;
            checkComment();
            ++line;
            atLineStart = true;
            pos = stop + 1;
        }
        // Advances by what was really read, so a short read loses nothing.
        offset += count;
    }
    if (!atLineStart) {  // an unfinished last line
        checkComment();
        ++line;
    }
    // An empty file gives 0 lines and no starts, which is why page() compares with the line count
    // before it uses starts.
    index.lines = line;
    return index;
}

RecorderDataFile::RecorderDataFile(const RecorderFileProfile& profile, std::filesystem::path path)
    : profile_(profile), path_(std::move(path)) {}
// Defined here because the index pointer needs the complete Index type to delete it.
RecorderDataFile::~RecorderDataFile() = default;

int64_t RecorderDataFile::lineCount() const {
    return index_ ? index_->lines : 0;
}

// `line` counts from 1, as a text editor shows it.
RecorderFileError RecorderDataFile::rejected(int64_t line) const {
    return {RecorderFileError::Kind::Rejected,
            path_.filename().string() + std::string(profile_.rejection), line};
}

std::variant<RecorderFileRead, RecorderFileError> RecorderDataFile::read(
    const RecorderFileProfile& profile, const std::filesystem::path& path) {
    const RecorderFileError unreadable{RecorderFileError::Kind::Unreadable, {}, 0};
    FileHandle file(path);
    if (file.fd() < 0) return unreadable;
    // The object keeps the path and not the descriptor; later page calls open the file again.
    auto opened = std::make_shared<RecorderDataFile>(profile, path);
    auto index = Index::build(file.fd());
    if (!index) return unreadable;
    opened->index_ = std::make_unique<Index>(std::move(*index));
    RecorderFileRead result;

    // The annotation after the data.
    const auto comment = opened->index_->commentLine;
    // A "COMMENT" on the very last line has no block behind it and is passed over.
    if (comment && *comment + 1 < opened->index_->lines) {
        const int64_t at = *comment + 1;
        LineCursor from(file.fd(), opened->index_->starts[static_cast<size_t>(at / Index::kStride)],
                        static_cast<uint64_t>(opened->index_->size));
        from.skip(at % Index::kStride);
        result.annotation = readAnnotationBlock([&]() -> std::optional<std::string> {
            std::string line;
            bool complete = false;
            // `complete` is not looked at: a last text line without a line end still belongs to
            // the annotation, unlike a data row in page().
            if (!from.next(line, complete)) return std::nullopt;
            return line;
        });
    }

    // The header: time/div on line 5, the volts/div lines after it.
    std::array<std::string, kHeaderLines + 1> header;
    {
        // header[n] holds line n, with element 0 unused. Lines the file does not have stay empty
        // and then match no caption.
        LineCursor cursor(file.fd(), 0, static_cast<uint64_t>(opened->index_->size));
        bool complete = false;
        for (int n = 1; n <= kHeaderLines && cursor.next(header[n], complete); ++n) {
        }
    }
    const auto timeDiv = recogniseTimeDiv(header[5]);
    if (!timeDiv) return opened->rejected(5);
    result.header.timeDiv = *timeDiv;
    for (size_t c = 0; c < profile.channelHeaders.size(); ++c) {
        const ChannelHeader& channel = profile.channelHeaders[c];
        const VoltsFound volts = recogniseVolts(channel, header[channel.line]);
        // One unrecognised channel rejects the whole file and names the line where its setting was
        // looked for.
        if (volts.range < 0) return opened->rejected(channel.line);
        result.header.range[c] = volts.range;
        // An x10 match counts only for a profile with probes.
        result.header.probeX10[c] = profile.hasProbe && volts.x10;
    }

    // A bad row on the first page fails the whole read, so a file object is handed out only with a
    // valid first page.
    auto page = opened->page(file.fd(), Step::Open, kHeaderLines, profile.startPosition);
    if (auto* error = std::get_if<RecorderFileError>(&page)) return std::move(*error);
    result.page = std::move(std::get<RecorderPage>(page));
    result.file = std::move(opened);
    return result;
}

// The new index takes the old one's place only after a complete build, so a failure leaves the old
// one standing. It must run before page(), which relies on offsets that fit the open file.
std::optional<RecorderFileError> RecorderDataFile::reindexIfChanged(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return RecorderFileError{RecorderFileError::Kind::Unreadable, {}, 0};
    if (index_ && index_->sameFile(st)) return std::nullopt;
    auto index = Index::build(fd);
    if (!index) return RecorderFileError{RecorderFileError::Kind::Unreadable, {}, 0};
    index_ = std::make_unique<Index>(std::move(*index));
    return std::nullopt;
}

std::variant<RecorderPage, RecorderFileError> RecorderDataFile::nextPage(int64_t position) {
    FileHandle file(path_);
    if (file.fd() < 0) return RecorderFileError{RecorderFileError::Kind::Unreadable, {}, 0};
    if (auto error = reindexIfChanged(file.fd())) return *error;
    // The clamp keeps the additions from overflowing whatever position is passed in; a negative
    // result starts at the top of the file.
    const int64_t skip =
        std::clamp<int64_t>(position, -kMaxRowNumber, kMaxRowNumber) + profile_.nextSkip;
    return page(file.fd(), Step::Next, std::max<int64_t>(skip, 0), position);
}

std::variant<RecorderPage, RecorderFileError> RecorderDataFile::previousPage(int64_t position) {
    FileHandle file(path_);
    if (file.fd() < 0) return RecorderFileError{RecorderFileError::Kind::Unreadable, {}, 0};
    if (auto error = reindexIfChanged(file.fd())) return *error;
    // Goes back two pages from the position: with pageRows 500, previousSkip 12 and position 1500,
    // 512 lines are skipped. The product is formed in 64 bits.
    const int64_t skip = std::clamp<int64_t>(position, -kMaxRowNumber, kMaxRowNumber) +
                         profile_.previousSkip - 2 * int64_t{profile_.pageRows};
    return page(file.fd(), Step::Previous, std::max<int64_t>(skip, 0), position);
}

// Reads up to rule.rows lines behind the first `skip` lines, then looks at the line after them to
// learn whether and where the data goes on. `position` is the caller's present position, used when
// that line names no row.
std::variant<RecorderPage, RecorderFileError> RecorderDataFile::page(int fd, Step step,
                                                                     int64_t skip,
                                                                     int64_t position) const {
    const PageRule& rule = step == Step::Open   ? profile_.open
                           : step == Step::Next ? profile_.next
                                                : profile_.previous;
    RecorderPage page;
    // Rows that are not filled later, because of a gap or the end of the data, keep 255, the value
    // of a written 0.
    for (int c = 0; c < profile_.channels; ++c)
        page.entries[c].assign(static_cast<size_t>(rule.rows), 255);

    const int64_t lines = index_->lines;
    // A skip past the end leaves the cursor empty, so the page comes back with no recorded rows
    // rather than an error.
    const int64_t first = std::min(skip, lines);
    std::optional<LineCursor> cursor;
    if (first < lines) {
        cursor.emplace(fd, index_->starts[static_cast<size_t>(first / Index::kStride)],
                       static_cast<uint64_t>(index_->size));
        cursor->skip(first % Index::kStride);
    }
    std::string line;
    bool complete = false;
    auto nextLine = [&] { return cursor && cursor->next(line, complete); };

    bool ended = false;
    std::array<std::string_view, kMaxFileChannels + 1> fields;
    for (int i = 0; i < rule.rows && !ended; ++i) {
        // The end of the file, or a last line cut short, ends the data.
        if (!nextLine() || !complete) {
            ended = true;
            break;
        }
        if (!rule.lines.endLine.empty() && line == rule.lines.endLine) {
            ended = true;
            break;
        }
        // A line is a gap when it is too short, holds one of the marks, or lacks a required tab.
        bool gap = static_cast<int>(line.size()) < rule.lines.minLength;
        for (std::string_view mark : rule.lines.marks)
            gap = gap || (!mark.empty() && line.find(mark) != std::string::npos);
        const bool hasTab = line.find('\t') != std::string::npos;
        gap = gap || (rule.lines.tabRequired && !hasTab);
        if (gap) {
            // A gap still uses up its row, so later samples keep their place on the page.
            // Depending on the rule it also ends the data.
            ended = rule.lines.gapEndsData;
            continue;
        }
        // N, then one field per channel; what follows (the derived columns) is not read.
        std::string_view rest = line;
        // For two channels "7\t100\t0\t0.04" gives the fields "7", "100" and "0"; "7\t100" gives
        // two and is rejected. The fields are views into `line` and hold until the next line is
        // read.
        size_t taken = 0;
        while (taken <= static_cast<size_t>(profile_.channels)) {
            const size_t tab = rest.find('\t');
            fields[taken++] = rest.substr(0, tab);
            if (tab == std::string_view::npos) break;
            rest.remove_prefix(tab + 1);
        }
        if (taken <= static_cast<size_t>(profile_.channels)) return rejected(skip + i + 1);
        bool sample = false;
        for (int c = 0; c < profile_.channels; ++c) {
            const auto value = parseInteger(fields[c + 1]);
            // The check comes before the cast to a byte, which would wrap a value such as 300.
            if (!value || *value < 0 || *value > 255) return rejected(skip + i + 1);
            page.entries[c][i] = static_cast<uint8_t>(255 - *value);
            // A row counts as recorded when at least one channel is not 0.
            sample = sample || *value != 0;
        }
        // Ends up one past the last row with a sample: zeros between samples count, zeros filled
        // in up to the page end do not.
        if (sample) page.recorded = i + 1;
    }

    std::optional<int64_t> following;
    // When the data ended early, the cursor already stands past the line that ended it, so another
    // line is tried only if the rule asks for it.
    if ((!ended || rule.nextLineWhenEnded) && nextLine() && complete)
        following = followingRow(line);

    if (following) {
        // The number in the file is taken over the caller's count, so the position follows the row
        // numbers as written.
        page.position = *following - rule.rowAdjust;
        page.nextEnabled = true;
    } else if (step == Step::Next) {
        // Without a following row the position moves on by one page; the other steps keep the one
        // passed in.
        page.position = position + profile_.pageRows;
    } else {
        page.position = position;
    }
    // After Open it is false, after Next it is true. After Previous it needs both a following row
    // and a position above the profile's bound.
    page.previousEnabled = step == Step::Next || (step == Step::Previous && following &&
                                                  page.position > profile_.previousEnabledAbove);
    return page;
}

}  // namespace vaskoria::recorder
