// The DQ710's and M4460's settings snapshots through the real program (demo mode, the main
// window headless, "Save Settings..." and "Recall Settings..." with their dialogs answered):
// the builds' own sections and keys, a round trip of the panel and the view, and the keys a
// file may lack or hold badly.
#include <gtest/gtest.h>

#include <QToolButton>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/control_ids.h"
#include "engine/core/ini_text.h"
#include "engine/core/scope_state.h"
#include "recorder/ui/recorder_window.h"
#include "scope/ui/data_files_host.h"
#include "tests/dq710/dq710_demo_window.h"

namespace vaskoria {
namespace {

// Sections with their keys, in the file's order.
using Layout = std::vector<std::pair<std::string, std::vector<std::string>>>;
Layout layoutOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    Layout layout;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('['))
            layout.push_back({line.substr(1, line.find(']') - 1), {}});
        else if (const auto eq = line.find('='); eq != std::string::npos && !layout.empty())
            layout.back().second.push_back(line.substr(0, eq));
    }
    return layout;
}
std::vector<std::string> keysOf(const Layout& layout, const std::string& section) {
    for (const auto& [name, keys] : layout)
        if (name == section) return keys;
    return {};
}

class Dq710Snapshot : public ::testing::TestWithParam<Dq710Model>, public testing::Dq710DemoWindow {
  protected:
    Dq710Snapshot() : Dq710DemoWindow(GetParam()) {
        form->dataFilesHost->chooseFile = [this](const FileDialogRequest& request) {
            requests.push_back(request);
            return QString::fromStdString(file.string());
        };
    }

    void save() { form->dataFilesHost->SaveSettings1Click(); }
    void recall(const std::string& text = {}) {
        if (!text.empty()) std::ofstream(file, std::ios::binary) << text;
        form->dataFilesHost->RecallSettings1Click();
    }

    std::filesystem::path file = dir.path() / "scope.set";
    std::vector<FileDialogRequest> requests;
};

TEST_P(Dq710Snapshot, TheFileHoldsTheBuildsSectionsAndKeysInTheirOrder) {
    save();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("set"));
    EXPECT_EQ(requests[0].fileName, QStringLiteral("*.set"));

    const Layout layout = layoutOf(file);
    std::vector<std::string> sections;
    for (const auto& [name, keys] : layout) sections.push_back(name);
    const std::vector<std::string> expected = {
        "Interpolation", "CH1",         "Rec_CH1",  "Rec_Markers", "DSO_Markers", "FFT_Markers",
        "View",          "Time",        "Rec_Time", "FFT",         "FFT_Lin_Log", "FFT_Zoom",
        "FFT_Window",    "FFT_Options", "Trigger",  "Device"};
    EXPECT_EQ(sections, expected);

    using Keys = std::vector<std::string>;
    const Keys ranges = {"3V", "1V", "0.3V", "0.1V", "30mV", "10mV"};
    Keys ch1 = ranges;
    Keys rec = {"AC", "DC"};
    ch1.insert(ch1.end(), {"AC", "DC"});
    if (dq710()) {
        ch1.push_back("GND");
        rec.push_back("GND");
    }
    ch1.push_back("Position");
    rec.insert(rec.end(), ranges.begin(), ranges.end());
    rec.push_back("Position");
    EXPECT_EQ(keysOf(layout, "CH1"), ch1);
    EXPECT_EQ(keysOf(layout, "Rec_CH1"), rec);
    EXPECT_EQ(keysOf(layout, "View"), (Keys{"RMS_Value", "dBm_Value", "Sample_Rate"}));
    EXPECT_EQ(keysOf(layout, "FFT"),
              (Keys{"400Hz", "4kHz", "40kHz", "400kHz", "4MHz", "8MHz", "16MHz"}));
    EXPECT_EQ(keysOf(layout, "FFT_Options"), (Keys{"Maximum", "Average"}));
    EXPECT_EQ(keysOf(layout, "Trigger"),
              (Keys{"On", "Off", "CH1", "CH2", "Up", "Down", "Position"}));
    EXPECT_EQ(keysOf(layout, "Device"), (Keys{"Scope", "FFT", "Recorder", "Generator"}));
    EXPECT_EQ(keysOf(layout, "Time").size(), 19u);
    EXPECT_EQ(keysOf(layout, "Time").back(), "0.1us");

    // [Trigger] CH1 and CH2 hold the coupling buttons ("DC" is down at start).
    IniText ini(std::string(std::istreambuf_iterator<char>(std::ifstream(file).rdbuf()), {}));
    EXPECT_EQ(ini.get("Trigger", "CH1"), "0");
    EXPECT_EQ(ini.get("Trigger", "CH2"), "1");
}

