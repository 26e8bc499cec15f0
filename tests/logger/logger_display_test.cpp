#include "logger/core/logger_display.h"

#include <gtest/gtest.h>

#include "logger/core/logger_engine.h"

namespace vaskoria::logger {
namespace {

TEST(LoggerVoltmeter, DigitsHoldsAndOverrange) {
    EXPECT_EQ(VoltmeterPanel::digitsOf(6.25), (std::array<int, 4>{0, 6, 2, 5}));
    EXPECT_EQ(VoltmeterPanel::digitsOf(29.999), (std::array<int, 4>{3, 0, 0, 0}));
    EXPECT_EQ(VoltmeterPanel::digitsOf(0.0), (std::array<int, 4>{0, 0, 0, 0}));

    VoltmeterPanel panel;
    panel.setMaxChecked(true);
    panel.setMinChecked(true);
    panel.update(6.25, false, "12:00:00   1.1.2027");
    EXPECT_EQ(panel.maxLabel, "6.25V\t12:00:00   1.1.2027");
    EXPECT_EQ(panel.minLabel, "6.25V\t12:00:00   1.1.2027");
    // Equal values change nothing: strictly greater or smaller is needed.
    panel.update(6.25, false, "12:00:01   1.1.2027");
    EXPECT_EQ(panel.maxLabel, "6.25V\t12:00:00   1.1.2027");
    EXPECT_EQ(panel.minLabel, "6.25V\t12:00:00   1.1.2027");
    panel.update(7.0, false, "12:00:02   1.1.2027");
    EXPECT_EQ(panel.maxHold, 7.0);
    EXPECT_EQ(panel.minHold, 6.25);
    // Overrange: four bars, the holds untouched.
    panel.update(30.0, true, "12:00:03   1.1.2027");
    EXPECT_TRUE(panel.overrange);
    EXPECT_EQ(panel.digits, (std::array<int, 4>{0, 7, 0, 0}));
    EXPECT_EQ(panel.maxHold, 7.0);
    // Unchecking resets the hold (the label stays), so checking again takes the next value.
    panel.setMaxChecked(false);
    EXPECT_EQ(panel.maxLabel, "7.00V\t12:00:02   1.1.2027");
    panel.setMaxChecked(true);
    panel.update(1.0, false, "12:00:04   1.1.2027");
    EXPECT_EQ(panel.maxLabel, "1.00V\t12:00:04   1.1.2027");
    EXPECT_FALSE(panel.overrange);

    EXPECT_EQ(valueReadout(6.25, 53), "6.25V");
    EXPECT_EQ(valueReadout(15.0, 255), "----V");
}

}  // namespace
}  // namespace vaskoria::logger
