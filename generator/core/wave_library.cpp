#include "generator/core/wave_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/numeric.h"

namespace vaskoria {
namespace {

// A count or value far beyond anything the reader accepts; digits saturate here.
constexpr int64_t kSaturated = int64_t{1} << 40;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isDigit);
}

// What the first pass keeps of a line: a value (its text, possibly in two pieces around a
// removed count), extra intervals of a ramp, or a jump.
struct Entry {
    enum class Kind : uint8_t { Value, Intervals, Jump };
    Kind kind;
    std::string_view head;  // value text before "(", or the whole line
    std::string_view tail;  // value text after ")"
    int count;              // repeats of a value, or extra intervals
};

// A line at a time; CR LF, LF and a lone CR each end a line.
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const size_t end = std::min(text_.find_first_of("\r\n", pos_), text_.size());
        line = text_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        return true;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// The digits of `text` as one number; none is an error.
struct Count {
    int64_t value = 0;
    bool error = true;
};

Count countOf(std::string_view text) {
    Count count;
    for (char c : text) {
        if (!isDigit(c)) continue;
        count.error = false;
        count.value = std::min(kSaturated, count.value * 10 + (c - '0'));
    }
    return count;
}

struct Number {
    double value = 0.0;
    bool error = false;
};

// Reals: the digits, the first "," or "." as the separator, one "-" before the separator and the
// exponent mark, the first "e" or "E" and one "-" after it; the longest leading part that forms a
// number is the value.
Number realNumber(std::string_view head, std::string_view tail) {
    std::string kept;
    bool separator = false, minus = false, exponent = false, exponentMinus = false;
    for (std::string_view part : {head, tail}) {
        for (char c : part) {
            if (isDigit(c)) {
                kept += c;
            } else if ((c == ',' || c == '.') && !separator) {
                kept += '.';
                separator = true;
            } else if (c == '-' && !exponent && !separator && !minus) {
                kept += '-';
                minus = true;
            } else if (c == '-' && exponent && !exponentMinus) {
                kept += '-';
                exponentMinus = true;
            } else if ((c == 'e' || c == 'E') && !exponent) {
                kept += 'e';
                exponent = true;
            }
        }
    }

    size_t pos = 0;
    const auto digitsFrom = [&](size_t& at) {
        const size_t start = at;
        while (at < kept.size() && isDigit(kept[at])) ++at;
        return kept.substr(start, at - start);
    };
    const bool negative = pos < kept.size() && kept[pos] == '-';
    if (negative) ++pos;
    const std::string whole = digitsFrom(pos);
    std::string fraction;
    if (pos < kept.size() && kept[pos] == '.') {
        ++pos;
        fraction = digitsFrom(pos);
    }
    if (whole.empty() && fraction.empty()) return {0.0, true};
    std::string exponentText;
    if (pos < kept.size() && kept[pos] == 'e') {
        size_t at = pos + 1;
        const bool expNegative = at < kept.size() && kept[at] == '-';
        if (expNegative) ++at;
        const std::string digits = digitsFrom(at);
        if (!digits.empty()) {
            exponentText = (expNegative ? "e-" : "e") + digits;
            pos = at;
        }
    }

    const std::string normal = (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." +
                               (fraction.empty() ? "0" : fraction) + exponentText;
    double value = 0.0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double: a large magnitude clamps to full scale, a tiny one is 0.
        const bool tiny = exponentText.rfind("e-", 0) == 0;
        value = tiny ? 0.0 : (negative ? -1.0 : 1.0);
    }
    return {value, pos != kept.size()};
}

// Integers: every digit and every "-"; the longest leading part that forms a number is the value.
Number integerNumber(std::string_view head, std::string_view tail) {
    std::string kept;
    for (std::string_view part : {head, tail})
        for (char c : part)
            if (isDigit(c) || c == '-') kept += c;
    size_t pos = 0;
    const bool negative = !kept.empty() && kept[0] == '-';
    if (negative) ++pos;
    int64_t value = 0;
    const size_t first = pos;
    while (pos < kept.size() && isDigit(kept[pos]))
        value = std::min(kSaturated, value * 10 + (kept[pos++] - '0'));
    if (pos == first) return {0.0, true};
    const bool overflow = value > INT32_MAX;
    return {static_cast<double>(negative ? -value : value), overflow || pos != kept.size()};
}

int16_t shapeValue(const Entry& entry, bool real, bool& numberError) {
    if (real) {
        const Number n = realNumber(entry.head, entry.tail);
        numberError |= n.error;
        return static_cast<int16_t>(
            roundHalfEven(std::clamp(n.value, -1.0, 1.0) * kShapeFullScale));
    }
    const Number n = integerNumber(entry.head, entry.tail);
    numberError |= n.error;
    const int64_t code = std::clamp<int64_t>(static_cast<int64_t>(n.value), 0, 255);
    return static_cast<int16_t>(code * 65532 / 255 - kShapeFullScale);
}

struct FirstPass {
    std::vector<Entry> entries;
    int64_t positions = 0;
    bool real = false;
    bool numberError = false;
    bool refused = false;
};

