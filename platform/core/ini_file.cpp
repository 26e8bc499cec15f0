/*
 * Reads and changes a settings file as a list of lines, so that whatever is not written to stays
 * as it was. Contents loads the lines, puts writes into them and stores them through one file
 * replacement. Outside a pass each read or write loads the file afresh; in a pass, PassState holds
 * one reading, an index over it and the writes collected so far, which reads consult first. The
 * reads go through find and the writes through write, and endPass applies and stores what was
 * collected.
 */
#include "platform/core/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "[Name]" -> Name; nothing when the line is no section header.
std::optional<std::string_view> sectionName(std::string_view line) {
    // Text after the closing bracket is ignored, so "[Scope] old" names Scope.
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

bool isComment(std::string_view line) {
    line = trim(line);
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The key of a "key=value" line; nothing for other lines.
std::optional<std::string_view> keyName(std::string_view line) {
    if (isComment(line)) return std::nullopt;
    // The first '=' divides the line: "a=b=c" has the key a and the value b=c.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

std::string_view valueOf(std::string_view line) {
    // The line must hold an '='. Spaces are trimmed before the quotes are looked at and one
    // matching pair is taken off, so spaces inside quotes survive.
    auto value = trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::string keyLine(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

// A value written must stay on its own line.
std::string oneLine(std::string_view value) {
    std::string text(value);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

// Lower-case "section\0key", the index of a key.
std::string indexName(std::string_view section, std::string_view key) {
    std::string name;
    name.reserve(section.size() + key.size() + 1);
    // Only A to Z are folded, whatever the locale; other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (char c : trim(section)) name += lower(c);
    // The zero byte keeps the two names apart: "ab" with "c" and "a" with "bc" get different
    // indexes.
    name += '\0';
    for (char c : trim(key)) name += lower(c);
    return name;
}

std::string lowerName(std::string_view section) {
    std::string name = indexName(section, "");
    // The empty key leaves the separator as the last character, and it is removed here. Going
    // through indexName keeps the trimming and case folding the same for both kinds of name; find
    // uses this for keys too.
    name.pop_back();
    return name;
}

// The permission bits (r = 4, w = 2) that apply to this process as the file's owner, a member
// of its group or another user. Read from the bits themselves, so that a file its owner made
// read-only or unreadable is respected also by a process whose rights would override them.
unsigned permitted(const struct stat& st) {
    const uid_t uid = ::geteuid();
    // The first class that fits decides alone, even when a later one grants more: with mode 0466
    // the owner gets 4, read only.
    if (st.st_uid == uid) return (st.st_mode >> 6) & 7u;
    bool member = st.st_gid == ::getegid();
    if (!member) {
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n && !member; ++i) member = groups[i] == st.st_gid;
    }
    return member ? (st.st_mode >> 3) & 7u : st.st_mode & 7u;
}

}  // namespace

// One reading of the file and what is needed to write it back. The defaults describe a missing
// file, which counts as replaceable, so the first write creates it with mode 0644.
struct IniFile::Contents {
    enum class Access { Missing, Readable, Refused };
    std::vector<std::string> lines;
    bool crlf = false;
    Access access = Access::Missing;
    bool writable = true;  // the file may be replaced
    mode_t mode = 0644;
    std::filesystem::path target;  // the file written: a symbolic link's target

    static Contents load(const std::filesystem::path& path);
    bool replaceable() const { return access != Access::Refused && writable; }
    // One key written: its line replaced in the first section of its name, else added at the
    // end of that section, else the section added at the end of the file.
    struct Write {
        // Section and key keep the caller's spelling for adding new lines and are folded only for
        // matching; `line` is the complete "key=value" text.
        std::string section;
        std::string key;
        std::string line;
    };
    void apply(const std::vector<Write>& writes);
    bool store() const;
};

IniFile::Contents IniFile::Contents::load(const std::filesystem::path& path) {
    Contents file;
    std::error_code ec;
    // The replacement goes to the resolved path, so a symbolic link stays a link and its target
    // gets the new text.
    file.target = std::filesystem::weakly_canonical(path, ec);
    if (ec) file.target = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Any other error means that a file may be there, and treating it as missing would let a
        // write replace its contents with a few keys.
        file.access = errno == ENOENT ? Access::Missing : Access::Refused;
        return file;
    }
    struct stat st {};
    // The checks use the open descriptor, so they judge the same file that is read below, even if
    // the path is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (permitted(st) & 4u) == 0) {
        ::close(fd);
        file.access = Access::Refused;
        return file;
    }
    file.access = Access::Readable;
    file.writable = (permitted(st) & 2u) != 0;
    // Kept so that the replacement gets the permissions of the file it stands in for.
    file.mode = st.st_mode & 07777;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            // Part of a file must never be stored as if it were the whole, so a failed read also
            // bars writing.
            file.access = Access::Refused;
            return file;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            // A single CR LF line sets this for the whole file, and store then ends each line that
            // way.
            file.crlf = true;
            line.pop_back();
        }
        file.lines.push_back(std::move(line));
        // A final newline yields no extra empty line: "a\nb\n" gives two lines, as does "a\nb".
        begin = end + 1;
    }
    return file;
}

