#include "engine/core/ini_text.h"

#include <algorithm>

#include "engine/core/annotation_block.h"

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

std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

std::optional<std::string_view> keyName(std::string_view line) {
    const auto t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

}  // namespace

IniText::IniText(std::string_view text) {
    crlf_ = text.empty() || text.find("\r\n") != std::string_view::npos;
    for (auto line : splitLines(text)) lines_.emplace_back(line);
}

std::optional<std::string> IniText::get(std::string_view section, std::string_view key) const {
    bool inSection = false, seen = false;
    for (const auto& line : lines_) {
        if (auto name = sectionName(line)) {
            if (inSection) return std::nullopt;
            inSection = !seen && sameName(*name, section);
            seen = seen || inSection;
            continue;
        }
        if (!inSection) continue;
        if (auto name = keyName(line); name && sameName(*name, key)) {
            auto value = trim(std::string_view(line).substr(line.find('=') + 1));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
    }
    return std::nullopt;
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    for (char c : value) line += (c == '\r' || c == '\n') ? ' ' : c;
    bool inSection = false;
    std::optional<size_t> sectionEnd;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (auto name = sectionName(lines_[i])) {
            if (inSection) break;
            if (sectionEnd) continue;  // only the first section of the name
            inSection = sameName(*name, section);
            if (inSection) sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (auto name = keyName(lines_[i]); name && sameName(*name, key)) {
            lines_[i] = line;
            return;
        }
        if (!trim(lines_[i]).empty()) sectionEnd = i + 1;
    }
    if (sectionEnd) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), line);
        return;
    }
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(line);
}

std::string IniText::text() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += crlf_ ? "\r\n" : "\n";
    }
    return out;
}

}  // namespace vaskoria
