// Both DQ730 builds in demo mode through their real windows: the transient recorder records the
// demo traces, and its "Oscilloscope" button gives back the oscilloscope as it was (its ranges,
// time base, trigger and the captures they give), the recorder's own demo ranges left behind.
// No register of the port is touched.

#include <gtest/gtest.h>

#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/capture_frame.h"
#include "recorder/ui/recorder_window.h"
#include "tests/dq730/dq730_build_rig.h"
#include "tests/support/recording_parallel_port.h"
#include "tests/support/runtime_dir.h"
#include "tests/support/temp_dir.h"
#include "variants/dq730/core/dq730_profile.h"

namespace vaskoria {
namespace {

using namespace std::chrono_literals;

// What of the oscilloscope must come back.
struct ScopeSettings {
    // settingsOf fills this struct by position, so a field added or moved here must be added or
    // moved there too.
    uint8_t ch1Code, ch2Code, timeBaseCode, triggerOffCode;
    int32_t timeDiv10ns, ch1Offset, ch2Offset;
    std::string ch1Text, ch2Text, timeText;
    // Compares all members, so a single leftover from the recorder, even just a caption, makes the
    // settings unequal.
    bool operator==(const ScopeSettings&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it when a comparison fails. The
// codes are cast to int because a uint8_t would be streamed as a character.
void PrintTo(const ScopeSettings& s, std::ostream* out) {
    *out << "CH1 " << int(s.ch1Code) << " " << s.ch1Text << " (" << s.ch1Offset << "), CH2 "
         << int(s.ch2Code) << " " << s.ch2Text << " (" << s.ch2Offset << "), time base "
         << int(s.timeBaseCode) << " " << s.timeText << " " << s.timeDiv10ns << ", trigger off "
         << int(s.triggerOffCode);
}

ScopeSettings settingsOf(const ScopeState& s) {
    return {s.panel.Ch1VoltsDivCode,     s.panel.Ch2VoltsDivCode,   s.panel.TimeBaseCode,
            s.panel.TriggerOffCode,      s.panel.TimeDiv10ns,       s.frontPanel.Ch1RangeOffset,
            s.frontPanel.Ch2RangeOffset, s.display.Ch1VoltsDivText, s.display.Ch2VoltsDivText,
            s.display.TimeDivText};
}

// The profile is held as a function and called in start(); the analyser is a reference, so it must
// refer to an object that outlives the Build.
struct Build {
    const char* name;
    const ModelProfile& (*profile)();
    const bode::BodeProfile& analyser;
};

class Dq730DemoRecorder : public ::testing::Test {
  protected:
    // Runs before any fixture is constructed, so the application object is there before the timer
    // in the answer member starts.
    static void SetUpTestSuite() { testing::ensureGuiApp(); }

    void start(const Build& build) {
        // Each build gets its own directory, so the second does not start from settings the first
        // one left.
        env = testing::headlessEnvironment(dir.path() / build.name);
        // Has to be written before the program is made, so that the settings are there when it
        // starts.
        testing::writeFile(env.settingsDir / "Oskira.ini",
                           "[Hardware]\nDemoMode=1\n[Menu_730]\nHWdialog=0\nNoNote=1\n");
        program = std::make_unique<testing::Dq730BuildProgram>(env, port, connection, pump,
                                                               build.profile(), build.analyser);
        program->start();
    }
    ScopeState& scope() { return program->state(); }
    void press(std::string_view control) { program->engine.frontPanel().press(control); }
    // Finds a range button by its caption, so the test can name the same range in both profiles.
    // The returned view points into the profile's data.
    std::string_view rangeControl(int channel, const char* caption) {
        for (const auto& range : program->engine.profile().voltsDivRanges)
            if (range.captionX1 == caption)
                return channel == 1 ? range.ch1Control : range.ch2Control;
        // ASSERT macros cannot be used in a function that returns a value, so an unknown caption
        // records a failure and yields an empty name.
        ADD_FAILURE() << caption;
        return {};
    }
    // One Run capture of the oscilloscope, its two channels.
    std::vector<int32_t> capture() {
        program->engine.SpeedButtonRunClick(true);
        // Five ticks of 20 ms give the capture 100 ms of simulated time.
        for (int i = 0; i < 5; ++i) {
            pump.now += 20ms;
            program->engine.acquisition().FastTimer1Timer();
        }
        program->engine.SpeedButtonRunClick(false);
        const auto& frame = program->engine.captureBuffers().frame();
        // Returns a copy, so that a later capture into the same buffer does not change the one
        // being compared.
        return {frame.begin(), frame.begin() + kSampleWords};
    }

    testing::TempDir dir;
    testing::RuntimeDir runtime;
    testing::ModalAnswerer answer;
    StartupEnvironment env;
    testing::FakeEventPump pump;
    testing::RecordingParallelPort port;
    testing::Dq730TestConnection connection;
    // Declared last and so destroyed first, while the port, connection and pump it was built on
    // still exist.
    std::unique_ptr<testing::Dq730BuildProgram> program;
};

TEST_F(Dq730DemoRecorder, RecordsTheDemoTracesAndGivesTheOscilloscopeBackAsItWas) {
    for (const Build& build : {Build{"DQ730", dq730LptProfile, bode::kDq730Bode},
                               Build{"DQ730DG", dq730Profile, bode::kDq730DgBode}}) {
        SCOPED_TRACE(build.name);
        start(build);
        ASSERT_EQ(scope().flags.DemoMode, 1);
        // The oscilloscope's own settings, none of them the recorder's demo ranges.
        press(rangeControl(1, "0.5V"));
        press(rangeControl(2, "50mV"));
        press(program->engine.profile().timeBaseControl(TimeBaseId::T1ms));
        const ScopeSettings before = settingsOf(scope());
        // Guards the comparison at the end: had the presses done nothing, unchanged settings would
        // prove little.
        ASSERT_EQ(before.ch1Text, "0.5V");
        const std::vector<int32_t> captureBefore = capture();

        TForm1* form = program->windows().Form1;
        form->SpeedButton27->click();  // "Transient Recorder"
        TForm1_rec* rec = program->windows().Form1_rec;
        ASSERT_NE(rec, nullptr);
        EXPECT_TRUE(rec->isVisible());
        EXPECT_FALSE(form->isVisible());
        // The demo tables are made on "1.5V" for both channels.
        EXPECT_EQ(rec->state().RecCh1Text, "1.5V");
        // Differs from both oscilloscope ranges, 0.5V and 50mV, so a recorder range left behind
        // would show up in the settings.
        EXPECT_EQ(rec->state().RecCh2Text, "1.5V");

        rec->SpeedButtonRun->click();
        // 400 ticks of 10 ms are 4 s of simulated time.
        for (int i = 0; i < 400; ++i) {
            pump.now += 10ms;
            rec->engine().FastTimer1Timer();
        }
        rec->SpeedButtonRun->click();  // stop
        // Makes sure the spans up to index 300 read below hold recorded samples and not unused
        // buffer.
        ASSERT_GT(rec->state().SampleIndex, 300);
        // Two demo traces: each moves over the recording, and they differ.
        const auto& ch1 = rec->state().RecCh1Samples;
        const auto& ch2 = rec->state().RecCh2Samples;
        const auto [lo1, hi1] = std::minmax_element(ch1.begin() + 1, ch1.begin() + 300);
        const auto [lo2, hi2] = std::minmax_element(ch2.begin() + 1, ch2.begin() + 300);
        EXPECT_GT(*hi1 - *lo1, 10);
        EXPECT_GT(*hi2 - *lo2, 10);
        EXPECT_FALSE(std::equal(ch1.begin() + 1, ch1.begin() + 300, ch2.begin() + 1));
        EXPECT_EQ(rec->state().RecStopped, 1);

        rec->SpeedButton5->click();  // "Oscilloscope"
        EXPECT_FALSE(rec->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(settingsOf(scope()), before);
        // Holds only if the demo signal depends on the settings and not on the simulated time,
        // which has moved on by over 4 s.
        EXPECT_EQ(capture(), captureBefore);

        form->close();
        EXPECT_EQ(connection.isOpen(), false);
        // The port is shared by both builds and its log is not cleared, so the second pass covers
        // the first as well.
        EXPECT_TRUE(port.log().empty()) << port.log().size() << " accesses";
        // Destroys this program before the next start() builds another on the same port,
        // connection and pump; assigning over it would construct the new one first.
        program.reset();
    }
}

}  // namespace
}  // namespace vaskoria