// Runs in two steps: the first scan replaces existing keys and notes where sections end, then the
// list is rebuilt with the remaining writes added. Each key may occur only once in `writes`, since
// a repeated one would find no place in `pending` and be added as a second line;
// PassState::written sees to that.
void IniFile::Contents::apply(const std::vector<Write>& writes) {
    if (writes.empty()) return;
    std::unordered_map<std::string, size_t> pending;  // index name -> write
    for (size_t i = 0; i < writes.size(); ++i)
        pending.emplace(indexName(writes[i].section, writes[i].key), i);
    std::vector<bool> done(writes.size(), false);

    // Only the first section of a name takes writes; its end is after its last non-blank line.
    // Lines of sections that take no write are passed over without a look at their keys.
    std::unordered_map<std::string, bool> writtenSections;  // lower name -> seen in the file
    for (const auto& w : writes) writtenSections.emplace(lowerName(w.section), false);
    std::unordered_map<std::string, size_t> sectionEnd;  // lower name -> line index
    std::string active;
    bool inActive = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            const std::string lower = lowerName(*name);
            const auto seen = writtenSections.find(lower);
            // A later section of the same name takes no writes. A key added to the first one is
            // still the one read back, because find takes the earliest line.
            inActive = seen != writtenSections.end() && !seen->second;
            if (inActive) {
                seen->second = true;
                // Starting just below the header gives a section without keys a place for new
                // ones.
                sectionEnd.emplace(lower, i + 1);
            }
            active = lower;
            continue;
        }
        if (!inActive) continue;
        if (auto name = keyName(lines[i])) {
            const auto it = pending.find(indexName(active, *name));
            // Only the first line of a repeated key is changed, the same one that find reads.
            if (it != pending.end() && !done[it->second]) {
                // The whole line is exchanged: writing 7 to "width" turns " Width = 5" into
                // "width=7".
                lines[i] = writes[it->second].line;
                done[it->second] = true;
            }
        }
        // Blank lines do not move the end, so new keys stay above the gap before the next section.
        // With "[A]", "x=1", "" and "[B]" the end of A is 2, and a new key goes right after x=1.
        if (!trim(lines[i]).empty()) sectionEnd[active] = i + 1;
    }

    // Keys added at the end of their sections, in the order written.
    std::unordered_map<size_t, std::vector<size_t>> insertAt;  // line index -> writes
    std::vector<std::string> newSections;                      // in the order first written
    std::unordered_map<std::string, std::vector<size_t>> newKeys;
    for (size_t i = 0; i < writes.size(); ++i) {
        if (done[i]) continue;
        const std::string lower = lowerName(writes[i].section);
        if (const auto it = sectionEnd.find(lower); it != sectionEnd.end()) {
            insertAt[it->second].push_back(i);
            continue;
        }
        // Grouped by folded name, so "Scope" and "SCOPE" share one new section under the spelling
        // written first.
        auto& keys = newKeys[lower];
        if (keys.empty()) newSections.push_back(writes[i].section);
        keys.push_back(i);
    }
    std::vector<std::string> result;
    result.reserve(lines.size() + writes.size() + 2 * newSections.size());
    const auto insertBefore = [&](size_t index) {
        if (const auto it = insertAt.find(index); it != insertAt.end())
            for (size_t w : it->second) result.push_back(writes[w].line);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        result.push_back(std::move(lines[i]));
        // Positions count the lines before them. The smallest is 1, as a header precedes it, so
        // nothing has to go in before the first line.
        insertBefore(i + 1);
    }
    for (const auto& section : newSections) {
        // One blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!result.empty() && !trim(result.back()).empty()) result.emplace_back();
        result.push_back("[" + section + "]");
        for (size_t w : newKeys[lowerName(section)]) result.push_back(writes[w].line);
    }
    lines = std::move(result);
}

bool IniFile::Contents::store() const {
    if (!replaceable()) return false;
    std::string text;
    size_t size = 0;
    // Two more per line leave room for the longer ending, CR LF.
    for (const auto& line : lines) size += line.size() + 2;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += crlf ? "\r\n" : "\n";
    }
    return replaceFile(target, text, mode);
}

// The reading of a pass, indexed, and the writes made in it.
struct IniFile::PassState {
    Contents file;
    // Each section name's line ranges in file order; its keys are indexed when first read.
    struct Section {
        std::vector<std::pair<size_t, size_t>> ranges;
        bool indexed = false;
        std::unordered_map<std::string, size_t> keys;  // lower key -> first line of the key
    };
    std::unordered_map<std::string, Section> sections;  // lower name -> section
    std::vector<Contents::Write> writes;
    std::unordered_map<std::string, size_t> written;  // index name -> write
    bool refused = false;                             // a write was refused
};

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}
// Defined here, where PassState is complete. Destroying an object with an open pass drops the
// pass's writes; only endPass stores them.
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

