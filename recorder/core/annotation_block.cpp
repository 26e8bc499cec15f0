/*
 * Turns an annotation into the lines of its block and reads such a block back from a source of
 * lines. The reader starts behind the "COMMENT" line and asks for one line at a time, in the order
 * in which the writer put them out. It accepts a block that the end of the file cuts short and
 * returns what it had by then.
 */
#include "recorder/core/annotation_block.h"

#include <algorithm>
#include <string_view>

#include "platform/core/numeric.h"

namespace vaskoria::recorder {
namespace {

// An empty line, a sign, a leading blank or a leading 0 fails, so a written "0" reads back as not
// given.
bool startsWithDigit1to9(std::string_view line) {
    return !line.empty() && line.front() >= '1' && line.front() <= '9';
}

// A value the block gives when its line begins with 1..9, within 0..limit.
std::optional<int64_t> blockNumber(std::string_view line, int64_t limit) {
    if (!startsWithDigit1to9(line)) return std::nullopt;
    const auto value = parseInteger(line);
    if (!value || *value > limit) return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::string> annotationBlockLines(const Annotation& annotation) {
    if (annotation.lines.empty()) return {};
    std::vector<std::string> out;
    // Five lines stand before the text and one empty line after it.
    out.reserve(annotation.lines.size() + 6);
    out.push_back("COMMENT");
    out.push_back(std::to_string(annotation.lines.size()));
    out.push_back(std::to_string(annotation.x));
    out.push_back(std::to_string(annotation.y));
    out.push_back(annotation.transparent ? "1" : "0");
    out.insert(out.end(), annotation.lines.begin(), annotation.lines.end());
    out.push_back("");
    return out;
}

std::optional<AnnotationRead> readAnnotationBlock(
    const std::function<std::optional<std::string>()>& nextLine) {
    const auto countLine = nextLine();
    if (!countLine || !startsWithDigit1to9(*countLine)) return std::nullopt;
    const auto announced = parseInteger(*countLine);
    if (!announced || *announced < 1) return std::nullopt;
    // The cut comes before the cast, so a huge count cannot overflow int: 5000 gives 1000.
    const int count = static_cast<int>(std::min<int64_t>(*announced, kMaxAnnotationLines));

    AnnotationRead read;
    constexpr int64_t kMaxCoordinate = 65535;
    auto line = nextLine();
    if (line) read.x = blockNumber(*line, kMaxCoordinate);
    // Once nextLine has returned nothing it is not asked again.
    if (line) line = nextLine();
    if (line) read.y = blockNumber(*line, kMaxCoordinate);
    if (line) line = nextLine();
    // "1" sets true and "2" sets false, while "0" leaves the value empty.
    if (line && startsWithDigit1to9(*line)) read.transparent = parseInteger(*line) == int64_t{1};
    // The count's lines and the empty line that closes them; the end of the file ends them.
    for (int i = 0; line && i <= count; ++i) {
        line = nextLine();
        if (line) read.lines.push_back(std::move(*line));
    }
    // With a count of 2, three lines are read and an empty third is dropped. If the file ended
    // sooner, an empty last line counts as text.
    if (static_cast<int>(read.lines.size()) == count + 1 && read.lines.back().empty())
        read.lines.pop_back();
    return read;
}

}  // namespace vaskoria::recorder
