#pragma once
// Numbers as the instruments' software treats them everywhere: reals become integers by
// rounding to nearest with halves to even, or by truncation toward zero; numbers shown or
// written use "." whatever the locale, and typed numbers accept "," as well.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vaskoria {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int64_t roundHalfEven(double value);

// Integer part, toward zero (-2.7 -> -2).
int64_t truncateTowardZero(double value);

// Fixed-point text with `decimals` digits after a "." (never a locale separator).
std::string formatFixed(double value, int decimals);

// Parses a typed decimal number; "," is taken as the decimal separator too. Leading and
// trailing blanks are allowed; anything else, an empty text, or a value that is not finite
// gives nothing.
std::optional<double> parseNumber(std::string_view text);

// Parses a whole number (optional sign, decimal digits, surrounding blanks allowed).
std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace vaskoria
