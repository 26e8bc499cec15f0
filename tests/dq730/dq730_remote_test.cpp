// "ShareDQ730Data": the commands of the shared interpreter with the DQ730's range and time
// indexes.

#include <gtest/gtest.h>

#include "engine/core/scope_link_server.h"
#include "variants/dq730/core/dq730_tables.h"

namespace vaskoria {
namespace {

using Control = ScopePanelPress::Control;

TEST(Dq730Remote, CommandsSelectTheDq730Rows) {
    // Time/div: 12 is "10us" (code 32); 14 "2us" is the last; 15 and beyond do nothing.
    const auto t12 = decodeScopeCommand(3, 12);
    ASSERT_TRUE(t12);
    const auto row = dq730RemoteTimeBase(t12->value);
    ASSERT_TRUE(row);
    EXPECT_EQ(dq730TimeBase(*row)->timeBaseCode, 32);
    EXPECT_EQ(dq730RemoteTimeBase(14), TimeBaseId::T2us);
    EXPECT_EQ(dq730RemoteTimeBase(0), TimeBaseId::T100ms);
    for (const int32_t index : {15, 18, -1}) {
        const auto press = decodeScopeCommand(3, index);
        EXPECT_FALSE(press && dq730RemoteTimeBase(press->value)) << index;
    }
    // Volts/div: 0 "15V" .. 7 "5mV"; 8 does nothing.
    EXPECT_EQ(dq730RemoteRange(0), 27);
    EXPECT_EQ(dq730RemoteRange(3), 13);
    EXPECT_EQ(dq730RemoteRange(7), 6);
    const auto r8 = decodeScopeCommand(1, 8);
    EXPECT_FALSE(r8 && dq730RemoteRange(r8->value));
    // Clamped arguments: positions to -128..127, the source to CH1..EXT.
    EXPECT_EQ(decodeScopeCommand(6, 300), (ScopePanelPress{Control::Ch1Position, 127}));
    EXPECT_EQ(decodeScopeCommand(6, -300), (ScopePanelPress{Control::Ch1Position, -128}));
    EXPECT_EQ(decodeScopeCommand(10, -1), (ScopePanelPress{Control::TriggerSource, 0}));
    EXPECT_EQ(decodeScopeCommand(10, 7), (ScopePanelPress{Control::TriggerSource, 2}));
}

}  // namespace
}  // namespace vaskoria
