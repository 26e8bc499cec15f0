#include "engine/core/ini_text.h"

#include "engine/core/annotation_block.h"

namespace vaskoria {

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string lowered(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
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

void IniText::index() const {
    indexed_ = true;
    sections_.clear();
    Section* current = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (auto name = sectionName(line)) {
            // Only the first section of a name counts; the lines of a later one are passed by.
            const auto [at, first] = sections_.try_emplace(lowered(*name));
            current = first ? &at->second : nullptr;
            if (current) current->end = i + 1;
            continue;
        }
        if (!current) continue;
        if (auto name = keyName(line)) current->keys.try_emplace(lowered(*name), i);
        if (!trim(line).empty()) current->end = i + 1;
    }
}

std::optional<std::string> IniText::get(std::string_view section, std::string_view key) const {
    if (!indexed_) index();
    const auto at = sections_.find(lowered(section));
    if (at == sections_.end()) return std::nullopt;
    const auto line = at->second.keys.find(lowered(key));
    if (line == at->second.keys.end()) return std::nullopt;
    const std::string& text = lines_[line->second];
    auto value = trim(std::string_view(text).substr(text.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
    if (!indexed_) index();
    std::string line(key);
    line += '=';
    for (char c : value) line += (c == '\r' || c == '\n') ? ' ' : c;
    // The line is found again under this key's name unless the key reads otherwise (a key with
    // blanks around it, or one that makes a comment or a section line): the index is then
    // built again at the next use.
    const auto parsed = keyName(line);
    const std::string name = lowered(key);
    const bool plain = !sectionName(line) && parsed && lowered(*parsed) == name;

    const auto at = sections_.find(lowered(section));
    if (at == sections_.end()) {
        if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
        // A section line whose name reads otherwise than it was given, or one of a name
        // already there, is indexed again at the next use.
        indexed_ = false;
        if (const auto header = sectionName(lines_[lines_.size() - 2]);
            plain && header && lowered(*header) == lowered(section) &&
            !sections_.contains(lowered(*header))) {
            Section& added = sections_[lowered(*header)];
            added.keys.emplace(name, lines_.size() - 1);
            added.end = lines_.size();
            indexed_ = true;
        }
        return;
    }
    Section& found = at->second;
    if (const auto old = found.keys.find(name); old != found.keys.end()) {
        lines_[old->second] = std::move(line);
        if (!plain) indexed_ = false;
        return;
    }
    const std::size_t place = found.end;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place), std::move(line));
    if (!plain) {
        indexed_ = false;
        return;
    }
    // Every line from the new one on moved down by one.
    for (auto& [unused, other] : sections_) {
        if (other.end > place) ++other.end;
        for (auto& [unusedKey, index] : other.keys)
            if (index >= place) ++index;
    }
    found.keys.emplace(name, place);
    found.end = place + 1;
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
