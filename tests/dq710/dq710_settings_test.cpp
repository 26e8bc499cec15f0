// The DQ710's and M4460's calibration in "Oskira.ini": the model's own keys under "_710" /
// "_4460", read within their bounds (a value out of them keeps the value in force) and written
// back in the close's order; the M4460 has no time-base corrections.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/main_settings.h"
#include "engine/core/scope_state.h"
#include "platform/core/ini_file.h"
#include "tests/support/temp_dir.h"
#include "variants/dq710/core/dq710_panel.h"
#include "variants/dq710/core/dq710_profile.h"

namespace vaskoria {
namespace {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Dq710Settings, TheModelsCalibrationKeysAreReadInTheirBoundsAndWrittenInOrder) {
    testing::TempDir dir;
    const auto file = dir.path() / "Oskira.ini";
    std::ofstream(file) << "[Calibration_710]\noffs_1=140\nV1_offs1=-300\nf4us_offs=-12\n"
                           "Ch1_ad1=256\nCh1_pos2=200\nf20us_offs=abc\n"
                           "[Calibration_4460]\noffs_1=999\nV1_offs1=7\nf4us_offs=9\n";
    struct Case {
        Dq710Model model;
        int32_t offs1, v1, f4us, ad1, pos2;
    };
    const Case cases[] = {
        // Out of bounds or no number: the default in force (V1_offs1 0, Ch1_ad1 192, f20us 0).
        {Dq710Model::Dq710, 140, 0, -12, 192, 200},
        // The kit reads no time-base key.
        {Dq710Model::M4460, 128, 7, 0, 192, 224},
    };
    for (const Case& c : cases) {
        const ModelProfile& profile = dq710ModelProfile(c.model);
        SCOPED_TRACE(std::string(profile.model));
        ScopeState state;
        resetDq710Calibration(state.calibration);
        IniFile ini(file);
        readCreationSettings(ini, state, profile);
        const auto& cal = state.calibration;
        EXPECT_EQ(cal.offs_1, c.offs1);
        EXPECT_EQ(cal.v5_offs1, c.v1);
        EXPECT_EQ(cal.f5us_offs1, c.f4us);
        EXPECT_EQ(cal.f20us_offs1, 0);
        EXPECT_EQ(cal.Ch1_ad1, c.ad1);
        EXPECT_EQ(cal.Ch1_pos2, c.pos2);
    }

    ScopeState state;
    resetDq710Calibration(state.calibration);
    state.calibration.offs_1 = 131;
    state.calibration.f10us_offs1 = -4;
    const auto fresh = dir.path() / "fresh.ini";
    IniFile ini(fresh);
    ASSERT_TRUE(writeCloseSettings(ini, state, dq710Profile()));
    const std::string text = readAll(fresh);
    const auto at = [&](const char* line) { return text.find(line); };
    const auto section = at("[Calibration_710]");
    ASSERT_NE(section, std::string::npos);
    // The close's order: the time-base corrections, the offsets, the position points.
    EXPECT_LT(section, at("f20us_offs=0"));
    EXPECT_LT(at("f20us_offs=0"), at("f10us_offs=-4"));
    EXPECT_LT(at("f4us_offs=0"), at("offs_1=131"));
    EXPECT_LT(at("V10mv_offs1=0"), at("Ch1_pos0=128"));
    EXPECT_LT(at("Ch1_pos2=224"), at("Ch1_ad0=128"));
    EXPECT_LT(at("Ch1_ad1=192"), at("Ch1_ad2=62"));
    // No key of the two-channel master in the model's section.
    EXPECT_EQ(text.find("offs_2", section), std::string::npos);
    EXPECT_EQ(text.find("trg_ch1_min", section), std::string::npos);
}

}  // namespace
}  // namespace vaskoria
