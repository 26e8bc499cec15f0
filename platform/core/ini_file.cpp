#include "platform/core/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/core/numeric.h"

namespace vaskoria {

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// "[Name]" -> Name; nothing when the line is no section header.
std::optional<std::string_view> sectionName(std::string_view line) {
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
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

std::string_view valueOf(std::string_view line) {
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

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

IniFile::Lines IniFile::load() const {
    Lines file;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return file;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            file.crlf = true;
            line.pop_back();
        }
        file.lines.push_back(std::move(line));
    }
    return file;
}

bool IniFile::store(const Lines& file) const {
    std::string text;
    for (const auto& line : file.lines) {
        text += line;
        text += file.crlf ? "\r\n" : "\n";
    }
    // Written to a fresh file beside the old one and renamed over it, so that a reader (the
    // launcher, a second copy) or a crash never sees half a file.
    std::error_code ec;
    auto target = std::filesystem::weakly_canonical(path_, ec);
    if (ec) target = path_;
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    const auto temp = target.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          existed ? (old.st_mode & 07777) : 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

const std::string* IniFile::find(const Lines& file, std::string_view section,
                                 std::string_view key) const {
    bool inSection = false;
    for (const auto& line : file.lines) {
        if (auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection) continue;
        if (auto name = keyName(line); name && sameName(*name, key)) return &line;
    }
    return nullptr;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    const auto file = load();
    return find(file, section, key) != nullptr;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const auto file = load();
    const auto* line = find(file, section, key);
    return std::string(line ? valueOf(*line) : fallback);
}

int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
    const auto file = load();
    const auto* line = find(file, section, key);
    if (!line) return fallback;
    const auto value = parseInteger(valueOf(*line));
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return fallback;
    return static_cast<int32_t>(*value);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

uint32_t IniFile::readColor(std::string_view section, std::string_view key,
                            uint32_t fallback) const {
    const int32_t value = readInteger(section, key, -1);
    if (value < 0 || value > 0xFFFFFF) return fallback;
    return static_cast<uint32_t>(value);
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    auto file = load();
    const std::string line = keyLine(key, oneLine(value));
    bool inSection = false;
    std::optional<size_t> sectionEnd;  // index after the last non-blank line of the section
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (auto name = sectionName(file.lines[i])) {
            if (inSection) break;  // the first section of the name is the one used
            inSection = sameName(*name, section);
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (auto name = keyName(file.lines[i]); name && sameName(*name, key)) {
            file.lines[i] = line;
            return store(file);
        }
        if (!trim(file.lines[i]).empty()) sectionEnd = i + 1;
    }
    if (sectionEnd) {
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), line);
    } else {
        if (!file.lines.empty() && !trim(file.lines.back()).empty()) file.lines.emplace_back();
        file.lines.push_back("[" + std::string(section) + "]");
        file.lines.push_back(line);
    }
    return store(file);
}

bool IniFile::writeInteger(std::string_view section, std::string_view key, int32_t value) {
    return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

bool IniFile::writeColor(std::string_view section, std::string_view key, uint32_t value) {
    return writeInteger(section, key, static_cast<int32_t>(value & 0xFFFFFFu));
}

}  // namespace vaskoria