FirstPass firstPass(std::string_view text) {
    FirstPass pass;
    const auto add = [&pass](Entry entry, int64_t positions) {
        if (pass.positions + positions > kLibraryMaxPositions) {
            pass.positions += std::min<int64_t>(positions, kLibraryMaxPositions + 1);
            pass.refused = true;
            return;
        }
        pass.positions += positions;
        pass.entries.push_back(entry);
    };

    Lines lines(text);
    std::string_view line;
    while (!pass.refused && lines.next(line)) {
        if (!hasDigit(line)) continue;
        if (line.find_first_of(",.") != std::string_view::npos) pass.real = true;
        const size_t open = line.find('(');
        const size_t close = line.find(')');
        if (open == std::string_view::npos && close == std::string_view::npos) {
            add({Entry::Kind::Value, line, {}, 1}, 1);
            continue;
        }
        if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
            continue;

        const Count n = countOf(line.substr(open + 1, close - open - 1));
        pass.numberError |= n.error;
        // add() refuses a count beyond the limit before it is narrowed to an int.
        const int narrow = static_cast<int>(std::min<int64_t>(n.value, kLibraryMaxPositions + 1));
        const std::string_view head = line.substr(0, open);
        if (hasDigit(head)) {
            if (n.value > 0)
                add({Entry::Kind::Value, head, line.substr(close + 1), narrow}, n.value);
        } else if (n.value == 0 && !n.error && pass.positions >= 2) {
            // Several jump marks in a row mean one jump.
            if (pass.entries.back().kind != Entry::Kind::Jump)
                pass.entries.push_back({Entry::Kind::Jump, {}, {}, 0});
        } else if (n.value > 1 && pass.positions >= 1) {
            add({Entry::Kind::Intervals, {}, {}, narrow - 1}, n.value - 1);
        }
    }
    return pass;
}

// Round to nearest with halves to even (as roundHalfEven) for a whole pass: the rounding mode is
// checked once, not for each of the 32000 entries.
class NearestRounding {
  public:
    NearestRounding() : previous_(std::fegetround()) {
        if (previous_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    }
    ~NearestRounding() {
        if (previous_ != FE_TONEAREST) std::fesetround(previous_);
    }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

    static int64_t nearest(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

  private:
    int previous_;
};

// Ramps from value to value across the period; the values lie on the interval boundaries.
void secondPass(const FirstPass& pass, std::span<int16_t> shape, bool& numberError) {
    const NearestRounding rounding;
    const double step = static_cast<double>(kShapePeriod) / static_cast<double>(pass.positions - 1);
    const size_t limit = std::min<size_t>(shape.size(), kShapePeriod);
    size_t i = 0;
    int64_t j = 1;  // boundary of the next value
    int64_t k = 1;  // intervals of the next transition
    bool jump = false;
    int previous = 0;
    for (const Entry& entry : pass.entries) {
        if (entry.kind == Entry::Kind::Intervals) {
            j += entry.count;
            k += entry.count;
            continue;
        }
        if (entry.kind == Entry::Kind::Jump) {
            jump = true;
            continue;
        }
        const int g = shapeValue(entry, pass.real, numberError);
        for (int repeat = 0; repeat < entry.count; ++repeat) {
            if (j > 1) {
                if (jump) previous = g;
                const double slope = (g - previous) / step / static_cast<double>(k);
                // At least one entry, up to the value's boundary.
                const auto target =
                    std::max(i + 1, static_cast<size_t>(NearestRounding::nearest((j - 1) * step)));
                const size_t end = std::min(target, limit);
                if (slope == 0.0) {
                    for (; i < end; ++i) shape[i] = static_cast<int16_t>(previous);
                } else {
                    for (int64_t m = 0; i < end; ++m) {
                        const int64_t value = previous + NearestRounding::nearest(m * slope);
                        shape[i++] = static_cast<int16_t>(
                            std::clamp<int64_t>(value, -kShapeFullScale, kShapeFullScale));
                    }
                }
            }
            previous = g;
            ++j;
            k = 1;
            jump = false;
        }
    }
}

}  // namespace

LibraryReading readWaveLibrary(std::string_view text, std::span<int16_t> shape,
                               const LibraryReadOptions& options) {
    if (options.preset)
        std::fill_n(shape.begin(), std::min<size_t>(shape.size(), 32767), *options.preset);

    LibraryReading reading;
    if (text.size() > kLibraryMaxBytes) {
        reading.refusal = LibraryRefusal::TooLarge;
        return reading;
    }
    const FirstPass pass = firstPass(text);
    reading.positions = static_cast<int>(pass.positions);
    reading.numberError = pass.numberError;
    if (pass.refused) {
        reading.refusal = LibraryRefusal::TooManyPositions;
        return reading;
    }
    if (pass.positions > 1) {
        secondPass(pass, shape, reading.numberError);
        reading.shapeWritten = true;
    }
    return reading;
}

std::string_view libraryRefusalMessage(LibraryRefusal refusal) {
    switch (refusal) {
        case LibraryRefusal::None:
            return {};
        case LibraryRefusal::TooLarge:
            return "The library file is too large.";
        case LibraryRefusal::TooManyPositions:
            return "The library file has more than 32001 data points.";
    }
    return {};
}

LibraryFileLoad loadWaveLibraryFile(const std::filesystem::path& file, std::span<int16_t> shape,
                                    LibraryFileSource source) {
    LibraryFileLoad load;
    const int links = source == LibraryFileSource::UserChoice ? 0 : O_NOFOLLOW;
    const int fd = ::open(file.c_str(), O_RDONLY | links | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return load;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return load;
    }
    load.opened = true;
    if (static_cast<uint64_t>(info.st_size) > kLibraryMaxBytes) {
        ::close(fd);
        load.reading.refusal = LibraryRefusal::TooLarge;
        return load;
    }
    // One byte more than the file's size: a file that grew meanwhile is still refused.
    std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t size = 0;
    while (size < text.size()) {
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<size_t>(got);
    }
    ::close(fd);
    text.resize(size);
    load.reading = readWaveLibrary(text, shape);
    return load;
}

}  // namespace vaskoria
