// Settings snapshots: the written order, the recall's order and rules, a round trip through
// the front panel, reals with either separator, and values that take their defaults.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ini_text.h"
#include "engine/core/settings_snapshot.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_ports.h"
#include "tests/support/second_model_profile.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

// The windows beside the front panel: marks and edits held here, presses recorded.
struct RecordingHooks : SnapshotHooks {
    // std::less<> lets find take the string_view the hooks are called with, without building a
    // std::string first.
    std::map<std::string, bool, std::less<>> marks;
    std::map<std::string, std::string, std::less<>> texts;
    std::vector<std::string> clicks;
    bool generator = false;
    double frequency = 1000, amplitude = 1;
    std::vector<double> generatorSet;
    // Counts the calls of recallFinished, so a test can tell one call from none or several.
    int finished = 0;

    // A name no one has set reads as unchecked, so a test lists just the marks it needs.
    bool checked(std::string_view name) const override {
        const auto it = marks.find(name);
        return it != marks.end() && it->second;
    }
    void setChecked(std::string_view name, bool on) override { marks[std::string(name)] = on; }
    void click(std::string_view handler) override { clicks.emplace_back(handler); }
    // An unknown name gives an empty string, the same answer as a text that was set to empty.
    std::string text(std::string_view name) const override {
        const auto it = texts.find(name);
        return it == texts.end() ? std::string() : it->second;
    }
    void setText(std::string_view name, std::string_view text) override {
        texts[std::string(name)] = std::string(text);
    }
    bool generatorCreated() const override { return generator; }
    double generatorFrequency() const override { return frequency; }
    double generatorAmplitude() const override { return amplitude; }
    // Holds the last call's arguments in the order frequency, offset, amplitude. An empty vector
    // means the recall has not set the generator, which some tests check.
    void setGenerator(double f, double offset, double a) override { generatorSet = {f, offset, a}; }
    void recallFinished() override { ++finished; }
};

// A whole scope without a device or windows. The link and the pump are declared before the engine
// because its initialiser takes references to them and members are built in declaration order. The
// model given goes to the engine, while the back end is built from the DQU7700 profile in either
// case.
struct Scope {
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine;
    testing::RecordingScreenPort screenPort;
    testing::RecordingWindowPort windowPort;
    RecordingHooks hooks;
    explicit Scope(const ModelProfile& model = dqu7700Profile())
        : engine{usbScopeBackEnd(link, dqu7700Profile()), pump, model} {
        engine.connectScreen(screenPort);
        engine.connectWindow(windowPort);
        engine.state().flags.DemoMode = 1;
    }
    FrontPanel& panel() { return engine.frontPanel(); }
    PanelControls& controls() { return engine.frontPanel().controls(); }
};

// Lists section names in file order, repeats included. For "[Time]" at 0 the closing bracket is at
// 5, so 5 - 0 - 1 = 4 characters are taken. Each '[' counts as a header, so the texts passed in
// must have none in their keys or values.
std::vector<std::string> sectionsOf(const std::string& text) {
    std::vector<std::string> sections;
    for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1))
        sections.push_back(text.substr(at + 1, text.find(']', at) - at - 1));
    return sections;
}

