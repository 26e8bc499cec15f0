/*
 * Generator settings are read from a real ini file in a temporary folder and written back, the way
 * a start and a close of the program would do it. The two readers fill the state, and the first
 * one also returns the file values with the window places, which a test may change before it
 * passes them to the writer. The writer's last argument decides whether those places reach the
 * file.
 */
#include "generator/core/generator_settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct SettingsFixture : ::testing::Test {
    TempDir dir;
    GeneratorLinkState link;
    // The state works on link, so a hardware code read through the state shows up in link.HW_Gen.
    // Link must be declared first.
    GeneratorState state{link};
    IniFile ini{dir / kGeneratorSettingsFile};
};

TEST_F(SettingsFixture, FirstRunKeepsDefaultsAndCloseWritesStatus) {
    const GeneratorFileValues values = readGeneratorSettings(ini, state);
    readUsbGeneratorSettings(ini, state);
    EXPECT_EQ(values.Status, 0);
    EXPECT_EQ(link.HW_Gen, 4419);
    EXPECT_EQ(state.GenComPort, "ttyUSB0");
    EXPECT_EQ(state.GenOffsetTrim, 0);
    EXPECT_EQ(state.GenGainTrim, 3);
    EXPECT_EQ(state.GenFrequency[0], 1000.0);
    EXPECT_EQ(state.GenRangeCode, 5);
    EXPECT_EQ(state.GenAmplitudeVpp, 5.0);
    EXPECT_EQ(state.GenOffsetCode, 127);
    EXPECT_EQ(state.GenWaveform, 0);
    for (const auto& place : values.places) EXPECT_FALSE(place.has_value());

    ASSERT_TRUE(writeGeneratorSettings(ini, state, values, true));
    ASSERT_TRUE(writeUsbGeneratorSettings(ini, state));
    EXPECT_EQ(ini.readInteger("MainForm", "Status", 0), 1);
    EXPECT_EQ(ini.readInteger("Calibration", "Gain", 0), 3);
    EXPECT_TRUE(ini.hasKey("Colors", "Trace_5"));
    EXPECT_FALSE(ini.hasKey("Hardware", "HW_Gen"));  // the launcher's key
}

TEST_F(SettingsFixture, StatusZeroIgnoresPlacesButCloseWritesThem) {
    writeFile(ini.path(), "[MainForm]\nStatus=0\nTop=40\nLeft=50\nWidth=400\nHeight=300\n");
    GeneratorFileValues values = readGeneratorSettings(ini, state);
    EXPECT_FALSE(values.places[0].has_value());
    // The first number is the top edge: 10 comes back under Top and 416 under Width.
    values.places[0] = GenWindowPlace{10, 20, 416, 330};
    ASSERT_TRUE(writeGeneratorSettings(ini, state, values, true));
    EXPECT_EQ(ini.readInteger("MainForm", "Top", 0), 10);
    EXPECT_EQ(ini.readInteger("MainForm", "Width", 0), 416);
    EXPECT_EQ(ini.readInteger("MainForm", "Status", 0), 1);
}

TEST_F(SettingsFixture, MinimisedCloseKeepsStoredPlaces) {
    writeFile(ini.path(), "[MainForm]\nStatus=1\nTop=40\nLeft=50\nWidth=400\nHeight=300\n");
    GeneratorFileValues values = readGeneratorSettings(ini, state);
    ASSERT_TRUE(values.places[0].has_value());
    EXPECT_EQ(values.places[0]->left, 50);
    // These numbers differ from the stored ones, so a write of the places would show as Top 1
    // instead of 40.
    values.places[0] = GenWindowPlace{1, 2, 3, 4};
    ASSERT_TRUE(writeGeneratorSettings(ini, state, values, false));
    EXPECT_EQ(ini.readInteger("MainForm", "Top", 0), 40);
}

TEST_F(SettingsFixture, StoredValuesAreBounded) {
    // Each value lies outside its range: Offset -90 becomes -3, Gain 12 becomes 7, and the port
    // name is cut from 50 to 35 characters. Status=1 is needed for the place to be read.
    writeFile(ini.path(),
              "[Hardware]\nHW_Gen=7700\nCOM_Port=" + std::string(50, 'x') +
                  "\n[Menu]\nsync mode=1\n[Calibration]\nOffset=-90\nGain=12\n"
                  "[Colors]\nBackground=99999999\n[More_Functions]\nTop=9999999\nLeft=5\n"
                  "[MainForm]\nStatus=1\n");
    const GeneratorFileValues values = readGeneratorSettings(ini, state);
    readUsbGeneratorSettings(ini, state);
    EXPECT_EQ(link.HW_Gen, 7700);
    EXPECT_EQ(state.GenComPort, std::string(35, 'x'));
    EXPECT_EQ(state.GenSyncMsb, 1);
    EXPECT_EQ(state.GenOffsetTrim, -3);
    EXPECT_EQ(state.GenGainTrim, 7);
    EXPECT_EQ(values.colors[0], 0xFFFFFFu);  // not a 24-bit colour: the default
    ASSERT_TRUE(values.places[4].has_value());
    EXPECT_EQ(values.places[4]->top, 100000);
}

}  // namespace
}  // namespace vaskoria
