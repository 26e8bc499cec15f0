/*
 * Plays the client of a generator link: the tests write words into a shared block, call
 * GenLinkServer::poll() and compare what the server pressed on a recording panel. The server
 * remembers the control code and settings it last handled, so what a poll does depends on the
 * polls before it, and many tests clear the log between steps. A panel must exist before settings
 * apply; openPanel() gets there with a Start and one poll. The last tests call the name, range and
 * number-text helpers directly, without a server.
 */
#include "engine/core/gen_link_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/link_blocks.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/runtime_dir.h"

namespace vaskoria {
namespace {

using Block = TGenLinkBlock;
using Ops = GeneratorPanelPort;

const char* buttonName(Ops::Button b) {
    switch (b) {
        case Ops::Button::Sine:
            return "Sine";
        case Ops::Button::Square:
            return "Square";
        case Ops::Button::Triangle:
            return "Triangle";
        case Ops::Button::MoreFunctions:
            return "MoreFunctions";
        case Ops::Button::Sweep:
            return "Sweep";
    }
    // Reached only for a value outside the cases above, so that such a button still leaves a
    // readable log line.
    return "?";
}

// The enumerator's value is the index, so the names must stay in the order of FrequencyRange,
// highest first: index 2 logs as "10k". There is no bounds check.
const char* rangeName(Ops::FrequencyRange r) {
    static const char* names[] = {"2M", "100k", "10k", "1k", "100", "10", "1", "0.1"};
    return names[static_cast<int>(r)];
}

// Indexed by the enumerator like rangeName(), so a new Control needs its name at the same place
// here.
const char* controlName(Ops::Control c) {
    static const char* names[] = {"FilterOn", "FrequencySlider", "DutySlider", "SweepPanel"};
    return names[static_cast<int>(c)];
}

// The generator panel as a log of the operations pressed, one line each.
class RecordingGenerator : public Ops {
  public:
    // The answer to GeneratorCreated(). The server's opening callback sets it, and tests set it
    // themselves for a panel opened some other way.
    bool created = false;
    bool fileOpens = true;
    std::string libFile;
    std::vector<std::string> log;