void IniFile::beginPass() {
    // Passes are not counted: a second beginPass joins the open one, and the first endPass ends it
    // for both.
    if (pass_) return;
    auto pass = std::make_unique<PassState>();
    pass->file = Contents::load(path_);
    // Keys above the first section belong to none.
    PassState::Section* section = nullptr;
    const auto& lines = pass->file.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            // Each range is opened up to the end of the file and cut short when the next header
            // turns up. The pointer stays good because unordered_map does not move its elements
            // when it grows.
            if (section) section->ranges.back().second = i;
            section = &pass->sections[lowerName(*name)];
            section->ranges.emplace_back(i + 1, lines.size());
        }
    }
    pass_ = std::move(pass);
}

bool IniFile::endPass() {
    if (!pass_) return true;
    // The pass is over from here on, whatever the result, so a failed endPass cannot be repeated
    // to save the same writes.
    auto pass = std::move(pass_);
    if (pass->refused) return false;
    if (pass->writes.empty()) return true;
    // The writes go into the lines read at beginPass, not into a new reading.
    pass->file.apply(pass->writes);
    return pass->file.store();
}

// Returns the whole line, which valueOf takes apart. The pointer holds until the next write or the
// end of the pass. Writes of the pass are looked up first, so a read sees a value not yet on the
// disk. A section's keys are indexed on its first lookup, so even this const method changes the
// pass.
const std::string* IniFile::find(std::string_view section, std::string_view key) const {
    if (!pass_) return nullptr;
    const std::string name = indexName(section, key);
    if (const auto it = pass_->written.find(name); it != pass_->written.end())
        return &pass_->writes[it->second].line;
    const auto found = pass_->sections.find(lowerName(section));
    if (found == pass_->sections.end()) return nullptr;
    auto& entry = found->second;
    const auto& lines = pass_->file.lines;
    if (!entry.indexed) {
        entry.indexed = true;
        for (const auto& [first, end] : entry.ranges)
            for (size_t i = first; i < end; ++i)
                if (auto k = keyName(lines[i])) entry.keys.emplace(lowerName(*k), i);
    }
    const auto line = entry.keys.find(lowerName(key));
    return line == entry.keys.end() ? nullptr : &lines[line->second];
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    if (pass_) return find(section, key) != nullptr;
    IniFile once(path_);
    once.beginPass();
    return once.find(section, key) != nullptr;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    if (!pass_) {
        // A temporary object with a pass of its own gives a fresh reading. It makes no writes, so
        // its pass need not be ended.
        IniFile once(path_);
        once.beginPass();
        return once.readString(section, key, fallback);
    }
    const auto* line = find(section, key);
    return std::string(line ? valueOf(*line) : fallback);
}

int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
    if (!pass_) {
        IniFile once(path_);
        once.beginPass();
        return once.readInteger(section, key, fallback);
    }
    const auto* line = find(section, key);
    if (!line) return fallback;
    const auto value = parseInteger(valueOf(*line));
    // Numbers too large for 32 bits give the default and are not cut down: 3000000000 reads as
    // `fallback`.
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return fallback;
    return static_cast<int32_t>(*value);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    // Any number but 0 counts as true.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

uint32_t IniFile::readColor(std::string_view section, std::string_view key,
                            uint32_t fallback) const {
    // No colour is negative, so -1 can stand for a missing or unusable value. The fallback is
    // returned as given, without a range check.
    const int32_t value = readInteger(section, key, -1);
    if (value < 0 || value > 0xFFFFFF) return fallback;
    return static_cast<uint32_t>(value);
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    Contents::Write entry{std::string(section), std::string(key), keyLine(key, oneLine(value))};
    if (!pass_) {
        auto file = Contents::load(path_);
        if (!file.replaceable()) return false;
        file.apply({entry});
        return file.store();
    }
    if (!pass_->file.replaceable()) {
        // Remembered so that endPass also reports the failure, for callers that look only at its
        // result.
        pass_->refused = true;
        return false;
    }
    const std::string name = indexName(section, key);
    if (const auto it = pass_->written.find(name); it != pass_->written.end()) {
        // The later value takes the earlier one's place, which keeps each key single in `writes`
        // and leaves the order of first writing unchanged.
        pass_->writes[it->second].line = std::move(entry.line);
    } else {
        pass_->written.emplace(name, pass_->writes.size());
        pass_->writes.push_back(std::move(entry));
    }
    return true;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    return write(section, key, value);
}

bool IniFile::writeInteger(std::string_view section, std::string_view key, int32_t value) {
    return write(section, key, std::to_string(value));
}

bool IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    return write(section, key, value ? "1" : "0");
}

bool IniFile::writeColor(std::string_view section, std::string_view key, uint32_t value) {
    // The mask drops the top byte and keeps the number from going negative, which readColor would
    // reject: 0xFF112233 is stored as 1122867.
    return writeInteger(section, key, static_cast<int32_t>(value & 0xFFFFFFu));
}

}  // namespace vaskoria