// The first half writes into an empty text and checks the full section order. The second writes
// into a text that already has content, with the generator present.
TEST(SettingsSnapshot, SectionsAreWrittenInOrderAndTheGeneratorOnlyWhenItExists) {
    Scope scope;
    IniText ini;
    writeSnapshot(ini, scope.panel(), scope.hooks);
    // The whole list is compared, so a section that is added, dropped or moved fails the test.
    // Freq, Wave and Signal are not in it because the hooks report no generator.
    const std::vector<std::string> expected = {
        "Delay",      "Persistence", "Interpolation", "CH1",         "CH2",         "Rec_CH1",
        "Rec_CH2",    "Rec_Markers", "DSO_Markers",   "FFT_Markers", "Math",        "Average",
        "View",       "Time",        "Rec_Time",      "FFT",         "FFT_Lin_Log", "FFT_Zoom",
        "FFT_Window", "FFT_Options", "Time_GS",       "Trigger",     "Device"};
    EXPECT_EQ(sectionsOf(ini.text()), expected);
    // These are the settings a fresh panel starts with: 1 ms/div, 1 V/div on CH1 and averaging
    // off.
    EXPECT_EQ(ini.get("Time", "1ms"), "1");
    EXPECT_EQ(ini.get("CH1", "1V"), "1");
    EXPECT_EQ(ini.get("Average", "Off"), "1");
    // A missing generator is written as "0", so the key itself is present.
    EXPECT_EQ(ini.get("Device", "Generator"), "0");
    // get returns an optional, so this checks that the key is absent, not that its value is "0".
    EXPECT_FALSE(ini.get("FFT", "60Hz"));

    scope.hooks.generator = true;
    scope.hooks.frequency = 1234.5;
    // [Signal] already stands in this text, so its new keys join it there and no second [Signal]
    // is made. New sections go to the end, which is why the last one is Wave and not Signal.
    IniText withGenerator("[Old]\r\nkept=yes\r\n[Signal]\r\nOld=1\r\n");
    writeSnapshot(withGenerator, scope.panel(), scope.hooks);
    EXPECT_EQ(withGenerator.get("Signal", "Frequency"), "1234.5");
    EXPECT_EQ(withGenerator.get("Old", "kept"), "yes");  // other sections and keys stay
    // Old is not a key the snapshot writes, so it survives inside a section that was written to.
    // The lower-case lookup also shows that names match without regard to case.
    EXPECT_EQ(withGenerator.get("signal", "old"), "1");
    EXPECT_EQ(sectionsOf(withGenerator.text()).back(), "Wave");
}