    void clear() { log.clear(); }
    // Compares whole lines: "click Sine" is not found inside a longer entry.
    bool has(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    std::string text() const {
        std::string all;
        // Every line ends with a newline, the last one too, so expected texts must end with one.
        for (const auto& l : log) all += l + "\n";
        return all;
    }

    bool GeneratorCreated() const override { return created; }
    // Stored without a log entry; the path shows up in the log only when file3_count() is called.
    void setSequenceLibFile(const std::string& path) override { libFile = path; }
    void setButtonDown(Button b, bool down) override {
        log.push_back(std::string(down ? "down " : "up ") + buttonName(b));
    }
    void clickButton(Button b) override { log.push_back(std::string("click ") + buttonName(b)); }
    void pressRange(FrequencyRange r) override {
        log.push_back(std::string("range ") + rangeName(r));
    }
    void setVisible(Control c, bool v) override {
        log.push_back(std::string(v ? "show " : "hide ") + controlName(c));
    }
    void writePreview(int x, int y, std::string_view text) override {
        // The quotes make trailing spaces of the text visible in a comparison.
        log.push_back("preview " + std::to_string(x) + "," + std::to_string(y) + " '" +
                      std::string(text) + "'");
    }
    void setSweepEdits(const std::string& a, const std::string& b, const std::string& c) override {
        log.push_back("edits " + a + " " + b + " " + c);
    }
    void setGenOutputOff(bool off) override {
        log.push_back("GenOutputOff " + std::to_string(off));
    }
    void setGenWaveform(int32_t w) override { log.push_back("GenWaveform " + std::to_string(w)); }
    void setGenNoiseOrSweep(bool on) override {
        log.push_back("GenNoiseOrSweep " + std::to_string(on));
    }
    void setGenFilterOn(bool on) override { log.push_back("GenFilterOn " + std::to_string(on)); }
    void set_fg(const SetFg& v) override {
        std::ostringstream s;
        // The default of six digits would print 99.999999 as 100 and hide on which side of a range
        // limit the value lies.
        s.precision(12);
        s << "set_fg " << v.frequency << " " << v.offset << " " << v.amplitude;
        log.push_back(s.str());
    }
    void startup() override { log.push_back("startup"); }
    void laske() override { log.push_back("laske"); }
    bool GenBusy() const override { return false; }
    void TrackBar2Change(int p) override { log.push_back("TrackBar2Change " + std::to_string(p)); }
    void TrackBar4Change(int p) override { log.push_back("TrackBar4Change " + std::to_string(p)); }
    int trackBarPosition(char) const override { return 0; }
    bool buttonDown(Button) const override { return false; }
    void Calibrate1Click() override { log.push_back("Calibrate1Click"); }
    // Ignored without a log line, so a change of menu items does not disturb the exact log
    // comparisons.
    void setMenuItemEnabled(MenuItem, bool) override {}
    void closePanel() override { log.push_back("close"); }
    void Disable() override { log.push_back("Disable"); }
    void StartSweepClick() override { log.push_back("StartSweepClick"); }
    void Timer8Timer() override { log.push_back("Timer8Timer"); }
    bool file3_count() override {
        // Logs the path held at this moment, which proves that it was handed over before the file
        // was opened. An empty path leaves "file3_count " with its trailing space.
        log.push_back("file3_count " + libFile);
        return fileOpens;
    }
};

class GenLinkServerTest : public ::testing::Test {
  protected:
    testing::RuntimeDir runtime;  // the blocks of this test only
    // The process id keeps test processes running side by side from sharing a block.
    const std::string name = "VaskoriaTest_" + std::to_string(::getpid()) + "_GenLink";
    std::unique_ptr<SharedBlock> block = SharedBlock::openOrCreate(name, Block::kBytes);
    RecordingGenerator generator;
    testing::FakeEventPump pump;
    int functionGeneratorPresses = 0;
    // Declared last because it works on the block, generator and pump above. The callback stands
    // for the button that opens the panel: it counts the presses and makes the panel exist.
    GenLinkServer server{*block, generator, pump,
                         [this] {
                             ++functionGeneratorPresses;
                             generator.created = true;
                         },
                         "/opt/vaskoria/lib"};

    // Runs before the members are destroyed, so the block is still open when its name is removed.
    void TearDown() override { SharedBlock::unlink(name); }

