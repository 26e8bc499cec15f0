/*
 * Checks rounding, truncation, formatting and parsing of numbers against fixed examples, including
 * ties, foreign locales and malformed text.
 */
#include "platform/core/numeric.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace vaskoria {
namespace {

TEST(Numeric, RoundsHalvesToEvenAndTruncatesTowardZero) {
    struct Case {
        double value;
        int64_t rounded;
        int64_t truncated;
    };
    // The halves here are exact in binary, so they are true ties: 2.5 goes down to 2, 3.5 up to 4,
    // and 127.5 to 128.
    const Case cases[] = {{2.5, 2, 2},       {3.5, 4, 3},
                          {-2.5, -2, -2},    {-3.5, -4, -3},
                          {2.49, 2, 2},      {2.51, 3, 2},
                          {-2.7, -3, -2},    {0.5, 0, 0},
                          {127.5, 128, 127}, {1e9 + 0.5, 1000000000, 1000000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
        EXPECT_EQ(truncateTowardZero(c.value), c.truncated) << c.value;
    }
}

TEST(Numeric, FormatsWithPointWhateverTheLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // may not exist; the format must not care
    EXPECT_EQ(formatFixed(1.25, 2), "1.25");
    EXPECT_EQ(formatFixed(-0.5, 1), "-0.5");
    EXPECT_EQ(formatFixed(3.0, 0), "3");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST(Numeric, ParsesTypedNumbersWithPointOrComma) {
    EXPECT_EQ(parseNumber("1,5"), 1.5);
    EXPECT_EQ(parseNumber(" 2.25 "), 2.25);
    EXPECT_EQ(parseNumber("+3"), 3.0);
    EXPECT_EQ(parseNumber("-1e3"), -1000.0);
    // Text left over after a number rejects the whole input, as do non-finite words and 1e999,
    // which is beyond a double's range.
    for (const char* bad : {"", " ", "1.2.3", "abc", "1,5x", "nan", "inf", "1e999"})
        EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
    EXPECT_EQ(parseInteger(" 42"), 42);
    EXPECT_FALSE(parseInteger("4 2").has_value());
}

}  // namespace
}  // namespace vaskoria
