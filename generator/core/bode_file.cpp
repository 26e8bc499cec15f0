/*
 * Converts between the analyser's data file and its result table with an optional annotation.
 * Reading goes from size check to bytes to lines, then splits the lines at the first one starting
 * with COMMENT and hands the rest to the annotation decoder. Writing builds the full text in
 * memory before replaceFile is called.
 */
#include "generator/core/bode_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/ini_file.h"

namespace vaskoria::bode {

std::string encodeDataFile(const std::vector<std::string>& table,
                           const std::optional<Annotation>& note) {
    std::string out;
    const auto add = [&out](const std::string& line) {
        out += line;
        out += "\r\n";
    };
    for (const auto& line : table) add(line);
    // A note without lines is left out together with its separating empty line, so the file then
    // holds the table alone.
    if (note && !note->lines.empty()) {
        add("");
        for (const auto& line : encodeAnnotationBlock(*note)) add(line);
    }
    return out;
}

std::optional<BodeDataFile> parseDataFile(std::string_view bytes, std::string& error) {
    std::vector<std::string> lines;
    lines.reserve(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        // The last line may lack its line break. When the text does end in one, `start` reaches
        // the size and no extra empty line is added.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line.substr(0, kMaxDataFileLine));
        start = end + 1;
    }
    BodeDataFile file;
    std::size_t comment = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, 7, "COMMENT") == 0) {
            comment = i;
            break;
        }
    if (comment == lines.size()) {
        file.table = std::move(lines);
        return file;
    }
    Annotation note;
    // The span runs to the end of the file, but the decoder takes only the announced number of
    // lines; whatever follows them is dropped. A bad block refuses the whole file, table included.
    if (!decodeAnnotationBlock(std::span(lines).subspan(comment), note, error)) return {};
    // The table ends before the empty line that precedes the block.
    file.table.assign(lines.begin(), lines.begin() + (comment > 0 ? comment - 1 : 0));
    file.note = std::move(note);
    return file;
}

std::optional<BodeDataFile> readDataFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "Cannot read " + path.string() + ": " + ec.message() + ".";
        return {};
    }
    // Checked before the buffer is allocated, so its size is bounded by the limit plus one byte.
    if (size > kMaxDataFileBytes) {
        error = path.filename().string() + " is too large for a circuit analyser data file.";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        error = "Cannot open " + path.string() + ".";
        return {};
    }
    // One byte more than the size: a file that grew meanwhile is still read only so far.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    // Asking for more bytes than the file holds normally ends in end-of-file and sets the fail
    // bit. That is no error here, so only bad() is tested, and gcount() gives the true length.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = "Cannot read " + path.string() + ".";
        return {};
    }
    auto file = parseDataFile(bytes, error);
    if (!file) error = path.filename().string() + ": " + error;
    return file;
}

bool writeDataFile(const std::filesystem::path& path, const std::vector<std::string>& table,
                   const std::optional<Annotation>& note, std::string& error) {
    if (replaceFile(path, encodeDataFile(table, note), 0644)) return true;
    error = "Cannot write " + path.string() + ". The file was not saved.";
    return false;
}

}  // namespace vaskoria::bode