// Sets up one scope, saves it to a file, recalls the file into a fresh scope and compares the two.
// A setting added to the snapshot should be changed here to a value other than its default, as
// otherwise the comparison would pass without the recall doing anything.
TEST(SettingsSnapshot, WrittenAndRecalledGivesTheSamePanel) {
    Scope before;
    auto& p = before.panel();
    auto& c = before.controls();
    // Setting a button down and running its handler are separate steps here. The test needs both,
    // since it later compares the button as well as the engine state the handler leaves. The name
    // is no guide to the value: this button goes with 0.2 ms/div.
    c.setDown("SpeedButton05ms");
    p.timeBaseClick(TimeBaseId::T02ms);  // 0.2 ms/div
    c.setDown("x101");
    p.probeClick(1, true);
    c.setDown("SpeedButton50mv1");
    p.press("SpeedButton50mv1");
    c.setDown("SpeedButton29");
    p.press("SpeedButton29");
    c.setDown("SpeedButton__ac2");
    p.couplingClick(2, PanelCoupling::Ac);
    c.setDown("SpeedButton7");
    p.SpeedButton7Click();
    c.setDown("SpeedButton4");
    p.triggerSourceClick(kTriggerSourceCh2);
    c.setDown("SpeedButton6");
    p.triggerEdgeClick(kTriggerSlopeFalling);
    c.setPosition("TrackBar3", 200);
    p.TrackBar3Change();
    // A negative position checks that the sign survives being written as text and read back.
    c.setPosition("TrackBar1", -40);
    p.positionChange(1);
    c.setPosition("TrackBar2", 55);
    p.positionChange(2);
    c.setDown("CH2on", false);
    p.channelOnClick(2);
    c.setCaption("Edit1", "12.5");
    // Selects an average of 16, which is the literal expected after the recall.
    before.engine.acquisition().N161Click();
    before.engine.state().display.PersistenceDuration = 63;
    // This text belongs to a window beside the panel, so it travels through the hooks and not
    // through the panel's controls.
    before.hooks.texts["Persistence.Edit1"] = "300";

    testing::TempDir dir;
    // Asserted and not just expected, because the comparisons below mean nothing without a written
    // file.
    ASSERT_TRUE(saveSnapshotFile(dir / "a.set", p, before.hooks));

    // Nothing is shared with the first scope, so a changed value can arrive here through the file
    // alone.
    Scope after;
    recallSnapshotFile(dir / "a.set", after.panel(), after.engine.acquisition(), after.hooks);
    const auto& s0 = before.engine.state();
    const auto& s1 = after.engine.state();
    // Most codes are compared with the first scope's state and not with literals, so the test
    // holds whatever code a button stands for.
    EXPECT_EQ(s1.panel.TimeBaseCode, s0.panel.TimeBaseCode);
    EXPECT_EQ(s1.panel.Ch1VoltsDivCode, s0.panel.Ch1VoltsDivCode);
    EXPECT_EQ(s1.panel.Ch2VoltsDivCode, s0.panel.Ch2VoltsDivCode);
    EXPECT_EQ(s1.channels.Ch1ProbeX10, 1);
    EXPECT_EQ(s1.panel.Ch2AcCoupling, s0.panel.Ch2AcCoupling);
    EXPECT_EQ(s1.panel.TriggerSource, s0.panel.TriggerSource);
    EXPECT_EQ(s1.panel.TriggerSlope, s0.panel.TriggerSlope);
    EXPECT_EQ(s1.panel.TriggerOffCode, s0.panel.TriggerOffCode);
    EXPECT_EQ(s1.panel.TriggerLevel, s0.panel.TriggerLevel);
    EXPECT_EQ(s1.panel.AverageCount, 16);
    EXPECT_EQ(s1.display.PersistenceDuration, 63);
    EXPECT_EQ(after.hooks.texts["Persistence.Edit1"], "300");
    // CH1on was not touched above. It starts down and must still be down after the recall.
    for (const char* name :
         {"SpeedButton05ms", "x101", "SpeedButton50mv1", "SpeedButton29", "SpeedButton__ac2",
          "SpeedButton7", "SpeedButton4", "SpeedButton6", "CH1on"})
        EXPECT_TRUE(after.controls().down(name)) << name;
    EXPECT_FALSE(after.controls().down("CH2on"));
    // SpeedButton2ms is down on a fresh panel, so the recall has to release it as well as press
    // the stored time/div button.
    EXPECT_FALSE(after.controls().down("SpeedButton2ms"));
    EXPECT_EQ(after.controls().position("TrackBar1"), -40);
    EXPECT_EQ(after.controls().position("TrackBar2"), 55);
    EXPECT_EQ(after.controls().caption("Edit1"), "12.5");
    EXPECT_EQ(s1.channels.ProbeWarningOff, s0.channels.ProbeWarningOff);
    // The end of the recall is reported exactly once, however many settings it carried.
    EXPECT_EQ(after.hooks.finished, 1);
}

// Each model writes and recalls the time/div and span buttons of its own rows, keyed by
// caption: on the second model (no "1s" row) every row sits one place earlier.
class SnapshotModels : public ::testing::TestWithParam<const ModelProfile*> {};
// The model name becomes the suffix of each test's name, so it must be unique and hold just
// letters, digits and underscores, as the test framework demands.
INSTANTIATE_TEST_SUITE_P(, SnapshotModels,
                         ::testing::Values(&dqu7700Profile(), &testing::secondModelProfile()),
                         [](const auto& info) { return std::string(info.param->model); });

// Presses a row's time/div button and its span button, writes, then recalls into a fresh scope of
// the same model. Both models must give the same keys and codes although their rows stand at
// different places, so a recall that went by row number would fail on one of them.
TEST_P(SnapshotModels, TimeAndSpanButtonsRoundTripByRow) {
    const ModelProfile& model = *GetParam();
    // timeBase gives a null pointer for a row the model does not have.
    const bool hasOneSecond = model.timeBase(TimeBaseId::T1s) != nullptr;
    // The two keys are the captions the snapshot is written under, and the code is what the engine
    // must hold after the recall. For T20ms these are "20ms", "3kHz" and 65 on either model.
    struct Case {
        TimeBaseId id;
        std::string_view timeKey, spanKey;
        uint8_t code;
    };
    for (const Case& c : {Case{TimeBaseId::T20ms, "20ms", "3kHz", 65},
                          Case{TimeBaseId::T500ms, "500ms", "120Hz", 5},
                          Case{TimeBaseId::T5us, "5us", "25MHz", 32}}) {
        const std::string_view span = model.timeBase(c.id)->spanControl;
        Scope before(model);
        before.panel().pressTimeBase(c.id);
        // The span button is set down on its own, so its key is checked separately from the
        // time/div key.
        before.controls().setDown(span);
        IniText ini;
        writeSnapshot(ini, before.panel(), before.hooks);
        EXPECT_EQ(ini.get("Time", c.timeKey), "1") << c.timeKey;
        EXPECT_EQ(ini.get("FFT", c.spanKey), "1") << c.spanKey;
        // The released default button is written as "0" and not left out.
        EXPECT_EQ(ini.get("Time", "1ms"), "0");
        // The key exists exactly when the model has the row: the second model writes no "1s" at
        // all, not even as "0".
        EXPECT_EQ(ini.get("Time", "1s").has_value(), hasOneSecond);

        Scope after(model);
        recallSnapshot(ini, after.panel(), after.engine.acquisition(), after.hooks,
                       RecallEntry::Menu);
        EXPECT_EQ(after.engine.state().panel.TimeBaseCode, c.code) << c.timeKey;
        EXPECT_TRUE(after.controls().down(model.timeBaseControl(c.id))) << c.timeKey;
        EXPECT_TRUE(after.controls().down(span)) << c.spanKey;
        EXPECT_FALSE(after.controls().down("SpeedButton2ms")) << c.timeKey;
    }
}

TEST_P(SnapshotModels, ARowTheModelLacksLeavesTheTimeBase) {
    Scope scope(*GetParam());
    const auto code = scope.engine.state().panel.TimeBaseCode;
    // The snapshot asks for 1 s/div and releases the default 1 ms/div. With the row the code
    // becomes 16. Without it the "1s" key is ignored, and the "0" for 1ms must not change the time
    // base by itself.
    IniText ini("[Time]\r\n1s=1\r\n1ms=0\r\n");
    recallSnapshot(ini, scope.panel(), scope.engine.acquisition(), scope.hooks, RecallEntry::Menu);
    if (GetParam()->timeBase(TimeBaseId::T1s))
        EXPECT_EQ(scope.engine.state().panel.TimeBaseCode, 16);
    else
        EXPECT_EQ(scope.engine.state().panel.TimeBaseCode, code);
}

// Whatever a snapshot holds, the recall presses no handler of the windows beside the panel that
// is missing from the list the windows are checked against.
TEST(SettingsSnapshot, EveryWindowHandlerTheRecallPressesIsListed) {
    Scope scope;
    scope.hooks.generator = true;
    // A real snapshot is the starting point, so a key added to the format is covered here without
    // a change to this test. The generator is switched on to bring in its sections too.
    IniText written;
    writeSnapshot(written, scope.panel(), scope.hooks);
    std::string ones = written.text(), zeros = written.text();
    // Turns each value that is exactly "0" into "1". The match includes the line end, so "=10" and
    // "=0.5" are left alone, and it relies on the snapshot being written with CR LF. A changed
    // place no longer matches, so the search moves on from the same position.
    for (size_t at = 0; (at = ones.find("=0\r", at)) != std::string::npos;) ones[at + 1] = '1';
    for (size_t at = 0; (at = zeros.find("=1\r", at)) != std::string::npos;) zeros[at + 1] = '0';
    const auto listed = snapshotWindowHandlers(dqu7700Profile());
    size_t pressed = 0;
    // Both extremes are recalled, each into a fresh scope, because a handler may be pressed for
    // just one of the two values.
    for (const std::string& text : {ones, zeros}) {
        Scope recalled;
        recallSnapshot(IniText(text), recalled.panel(), recalled.engine.acquisition(),
                       recalled.hooks);
        pressed += recalled.hooks.clicks.size();
        for (const auto& click : recalled.hooks.clicks)
            EXPECT_NE(std::find(listed.begin(), listed.end(), click), listed.end()) << click;
    }
    // Keeps the test from passing emptily: with no clicks recorded, the loop above would have
    // checked nothing. The sum covers both recalls.
    EXPECT_GT(pressed, 40u);
}

// A model writes and recalls only what it has: the one-channel model has no CH2, probes, Delay
// tab, math items, recorder or generator, and its own range captions and trigger buttons. A
// DQU7700 snapshot with every key set recalls on it without reaching the windows by a name the
// model lacks.
TEST(SettingsSnapshot, AModelKeepsOnlyItsOwnControls) {
    const ModelProfile& model = testing::oneChannelModelProfile();
    Scope scope(model);
    scope.hooks.generator = true;  // even with a generator panel somewhere, this build has none
    IniText ini;
    writeSnapshot(ini, scope.panel(), scope.hooks);
    // Against the DQU7700's list, Delay, CH2, Math, Time_GS and the Rec_ sections are gone, and
    // the others keep their order.
    const std::vector<std::string> expected = {
        "Persistence", "Interpolation", "CH1",         "DSO_Markers", "FFT_Markers",
        "Average",     "View",          "Time",        "FFT",         "FFT_Lin_Log",
        "FFT_Zoom",    "FFT_Window",    "FFT_Options", "Trigger",     "Device"};
    EXPECT_EQ(sectionsOf(ini.text()), expected);
    // The range caption is the key, so it is read from the profile and not spelled out. It reads
    // "0" below because the first range is not the model's default.
    const std::string first(model.voltsDivRanges.front().captionX1);
    EXPECT_EQ(ini.get("CH1", first), "0");
    EXPECT_EQ(ini.get("CH1", "DC"), "1");
    EXPECT_FALSE(ini.get("CH1", "x1"));
    EXPECT_FALSE(ini.get("CH1", "2V"));
    // Only the presence of these trigger keys is checked here, not their values.
    for (const char* key : {"On", "Off", "CH1", "Ext", "Up", "Down"})
        EXPECT_TRUE(ini.get("Trigger", key)) << key;
    EXPECT_FALSE(ini.get("Trigger", "CH2"));
    EXPECT_FALSE(ini.get("Device", "Recorder"));
    EXPECT_FALSE(ini.get("Device", "Generator"));

    // Its own buttons come back by its own keys.
    ini.set("CH1", first, "1");
    // The default range is cleared along with setting the new one, because a written snapshot has
    // a single "1" among the buttons of a group. Coupling and trigger source are switched the same
    // way below.
    ini.set("CH1", std::string(model.range(model.defaultVoltsDivCode)->captionX1), "0");
    ini.set("CH1", "DC", "0");
    ini.set("CH1", "GND", "1");
    ini.set("Trigger", "CH1", "0");
    ini.set("Trigger", "Ext", "1");
    Scope after(model);
    recallSnapshot(ini, after.panel(), after.engine.acquisition(), after.hooks);
    EXPECT_EQ(after.engine.state().panel.Ch1VoltsDivCode, model.voltsDivRanges.front().code);
    EXPECT_TRUE(after.controls().down("CouplingGnd"));
    EXPECT_EQ(after.engine.state().panel.TriggerSource, kTriggerSourceExt);

    // Every key of the DQU7700's snapshot set.
    Scope dqu7700;
    dqu7700.hooks.generator = true;
    IniText full;
    writeSnapshot(full, dqu7700.panel(), dqu7700.hooks);
    std::string ones = full.text();
    // Every "0" becomes "1" as in the handler test, so the recall is asked for each switch the
    // DQU7700 has, including those this model lacks.
    for (size_t at = 0; (at = ones.find("=0\r", at)) != std::string::npos;) ones[at + 1] = '1';
    Scope recalled(model);
    recallSnapshot(IniText(ones), recalled.panel(), recalled.engine.acquisition(), recalled.hooks);
    const auto listed = snapshotWindowHandlers(model);
    for (const auto& click : recalled.hooks.clicks)
        EXPECT_NE(std::find(listed.begin(), listed.end(), click), listed.end()) << click;
    // Candidates are the DQU7700's control names and the range buttons of both its channels. Names
    // this model also uses are skipped in the loop below.
    std::vector<std::string_view> lacked;
    for (const PanelButton& b : dqu7700Profile().controls) lacked.push_back(b.name);
    for (const VoltsDivRange& r : dqu7700Profile().voltsDivRanges)
        lacked.insert(lacked.end(), {r.ch1Control, r.ch2Control});
    for (const std::string_view name : lacked) {
        if (recalled.controls().contains(name)) continue;  // a name both models use
        // A lacking control could reach the windows in two ways, as a mark set under its name or
        // as a press of its "Click" handler, so both records are searched.
        EXPECT_FALSE(recalled.hooks.marks.contains(name)) << name;
        EXPECT_EQ(std::find(recalled.hooks.clicks.begin(), recalled.hooks.clicks.end(),
                            std::string(name) + "Click"),
                  recalled.hooks.clicks.end())
            << name;
    }
    for (const auto& [mark, on] : recalled.hooks.marks) EXPECT_FALSE(mark.starts_with("Rec."));
    // The snapshot says Generator=1 and carries generator values, yet they must not be passed on
    // for a model without a generator.
    EXPECT_TRUE(recalled.hooks.generatorSet.empty());
}

// Values that are no numbers, or out of their range, leave each control and setting as it was.
TEST(SettingsSnapshot, AnEmptyOrBadSnapshotKeepsThePanel) {
    Scope scope;
    auto& display = scope.engine.state().display;
    // Known values are put in first, so that an overwrite by the recall would show in the checks
    // below.
    display.PersistenceDuration = 63;
    display.PersistenceDepthMask = 15;
    scope.panel().move("TrackBar1", -20);
    const auto code = scope.engine.state().panel.TimeBaseCode;
    // Covers the ways a value can be bad: letters, nothing after the '=', a fraction for a switch,
    // a negative duration and one that is too large. On=0.5 must not count as off, so CH1on stays
    // down.
    recallSnapshot(IniText("[Time]\r\n1ms=x\r\n5ms=\r\n[CH1]\r\nPosition=abc\r\nOn=0.5\r\n"
                           "[Persistence]\r\nDuration=-3\r\nDuration2=99999\r\n"),
                   scope.panel(), scope.engine.acquisition(), scope.hooks);
    EXPECT_EQ(scope.engine.state().panel.TimeBaseCode, code);
    EXPECT_TRUE(scope.controls().down("SpeedButton2ms"));
    EXPECT_TRUE(scope.controls().down("CH1on"));
    EXPECT_EQ(scope.controls().position("TrackBar1"), -20);
    EXPECT_EQ(display.PersistenceDuration, 63);
    EXPECT_EQ(display.PersistenceDepthMask, 15);
    EXPECT_TRUE(scope.hooks.generatorSet.empty());  // [Device] Generator reads as 0
}