    // What the client library's SetGen writes: words 1..5, the mark last.
    void setGen(int32_t function, int32_t frequency, int32_t amplitude, int32_t offset) {
        // Values are in thousandths: frequency 1000000 is 1 kHz, amplitude 2000 is 2 Vpp and
        // offset -1000 is -1 V. Sweep words and name keep what they held.
        block->setWord(Block::kFunction, function);
        block->setWord(Block::kFrequency, frequency);
        block->setWord(Block::kAmplitude, amplitude);
        block->setWord(Block::kOffset, offset);
        block->setWord(Block::kHandshake, Block::kHandshakeNewSettings);
    }
    void control(int32_t code) {
        block->setWord(Block::kControl, code);
        // This overwrites a new-settings mark left by setGen(). Settings written before are still
        // applied later, as the Start test shows, because the server compares the words
        // themselves.
        block->setWord(Block::kHandshake, 0);
    }
    // The length is given apart from the text so that a test can make them disagree. Each
    // character takes a whole word; the cast keeps bytes above 127 positive, and the zeros wipe
    // out a longer earlier name.
    void setName(const std::string& text, int32_t length) {
        block->setWord(Block::kNameLength, length);
        for (std::size_t i = 0; i < Block::kNameMax; ++i)
            block->setWord(Block::kNameFirst + i,
                           i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    }
    // Leaves Start in the control word. Later polls see the same code and do not open the panel
    // again.
    void openPanel() {
        control(Block::kControlStart);
        server.poll();
        generator.clear();
    }
};

TEST_F(GenLinkServerTest, EveryPollEndsWithTheReadyMark) {
    server.poll();
    EXPECT_EQ(block->word(Block::kHandshake), Block::kHandshakeReady);
    setGen(1, 1000000, 2000, 0);
    // Shows that the first ready mark is gone, so the one after the next poll must be new.
    EXPECT_EQ(block->word(Block::kHandshake), Block::kHandshakeNewSettings);
    server.poll();
    EXPECT_EQ(block->word(Block::kHandshake), Block::kHandshakeReady);
}

TEST_F(GenLinkServerTest, ABlockCutShortByAnotherProcessIsGrownBackAndServed) {
    // Touching mapped memory beyond the end of its file raises SIGBUS, so the poll has to restore
    // the size before it reads a word. An assertion, since without the cut the test would prove
    // nothing.
    ASSERT_EQ(::truncate(SharedBlock::location(name).c_str(), 0), 0);
    server.poll();
    EXPECT_EQ(block->word(Block::kHandshake), Block::kHandshakeReady);
}

TEST_F(GenLinkServerTest, StartOpensThePanelOnceAndDoesNothingElseInThatPoll) {
    setGen(1, 1000000, 2000, 0);
    control(Block::kControlStart);
    server.poll();
    EXPECT_EQ(functionGeneratorPresses, 1);
    EXPECT_TRUE(generator.log.empty());
    EXPECT_EQ(block->word(Block::kHandshake), Block::kHandshakeReady);

    server.poll();  // the same 221 again: no second opening; the settings apply now
    EXPECT_EQ(functionGeneratorPresses, 1);
    EXPECT_TRUE(generator.has("click Sine")) << generator.text();
}

TEST_F(GenLinkServerTest, StopBeforeThePanelExistsIsRememberedAndOnlyANewStopActs) {
    control(Block::kControlStop);
    server.poll();
    EXPECT_TRUE(generator.log.empty());

    generator.created = true;  // the panel opened by hand meanwhile
    server.poll();             // still the same 223
    EXPECT_FALSE(generator.has("Disable"));

    // Another code in between makes the next Stop a change again.
    control(0);
    server.poll();
    control(Block::kControlStop);
    server.poll();
    // The log was not cleared in this test, so the exact match also proves that the earlier polls
    // pressed nothing. The buttons are released before the output goes off, and Disable comes
    // last.
    EXPECT_EQ(generator.text(),
              "up Sine\nup Square\nup Triangle\nup MoreFunctions\nGenOutputOff 1\nDisable\n");
}

TEST_F(GenLinkServerTest, StartAfterStopReappliesThePresentSettingsInTheNextPoll) {
    openPanel();
    setGen(3, 50000, 1000, 0);
    server.poll();
    control(Block::kControlStop);
    server.poll();
    control(Block::kControlStart);
    server.poll();
    // Cleared after the Start poll, so the click must come from the following one, although the 50
    // Hz triangle in the block has not changed.
    generator.clear();
    server.poll();
    EXPECT_TRUE(generator.has("click Triangle")) << generator.text();
}

// The numbers are raw block words; range and setFg are the expected log texts.
struct ApplyCase {
    const char* what;
    int32_t function, frequency, amplitude, offset;
    const char* range;
    const char* setFg;
    const char* waveform;  // the button set down and clicked; "" for a library file
};

TEST_F(GenLinkServerTest, SettingsChooseTheRangeScaleAndClampAsThePanelExpects) {
    // The unit passed to set_fg depends on the range: kHz in 2M and 100k, mHz in 0.1, Hz in the
    // rest. So 50000000 mHz arrives as 50, 1500000 as 1500 and 50 as 50. Amplitude is held to 0.1
    // to 10 Vpp and offset to -5 to 5 V.
    const ApplyCase cases[] = {
        {"1.5 kHz square", 2, 1500000, 2000, 0, "10k", "set_fg 1500 0 2", "Square"},
        {"50 kHz counts in kHz", 1, 50000000, 2000, 0, "100k", "set_fg 50 0 2", "Sine"},
        {"0.05 Hz counts in mHz", 1, 50, 2000, 0, "0.1", "set_fg 50 0 2", "Sine"},
        {"100 kHz is the 2M range", 1, 100000000, 2000, 0, "2M", "set_fg 100 0 2", "Sine"},
        {"just below 100 kHz", 1, 99999999, 2000, 0, "100k", "set_fg 99.999999 0 2", "Sine"},
        {"10 kHz is the 100k range", 1, 10000000, 2000, 0, "100k", "set_fg 10 0 2", "Sine"},
        {"just below 10 kHz", 1, 9999999, 2000, 0, "10k", "set_fg 9999.999 0 2", "Sine"},
        {"1 kHz", 1, 1000000, 2000, 0, "10k", "set_fg 1000 0 2", "Sine"},
        {"just below 1 kHz", 1, 999999, 2000, 0, "1k", "set_fg 999.999 0 2", "Sine"},
        {"100 Hz", 1, 100000, 2000, 0, "1k", "set_fg 100 0 2", "Sine"},
        {"10 Hz", 1, 10000, 2000, 0, "100", "set_fg 10 0 2", "Sine"},
        {"1 Hz", 1, 1000, 2000, 0, "10", "set_fg 1 0 2", "Sine"},
        {"0.1 Hz", 1, 100, 2000, 0, "1", "set_fg 0.1 0 2", "Sine"},
        {"just below 0.1 Hz", 1, 99, 2000, 0, "0.1", "set_fg 99 0 2", "Sine"},
        {"offset 7 V arrives as 5 V", 1, 1000000, 2000, 7000, "10k", "set_fg 1000 5 2", "Sine"},
        {"offset -9 V as -5 V", 1, 1000000, 2000, -9000, "10k", "set_fg 1000 -5 2", "Sine"},
        {"amplitude 0.05 Vpp as 0.1", 3, 1000000, 50, 0, "10k", "set_fg 1000 0 0.1", "Triangle"},
        {"amplitude 12 Vpp as 10", 3, 1000000, 12000, 0, "10k", "set_fg 1000 0 10", "Triangle"},
        {"function -3 is a sine", -3, 1000000, 2000, 0, "10k", "set_fg 1000 0 2", "Sine"},
        {"function 9 is a library file", 9, 1000000, 2000, 0, "10k", "set_fg 1000 0 2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case has no settings in memory; a reused one would first release
        // the previous button and put extra lines at the head of the log.
        GenLinkServer fresh{*block, generator, pump, [] {}, "/lib"};
        generator.created = true;
        generator.clear();
        setGen(c.function, c.frequency, c.amplitude, c.offset);
        fresh.poll();
        std::string expected =
            std::string("range ") + c.range + "\n" + c.setFg + "\nGenOutputOff 0\n";
        if (*c.waveform) {
            expected += std::string("down ") + c.waveform + "\nclick " + c.waveform + "\n";
            EXPECT_EQ(generator.text(), expected);
        } else {
            expected += "file3_count \n";  // no name in the block: no file to open
            // Only the beginning is compared, because more steps follow the attempt to open the
            // file; the last of them is checked below.
            EXPECT_EQ(generator.text().substr(0, expected.size()), expected);
            EXPECT_EQ(generator.log.back(), "Timer8Timer");
        }
    }
}

TEST_F(GenLinkServerTest, OnlyAChangeOfFunctionFrequencyAmplitudeOrOffsetApplies) {
    openPanel();
    setGen(2, 1500000, 2000, 0);
    server.poll();
    EXPECT_FALSE(generator.log.empty());

    generator.clear();
    server.poll();  // the same settings
    // Written without touching the function, frequency, amplitude or offset, which are the only
    // words compared for a change.
    block->setWord(Block::kSweepStop, 5000);
    setName("other.lib", 9);
    server.poll();  // sweep stop and name alone
    EXPECT_TRUE(generator.log.empty()) << generator.text();

    // One thousandth of a volt is enough: the raw words are compared, with no tolerance.
    block->setWord(Block::kAmplitude, 2001);
    server.poll();
    // The square applied before is released first, which switches the output off.
    ASSERT_GE(generator.log.size(), 2u);
    EXPECT_EQ(generator.log[0], "up Square");
    EXPECT_EQ(generator.log[1], "click Square");
}

TEST_F(GenLinkServerTest, NothingAppliesWhileTheControlIsStopOrThePanelIsAbsent) {
    setGen(1, 1000000, 2000, 0);
    server.poll();
    EXPECT_TRUE(generator.log.empty());  // no panel yet

    generator.created = true;
    block->setWord(Block::kControl, Block::kControlStop);
    server.poll();
    // The log is not empty here: with the panel present, the new Stop runs its own release steps.
    // So only the absence of the sine is checked.
    EXPECT_FALSE(generator.has("click Sine")) << generator.text();
}

TEST_F(GenLinkServerTest, ASweepSetsThePanelUpAndStartsIt) {
    openPanel();
    setGen(Block::kSweep, 20000000, 4000, -1000);  // 20 kHz start
    block->setWord(Block::kSweepStop, 50000000);
    block->setWord(Block::kSweepTime, 2500);
    server.poll();
    // The edits take Hz and seconds: 20000000 mHz is 20000 and 2500 ms is 2.5. set_fg gets the
    // start as 20, in kHz, as the 50 kHz stop lies in the 100k range. The sweep is started last,
    // when everything it uses is set.
    EXPECT_EQ(generator.text(),
              "down Sweep\nup Sine\nup Square\nup Triangle\n"
              "hide FilterOn\nhide FrequencySlider\nhide DutySlider\nshow SweepPanel\n"
              "preview 10,5 'SWEEP            '\nGenOutputOff 0\n"
              "edits 20000 50000 2.5\nGenWaveform 6\nGenNoiseOrSweep 1\n"
              "set_fg 20 -1 4\nStartSweepClick\n");

    // The next change releases the sweep first.
    generator.clear();
    setGen(1, 1000000, 2000, 0);
    server.poll();
    ASSERT_GE(generator.log.size(), 2u);
    EXPECT_EQ(generator.log[0], "up Sweep");
    EXPECT_EQ(generator.log[1], "click Sweep");
}

TEST_F(GenLinkServerTest, ASweepWithAStopBelowOneTenthHertzCountsInMillihertz) {
    openPanel();
    setGen(Block::kSweep, 20, 2000, 0);  // 0.02 Hz start
    // The stop of 90 mHz is below 0.1 Hz, so set_fg gets the start of 20 mHz as 20, while the
    // edits still show Hz: 0.02 and 0.09.
    block->setWord(Block::kSweepStop, 90);
    block->setWord(Block::kSweepTime, 10000);
    server.poll();
    EXPECT_TRUE(generator.has("edits 0.02 0.09 10")) << generator.text();
    EXPECT_TRUE(generator.has("set_fg 20 0 2")) << generator.text();
}

TEST_F(GenLinkServerTest, ALibraryWaveLoadsItsFileFromTheLibraryFolder) {
    openPanel();
    setName("ramp.lib", 8);
    setGen(Block::kLibraryFile, 1000000, 2000, 0);
    server.poll();
    EXPECT_EQ(generator.libFile, "/opt/vaskoria/lib/ramp.lib");
    // Range, level and output are set before the file is opened; the waveform is switched to 7
    // only afterwards, once the file is known to open.
    EXPECT_EQ(generator.text(),
              "range 10k\nset_fg 1000 0 2\nGenOutputOff 0\nfile3_count /opt/vaskoria/lib/ramp.lib\n"
              "up Sine\nup Square\nup Triangle\nshow FrequencySlider\nhide DutySlider\n"
              "GenOutputOff 0\nGenWaveform 7\nGenFilterOn 0\nGenNoiseOrSweep 0\nTimer8Timer\n");
    EXPECT_EQ(pump.pendingCalls, 1);
}

TEST_F(GenLinkServerTest, ALibraryFileThatCannotBeOpenedLeavesTheWaveformButAppliesTheSettings) {
    openPanel();
    generator.fileOpens = false;
    setName("missing.lib", 11);
    setGen(Block::kLibraryFile, 1000000, 2000, 0);
    server.poll();
    // The result of file3_count() decides only the waveform steps; Timer8Timer runs either way.
    EXPECT_FALSE(generator.has("GenWaveform 7"));
    EXPECT_EQ(generator.log.back(), "Timer8Timer");
}

TEST_F(GenLinkServerTest, TheNameIsTakenOnEveryPollWhileTheFunctionIsALibraryWave) {
    setName("first.lib", 9);
    block->setWord(Block::kFunction, Block::kLibraryFile);
    server.poll();  // no panel: only the name is taken
    EXPECT_EQ(generator.libFile, "/opt/vaskoria/lib/first.lib");
    // The function stays the same and just the name changes, yet the new path must arrive: the
    // rule that settings apply on a change does not hold for the name.
    setName("second.lib", 10);
    server.poll();
    EXPECT_EQ(generator.libFile, "/opt/vaskoria/lib/second.lib");
}

struct NameCase {
    const char* what;
    std::string text;
    // Passed to setName() as it is, so it may be larger or smaller than the text, or negative.
    int32_t length;
    std::string file;
};

TEST_F(GenLinkServerTest, OnlyAPlainFileNameOfTheLibraryIsAccepted) {
    // As many characters as there are name words, so a length of 1000 has to be cut to 50.
    const std::string fifty(50, 'a');
    // A refused name gives an empty path and is not trimmed to its last part: "../secret" does not
    // become "secret". The embedded zero needs the explicit size 3, or the string would end after
    // "a".
    const NameCase cases[] = {
        {"plain", "wave.lib", 8, "/opt/vaskoria/lib/wave.lib"},
        {"length cuts the name", "wave.lib", 4, "/opt/vaskoria/lib/wave"},
        {"length above 50 reads 50 words only", fifty, 1000, "/opt/vaskoria/lib/" + fifty},
        {"length 0", "wave.lib", 0, ""},
        {"negative length", "wave.lib", -5, ""},
        {"absolute path", "/etc/passwd", 11, ""},
        {"parent folder", "../secret", 9, ""},
        {"dot-dot alone", "..", 2, ""},
        {"sub-folder", "sub/wave.lib", 12, ""},
        {"backslash folder", "..\\x.lib", 8, ""},
        {"embedded zero", std::string("a\0b", 3), 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setName(c.text, c.length);
        // setName() does not write this word, so a read one word too far would add a "Z" to the
        // fifty-character name.
        block->setWord(Block::kNameFirst + Block::kNameMax, 'Z');  // word 81 is no name word
        EXPECT_EQ(libraryFileFromBlock(*block, "/opt/vaskoria/lib"), c.file);
    }
}

TEST(GeneratorRange, EachLowerBoundBelongsToItsRange) {
    using R = Ops::FrequencyRange;
    // Pairs of a limit and a value just below it, in Hz and not in the block's mHz: 1e4 is still
    // 100k, 9999.999 is 10k. Zero and negative values fall into the lowest range.
    const std::pair<double, R> cases[] = {
        {2e6, R::R2M},       {1e5, R::R2M},  {99999.999, R::R100k}, {1e4, R::R100k},
        {9999.999, R::R10k}, {1e3, R::R10k}, {999.999, R::R1k},     {100, R::R1k},
        {99.999, R::R100},   {10, R::R100},  {9.999, R::R10},       {1, R::R10},
        {0.999, R::R1},      {0.1, R::R1},   {0.099, R::R0_1},      {0, R::R0_1},
        {-5, R::R0_1},
    };
    for (const auto& [hz, range] : cases) EXPECT_EQ(generatorRangeFor(hz), range) << hz;
}

TEST(SweepEditText, ShortestDecimalWithoutExponent) {
    EXPECT_EQ(sweepEditText(1500), "1500");
    EXPECT_EQ(sweepEditText(0.05), "0.05");
    // Default stream formatting would give "1e+06" here.
    EXPECT_EQ(sweepEditText(1e6), "1000000");
    // The largest 32-bit word, 2147483647 mHz, in Hz: all ten digits must survive.
    EXPECT_EQ(sweepEditText(2147483.647), "2147483.647");
    EXPECT_EQ(sweepEditText(-0.001), "-0.001");
}

}  // namespace
}  // namespace vaskoria