TEST_P(Dq710Snapshot, ARecalledFileBringsBackThePanelAndTheSpectrumFace) {
    panel().press("SpeedButton01v1");  // 0.3V
    panel().press("SpeedButton3");     // AC
    panel().move("TrackBar1", 40);
    panel().press("SpeedButton20us");
    panel().press("SpeedButton7");   // trigger on
    panel().press("SpeedButton6");   // falling edge
    panel().press("SpeedButton18");  // the "4MHz" span
    ASSERT_TRUE(click(control::kSpectrumAnalyzer));
    ASSERT_EQ(state().display.SpectrumMode, 1);
    save();

    ASSERT_TRUE(click(control::kOscilloscope));
    panel().press("SpeedButton02v1");
    panel().press("SpeedButton4");
    panel().move("TrackBar1", 0);
    panel().press("SpeedButton1ms");
    panel().press("SpeedButton8");
    panel().press("SpeedButton5");
    ASSERT_EQ(state().display.SpectrumMode, 0);

    recall();
    const auto& p = state().panel;
    EXPECT_EQ(p.Ch1VoltsDivCode, 9);
    EXPECT_EQ(p.Ch1AcCoupling, 1);
    EXPECT_EQ(panel().controls().position("TrackBar1"), 40);
    EXPECT_EQ(p.TimeBaseCode, 94);
    EXPECT_EQ(p.TriggerOffCode, 0);
    EXPECT_EQ(p.TriggerSlope, kTriggerSlopeFalling);
    EXPECT_EQ(state().display.SpectrumMode, 1);
    EXPECT_TRUE(panel().controls().down("SpeedButton18"));
    // The recall passes through the recorder and leaves it closed.
    EXPECT_TRUE(form->SpeedButton27->isEnabled());
    EXPECT_FALSE(windows.Form1_rec && windows.Form1_rec->isVisible());
}

// Keys a file lacks change nothing (also "dBm Value" and "Sample Rate"), and the [Trigger] CH1
// and CH2 keys are never read.
TEST_P(Dq710Snapshot, MissingOrBadKeysLeaveTheirSettings) {
    const auto& d = state().display;
    const auto rms = d.ShowRms, dbm = d.ShowDbm, rate = d.ShowSampleRate;
    panel().press("SpeedButton4");  // DC
    const int position = panel().controls().position("TrackBar1");
    recall("[Trigger]\r\nCH1=1\r\nCH2=0\r\n[CH1]\r\nPosition=x\r\n");
    EXPECT_EQ(d.ShowRms, rms);
    EXPECT_EQ(d.ShowDbm, dbm);
    EXPECT_EQ(d.ShowSampleRate, rate);
    EXPECT_EQ(state().panel.Ch1AcCoupling, 0);
    EXPECT_TRUE(panel().controls().down("SpeedButton4"));
    EXPECT_EQ(panel().controls().position("TrackBar1"), position);

    // A present key still toggles its item.
    recall("[View]\r\nSample_Rate=" + std::to_string(rate ? 0 : 1) + "\r\n");
    EXPECT_NE(d.ShowSampleRate, rate);
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710Snapshot,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria
