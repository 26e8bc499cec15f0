/*
 * Converts reals to integers and numbers to and from text, independent of the process locale
 * because the text side uses to_chars and from_chars. Both parsers trim blanks first and accept a
 * text only if the conversion consumed all of it.
 */
#include "platform/core/numeric.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vaskoria {

int64_t roundHalfEven(double value) {
    // std::nearbyint follows the current rounding mode; the default mode is to nearest
    // with ties to even, which is what every conversion here relies on.
    const int previous = std::fegetround();
    // Under another mode the result would differ: upward rounding turns 2.5 into 3 instead of 2.
    // The caller's mode is put back afterwards.
    if (previous != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (previous != FE_TONEAREST) std::fesetround(previous);
    // The value must fit int64_t; the cast has no defined result for NaN or larger magnitudes.
    return static_cast<int64_t>(rounded);
}

int64_t truncateTowardZero(double value) {
    return static_cast<int64_t>(std::trunc(value));
}

std::string formatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 17) decimals = 17;
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // With 17 decimals and the point, 46 characters remain for sign and integer digits; a longer
    // number does not fit and shows as this text.
    if (error != std::errc()) return "???";
    return std::string(buffer, end);
}

namespace {
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}
}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty() || text.size() > 64) return std::nullopt;
    std::string normal(text);
    for (char& c : normal)
        if (c == ',') c = '.';
    const char* first = normal.data();
    // from_chars takes a leading minus but no plus.
    if (*first == '+') ++first;
    double value = 0;
    auto [end, error] = std::from_chars(first, normal.data() + normal.size(), value);
    // "1,234.5" has become "1.234.5", so parsing stops at the second point and the text is
    // refused. The finite check is needed because from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value beyond int64_t sets the error; "12.5" stops at the point and is refused too.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace vaskoria
