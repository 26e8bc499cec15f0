// The DQ710's and M4460's settings snapshots through the real program (demo mode, the main
// window headless, "Save Settings..." and "Recall Settings..." with their dialogs answered):
// the builds' own sections and keys, a round trip of the panel and the view, and the keys a
// file may lack or hold badly.
#include <gtest/gtest.h>

#include <QToolButton>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/acquisition.h"
#include "engine/core/capture_buffers.h"
#include "engine/core/control_ids.h"
#include "engine/core/front_panel.h"
#include "engine/core/ini_text.h"
#include "engine/core/scope_device.h"
#include "engine/core/scope_state.h"
#include "engine/core/settings_snapshot.h"
#include "platform/core/link_blocks.h"
#include "platform/core/shared_block.h"
#include "recorder/ui/recorder_window.h"
#include "scope/ui/data_files_host.h"
#include "tests/dq710/dq710_demo_window.h"
#include "tests/support/fake_event_pump.h"
#include "variants/dq710/core/dq710_profile.h"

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

// Every capture is published with the rate of the row it was taken on and the full scale of
// its range (eight divisions, in mV).
TEST_P(Dq710Snapshot, TheSharedCaptureTakesTheRowsRateAndTheRangesFullScale) {
    struct Row {
        const char* range;
        const char* time;
        int32_t rate;
        int32_t fullScale;
    };
    const Row rows[] = {
        {"SpeedButton05v1", "SpeedButton10us", 16000000, 24000},  // "3V", "10us"
        {"SpeedButton10mv1", "SpeedButton50ms", 800, 80},         // "10mV", "40ms"
    };
    SharedBlock& dso = *engine.sharedBlocks()->SharedCaptureView;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.time);
        panel().press(r.range);
        panel().press(r.time);
        dso.setWord(TSharedCapture::kNewData, 0);
        engine.SpeedButtonRunClick(true);
        for (int i = 0; i < 12 && state().acquisition.FastTimer1Enabled; ++i) {
            pump.now += std::chrono::milliseconds(20);
            engine.acquisition().FastTimer1Timer();
        }
        engine.SpeedButtonRunClick(false);
        ASSERT_EQ(dso.word(TSharedCapture::kNewData), 1);
        EXPECT_EQ(dso.word(TSharedCapture::kCh1Section + TSharedCapture::kRate), r.rate);
        EXPECT_EQ(dso.word(TSharedCapture::kCh1Section + TSharedCapture::kFullScale), r.fullScale);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, Dq710Snapshot,
                         ::testing::Values(Dq710Model::Dq710, Dq710Model::M4460),
                         [](const auto& info) {
                             return std::string(info.param == Dq710Model::Dq710 ? "DQ710"
                                                                                : "M4460");
                         });

}  // namespace
}  // namespace vaskoria

namespace vaskoria {
namespace {

// The recall's calls into the windows beside the front panel, in order.
struct RecordingHooks : SnapshotHooks {
    bool generatorCreated() const override { return true; }
    bool checked(std::string_view name) const override { return down.contains(std::string(name)); }
    void setChecked(std::string_view name, bool on) override {
        if (on)
            down.insert(std::string(name));
        else
            down.erase(std::string(name));
    }
    void click(std::string_view handler) override {
        if (handler.starts_with("Gen.") || handler == "SpeedButton25Click")
            calls.emplace_back(handler);
    }
    void setPosition(std::string_view name, int position) override {
        // The recorder's slider is recalled too; only the generator's order is looked at.
        if (name.starts_with("Gen."))
            calls.push_back(std::string(name) + "=" + std::to_string(position));
    }
    void setGenerator(double frequency, double, double amplitude) override {
        calls.push_back("set " + formatSnapshotReal(frequency) + " " +
                        formatSnapshotReal(amplitude));
    }
    std::vector<std::string> calls;
    std::set<std::string> down;
};

// The DQ710 builds recall the generator's range and wave, then hand frequency and amplitude
// to the panel, then set the offset and last the symmetry.
TEST(Dq710SnapshotGenerator, KeysAreRecalledInTheBuildsOrder) {
    ScopeState state;
    testing::FakeEventPump pump;
    DemoScopeDevice device{state};
    FrontPanel panel(dq710Profile(), state, device, pump);
    CaptureBuffers buffers;
    Acquisition acquisition(state, buffers, device, panel, pump);
    state.flags.DemoMode = 1;
    RecordingHooks hooks;
    recallSnapshot(IniText("[Device]\r\nGenerator=1\r\n[Freq]\r\n1kHz=1\r\n[Wave]\r\nSine=1\r\n"
                           "[Signal]\r\nFrequency=440\r\nAmplitude=2\r\nOffset=130\r\n"
                           "Symmetry=40\r\n"),
                   panel, acquisition, hooks);
    const std::vector<std::string> expected = {"SpeedButton25Click",     "Gen.SpeedButton9Click",
                                               "Gen.SpeedButton10Click", "set 440 2",
                                               "Gen.TrackBar2=130",      "Gen.TrackBar2Change",
                                               "Gen.TrackBar4=40",       "Gen.TrackBar4Change"};
    EXPECT_EQ(hooks.calls, expected);
}

}  // namespace
}  // namespace vaskoria