TEST(SettingsSnapshot, GeneratorRealsTakeAPointOrACommaAndABadOneItsDefault) {
    // Reals are written with the digits they need and no exponent: 0.1 has no trailing digits, and
    // 1234567.125 keeps all ten of its own.
    EXPECT_EQ(formatSnapshotReal(0.1), "0.1");
    EXPECT_EQ(formatSnapshotReal(1234567.125), "1234567.125");
    EXPECT_EQ(parseSnapshotReal("2,5"), 2.5);
    EXPECT_EQ(parseSnapshotReal("2.5"), 2.5);
    // The whole text must be a number, so a unit behind it rejects the value and does not give
    // 2.5. "nan" is rejected as well, although common number parsers accept it.
    EXPECT_FALSE(parseSnapshotReal("2.5V"));
    EXPECT_FALSE(parseSnapshotReal("nan"));

    Scope scope;
    // "12,5" is read as 12.5, "loud" is no number and gives the default amplitude 1, and the
    // offset is passed as 0. One bad value does not discard the good one beside it.
    recallSnapshot(IniText("[Device]\r\nGenerator=1\r\n[Signal]\r\nFrequency=12,5\r\n"
                           "Amplitude=loud\r\n"),
                   scope.panel(), scope.engine.acquisition(), scope.hooks);
    EXPECT_EQ(scope.hooks.generatorSet, (std::vector<double>{12.5, 0.0, 1.0}));
    EXPECT_EQ(scope.hooks.clicks.back(), "Gen.TrackBar2Change");  // the recall carried on
}

TEST(IniTextTest, KeysMatchWithoutCaseAndWritesKeepOtherLines) {
    // The second [A] is there to show that neither reads nor writes reach it while the first one
    // exists.
    IniText ini("; note\n[A]\nx=1\n\n[b]\ny = two\n[A]\nx=shadow\n");
    EXPECT_EQ(ini.get("a", "X"), "1");
    // Spaces around the '=' are not part of the key or the value.
    EXPECT_EQ(ini.get("B", "Y"), "two");
    ini.set("A", "x", "3");
    // A new key goes behind the last key of its section and before the blank line, so the gap
    // between the sections stays.
    ini.set("A", "z", "4");
    ini.set("C", "k", "v");
    // Changed and new lines have no spaces around the '=', while "y = two" keeps its own. A new
    // section is set off by a blank line, and the line ends stay plain LF as in the input.
    EXPECT_EQ(ini.text(), "; note\n[A]\nx=3\nz=4\n\n[b]\ny = two\n[A]\nx=shadow\n\n[C]\nk=v\n");
}

// A name given twice counts where it stands first: the first key of a name in the first section
// of a name, also after writes have moved the lines; a key only in a later section of the same
// name is not found, and writing it adds it to the first.
TEST(IniTextTest, TheFirstSectionAndTheFirstKeyOfANameCount) {
    // [A] and [a] are the same section name, and so are the keys k and K, so this text holds a
    // repeated section and a repeated key.
    IniText ini("[A]\nk=1\nK=2\n;k=c\n[B]\nk=b\n[a]\nk=3\nonly=4\n");
    EXPECT_EQ(ini.get("A", "k"), "1");
    EXPECT_EQ(ini.get("a", "only"), std::nullopt);
    EXPECT_EQ(ini.get("A", ";k"), std::nullopt);  // a comment is no key
    ini.set("A", "new", "n");                     // moves every later line down
    // Replaces the first k line and takes over the spelling used in the call, so "k=1" becomes
    // "K=5" while "K=2" below it stays.
    ini.set("a", "K", "5");
    // The key exists in the later [a] but not in the first section, so it is added there, behind
    // "new", and "only=4" is left as it was.
    ini.set("A", "only", "6");
    EXPECT_EQ(ini.get("A", "k"), "5");
    EXPECT_EQ(ini.get("A", "only"), "6");
    // The lines added to [A] have moved [B] down, and its key must still be found.
    EXPECT_EQ(ini.get("B", "k"), "b");
    EXPECT_EQ(ini.text(), "[A]\nK=5\nK=2\n;k=c\nnew=n\nonly=6\n[B]\nk=b\n[a]\nk=3\nonly=4\n");
}

}  // namespace
}  // namespace vaskoria
