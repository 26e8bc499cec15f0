// The scope data file and its annotation block: what the writer puts on each line, what the
// reader recognises and refuses, and a save and open through the front panel.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/annotation_block.h"
#include "engine/core/model_profile.h"
#include "engine/core/scope_data_file.h"
#include "engine/core/scope_data_loader.h"
#include "engine/core/usb_back_end.h"
#include "platform/core/no_device_link.h"
#include "scope/core/scope_core.h"
#include "tests/support/fake_event_pump.h"
#include "tests/support/headless_ports.h"
#include "tests/support/second_model_profile.h"
#include "tests/support/temp_dir.h"

namespace vaskoria {
namespace {

// Builds one channel of kChannelSamples values that climb by one and wrap after 255, so each
// sample can be worked out from its index. With start 100, index 4095 gives 4195 % 256 = 99.
std::vector<int32_t> ramp(int start) {
    std::vector<int32_t> s(kChannelSamples);
    for (int i = 0; i < kChannelSamples; ++i) s[static_cast<size_t>(i)] = (start + i) % 256;
    return s;
}

// Encodes a complete file whose two grounds are fixed at 100 and 160 and whose samples follow from
// the index. CH1 holds i % 256 and CH2 holds (100 + i) % 256, so tests below can state expected
// rows without reading the buffers. A null note gives a file with no annotation.
std::string file(std::string_view time, std::string_view ch1, std::string_view ch2,
                 const Annotation* note = nullptr) {
    // Static, so the two sample vectors are built on the first call and shared by later ones. They
    // are const because every file made here must carry the same data.
    static const auto a = ramp(0), b = ramp(100);
    return encodeScopeDataFile({time, ch1, ch2, 100, 160, a, b, note});
}

// Takes a line number counted from 1, as the file's layout is described, and subtracts one for the
// index. The number must not exceed the line count, since the index is not checked here. The
// result is an own copy, so it may outlive the text passed in.
std::string lineOf(const std::string& text, int number) {
    return std::string(splitLines(text)[static_cast<size_t>(number - 1)]);
}

TEST(ScopeDataFile, WriterLines) {
    struct Case {
        std::string_view time, line3;
    };
    for (const Case& c :
         {Case{"1ms", "125 = 1ms"}, Case{"5us", "250 = 5us"}, Case{"10us", "250 = 10us"},
          Case{"0.5us", "500 = 0.5us"}, Case{"1s", "125 = 1s"}})
        EXPECT_EQ(lineOf(file(c.time, "1V", "1V"), 3), c.line3);

    // The space after "1V" is data, not padding: the reader takes it as the sign of a x10 probe,
    // so the writer must not trim it.
    const std::string text = file("1ms", "1V ", "5mV");
    const auto lines = splitLines(text);
    // Ten heading lines come before the 4096 sample rows, which makes 4106. The row of sample i is
    // therefore at index i + 10, or line i + 11.
    ASSERT_EQ(lines.size(), 4106u);
    EXPECT_EQ(text.substr(0, 14), "\r\nTIME STEP:\r\n");
    EXPECT_EQ(lines[5], "CH1:  32 = 1V ");
    EXPECT_EQ(lines[6], "CH2:  32 = 5mV");
    // Grounds are written mirrored, as 255 minus the value: 100 becomes 155 and 160 becomes 95.
    // The reader mirrors them back, as the round trip below shows.
    EXPECT_EQ(lines[7], "GND\t155\t95");
    EXPECT_EQ(lines[8], "N\tCH1\tCH2");
    EXPECT_EQ(lines[10], "0\t0\t100");
    EXPECT_EQ(lines[4105], "4095\t255\t99");
}

// Texts name rows and ranges of the model the file is opened on: the second model has no
// "1s" row, and every later row sits one place earlier in its table.
TEST(ScopeDataFile, ReaderRecognisesTimeAndRangeTextsOfTheModel) {
    using T = TimeBaseId;
    const std::optional<T> none;
    // Holds one time text and the row expected on each model. An empty optional means that the
    // model must not recognise the text.
    struct TimeCase {
        std::string_view text;
        std::optional<T> dqu7700, second;
    };
    // Two spellings of one duration lead to the same row: "1s" and "1000ms" both select T1s on the
    // first model. Both are unrecognised on the second, which shows that the duration is matched
    // against the model's rows and not just the spelling.
    for (const TimeCase& c :
         {TimeCase{"125 = 5ms", T::T5ms, T::T5ms}, TimeCase{"125 = 0.5ms", T::T05ms, T::T05ms},
          TimeCase{"250 = 5us", T::T5us, T::T5us},
          TimeCase{"500 = 0.5us", kScopeDataEquivalentTimeBase, kScopeDataEquivalentTimeBase},
          TimeCase{"125 = 1s", T::T1s, none}, TimeCase{"125 = 1000ms", T::T1s, none},
          TimeCase{"125 = 100ms", T::T100ms, T::T100ms}, TimeCase{"125 = 50ms", T::T50ms, T::T50ms},
          TimeCase{"250 = 10us", T::T10us, T::T10us}, TimeCase{"125 = 3h", none, none}}) {
        EXPECT_EQ(scopeDataTimeBase(c.text, dqu7700Profile()), c.dqu7700) << c.text;
        EXPECT_EQ(scopeDataTimeBase(c.text, testing::secondModelProfile()), c.second) << c.text;
    }

    struct RangeCase {
        std::string_view text;
        uint8_t code;
        bool x10;
    };
    // The range code stands for the division at the scope's input, so a trailing space divides the
    // written volts by ten. "20V " with x10 gives the same code 1 as a plain "2V", and "50mV "
    // gives the same code 6 as "5mV". Dropping the space would change both the code and the probe.
    // Both models must agree on these codes.
    for (const ModelProfile* model : {&dqu7700Profile(), &testing::secondModelProfile()}) {
        for (const RangeCase& c :
             {RangeCase{"CH1:  32 = 1V", 27, false}, RangeCase{"CH1:  32 = 1V ", 13, true},
              RangeCase{"CH1:  32 = 2V", 1, false}, RangeCase{"CH1:  32 = 2V ", 29, true},
              RangeCase{"CH1:  32 = 0.5V", 11, false}, RangeCase{"CH1:  32 = 0.5V ", 30, true},
              RangeCase{"CH1:  32 = 20V ", 1, true}, RangeCase{"CH2:  32 = 5mV", 6, false},
              RangeCase{"CH2:  32 = 50mV ", 6, true}}) {
            EXPECT_EQ(scopeDataRange(c.text, *model), c.code) << c.text;
            EXPECT_EQ(scopeDataX10(c.text, *model), c.x10) << c.text;
        }
    }
    // A whole file at 1 s/div opens on the model with the row only.
    const std::string oneSecond = file("1s", "1V", "1V");
    EXPECT_EQ(parseScopeDataFile(oneSecond, dqu7700Profile()).status, ScopeDataStatus::Valid);
    EXPECT_EQ(parseScopeDataFile(oneSecond, testing::secondModelProfile()).status,
              ScopeDataStatus::NotValid);
}

TEST(ScopeDataFile, RoundTripWithAnnotation) {
    // The texts cover content that a line-based format could damage: tabs, which also separate the
    // sample columns, and a line of 40 characters.
    Annotation note{{"Hello", "A\tB\tC", std::string(40, 'x')}, 120, 45, false};
    const std::string text = file("0.5us", "1V ", "20mV", &note);
    const auto parse = parseScopeDataFile(text, dqu7700Profile());
    ASSERT_EQ(parse.status, ScopeDataStatus::Valid);
    EXPECT_EQ(parse.timeBase, kScopeDataEquivalentTimeBase);
    EXPECT_EQ(parse.ch1RangeCode, 13);  // "1V " with x10 is 0.1 V/div
    EXPECT_TRUE(parse.ch1X10);
    EXPECT_EQ(parse.ch2RangeCode, 14);
    EXPECT_FALSE(parse.ch2X10);
    EXPECT_EQ(parse.loadedCh1Ground, 100);
    EXPECT_EQ(parse.loadedCh2Ground, 160);
    EXPECT_EQ(parse.ch1[4095], 255);
    EXPECT_EQ(parse.ch2[0], 100);
    ASSERT_EQ(parse.note.found, AnnotationFound::Block);
    EXPECT_EQ(parse.note.lines, note.lines);  // 40 characters come back whole
    EXPECT_EQ(parse.note.x, 120);
    EXPECT_EQ(parse.note.y, 45);
    EXPECT_EQ(parse.note.transparent, false);
}

TEST(ScopeDataFile, BadFilesAreRefusedWhole) {
    const std::string good = file("1ms", "1V", "1V");
    // Rebuilds the good file with one line replaced, counting lines from 1. Each case thus differs
    // from a valid file in one place, and a refusal can be put down to that line.
    const auto withLine = [&good](int number, std::string_view replacement) {
        auto lines = splitLines(good);
        lines[static_cast<size_t>(number - 1)] = replacement;
        std::string text;
        for (auto l : lines) text += std::string(l) + "\r\n";
        return text;
    };
    for (const std::string& text :
         {withLine(3, "125 = 7h"), withLine(6, "CH1:  32 = 3V"), withLine(7, ""),
          withLine(11, "0\t256\t0"), withLine(12, "1\t-1\t0"), withLine(4106, "4095\t12\tx"),
          withLine(2000, "1989\t12"), withLine(8, "GND\t999\t0"), std::string(),
          std::string("\r\n")})
        EXPECT_EQ(parseScopeDataFile(text, dqu7700Profile()).status, ScopeDataStatus::NotValid);
    EXPECT_EQ(scopeDataNotValidText("a.txt"), "a.txt  is not a valid Oskira data file.");
}

TEST(ScopeDataFile, AShortFileRepeatsItsLastLine) {
    // The text stops after sample 1, with no line break behind it. Ending early is accepted,
    // unlike a damaged row: samples 2 to 4095 take the values 11 and 21 of the last row.
    const std::string text =
        "\r\nTIME STEP:\r\n125 = 2ms\r\n\r\nVOLTAGE STEP:\r\n"
        "CH1:  32 = 1V\r\nCH2:  32 = 2V\r\nGND\t128\t128\r\nN\tCH1\tCH2\r\n"
        "\r\n0\t10\t20\r\n1\t11\t21";
    const auto parse = parseScopeDataFile(text, dqu7700Profile());
    ASSERT_EQ(parse.status, ScopeDataStatus::Valid);
    EXPECT_EQ(parse.ch1[1], 11);
    EXPECT_EQ(parse.ch1[4095], 11);
    EXPECT_EQ(parse.ch2[4095], 21);
    // Running out of lines is reported apart from NoBlock, which means that lines were there but
    // did not form a block.
    EXPECT_EQ(parse.note.found, AnnotationFound::FileEnded);
}

TEST(AnnotationBlock, WrittenAsTheFileExpects) {
    // The order is the keyword, the number of text lines, x, y, 0 or 1 for transparent, the texts,
    // and an empty line that closes the block.
    EXPECT_EQ(encodeAnnotationBlock({{"Hello"}, 30, 40, false}),
              "COMMENT\r\n1\r\n30\r\n40\r\n0\r\nHello\r\n\r\n");
    EXPECT_EQ(encodeAnnotationBlock({{"a", "b"}, 1, 2, true}),
              "COMMENT\r\n2\r\n1\r\n2\r\n1\r\na\r\nb\r\n\r\n");
    // With no text lines nothing is written, not even the keyword. This matches the reader, which
    // treats a count of 0 as no block.
    EXPECT_EQ(encodeAnnotationBlock({{}, 1, 2, true}), "");
}

TEST(AnnotationBlock, ReadingCases) {
    const auto read = [](std::vector<std::string_view> lines) {
        return readAnnotationBlock(lines);
    };
    EXPECT_EQ(read({}).found, AnnotationFound::FileEnded);
    EXPECT_EQ(read({"more data"}).found, AnnotationFound::NoBlock);
    EXPECT_EQ(read({"COMMENT", "0"}).found, AnnotationFound::NoBlock);
    // The count is checked before it is used. 1001 is refused as too many lines, and the next case
    // has more digits than a 32-bit integer can hold.
    EXPECT_EQ(read({"COMMENT", "1001", "1", "1", "1"}).found, AnnotationFound::NoBlock);
    EXPECT_EQ(read({"COMMENT", "99999999999999"}).found, AnnotationFound::NoBlock);

    // A position that is zero or not a number does not spoil the block: the text is still read,
    // and the coordinate is left without a value.
    const auto zero = read({"COMMENT", "1", "0", "abc", "0", "text", ""});
    ASSERT_EQ(zero.found, AnnotationFound::Block);
    EXPECT_FALSE(zero.x);  // the graticule's edge
    EXPECT_FALSE(zero.y);
    // Comparing with false demands that a value was read and that it was false. The plain
    // EXPECT_FALSE in the next case also passes when there is no value, so the two forms are not
    // interchangeable.
    EXPECT_EQ(zero.transparent, false);  // "0" is applied
    EXPECT_EQ(zero.lines, std::vector<std::string>{"text"});

    // The block announces three lines but has one, so the other two come back empty. 70000 is out
    // of range for x, while the valid y beside it is kept.
    const auto odd = read({"COMMENT", "3", "70000", "5", "x", "one"});  // ends early
    ASSERT_EQ(odd.found, AnnotationFound::Block);
    EXPECT_FALSE(odd.x);
    EXPECT_EQ(odd.y, 5);
    EXPECT_FALSE(odd.transparent);  // left as it is
    EXPECT_EQ(odd.lines, (std::vector<std::string>{"one", "", ""}));

    // A CR inside a memo line reads as the space the writer would write for it.
    const auto cr = read({"COMMENT", "1", "1", "1", "0", "a\rb", "c\r"});
    EXPECT_EQ(cr.lines, (std::vector<std::string>{"a b", "c "}));
    EXPECT_EQ(encodeAnnotationBlock({cr.lines, 1, 1, false}),
              encodeAnnotationBlock({{"a\rb", "c\r"}, 1, 1, false}));
}

// Saving and opening against the front panel, in demo mode.
class ScopeDataLoaderFixture {
  protected:
    // Records the loader's calls in order and keeps the last annotation shown, so tests can check
    // both the sequence and the content.
    struct Hooks : ScopeDataHooks {
        std::vector<std::string> calls;
        AnnotationRead shown;
        void showSpectrum() override { calls.push_back("spectrum"); }
        void showOscilloscope() override { calls.push_back("oscilloscope"); }
        void measure() override { calls.push_back("measure"); }
        void showAnnotation(const AnnotationRead& block) override {
            calls.push_back("note");
            shown = block;
        }
        void removeAnnotation() override { calls.push_back("remove note"); }
    };

    // The ports and hooks are declared after the engine, so they are connected in the body, when
    // all members exist.
    explicit ScopeDataLoaderFixture(const ModelProfile& model)
        : engine{usbScopeBackEnd(link, dqu7700Profile()), pump, model} {
        engine.connectScreen(screenPort);
        engine.connectWindow(windowPort);
        engine.state().flags.DemoMode = 1;
        loader.setHooks(&hooks);
    }

    // Members are constructed in the order declared. The link and pump must stay above the engine
    // that is built from them, and the engine above the loader that takes its parts.
    testing::TempDir dir;
    NoDeviceLink link;
    testing::FakeEventPump pump;
    ScopeCore engine;
    testing::RecordingScreenPort screenPort;
    testing::RecordingWindowPort windowPort;
    ScopeDataLoader loader{engine.state(), engine.captureBuffers(), engine.frontPanel(),
                           engine.acquisition()};
    Hooks hooks;
};

// The leading colons are needed: inside this namespace a bare testing:: finds the project's own
// helpers.
class ScopeDataLoaderTest : public ::testing::Test, public ScopeDataLoaderFixture {
  protected:
    ScopeDataLoaderTest() : ScopeDataLoaderFixture(dqu7700Profile()) {}
};

// The same file on each model selects the same row, wherever the model's table holds it.
class ScopeDataLoaderModels : public ::testing::TestWithParam<const ModelProfile*>,
                              public ScopeDataLoaderFixture {
  protected:
    // The parameter can be read this early because the framework sets it before it constructs the
    // fixture.
    ScopeDataLoaderModels() : ScopeDataLoaderFixture(*GetParam()) {}
};
// The model's name becomes the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(, ScopeDataLoaderModels,
                         ::testing::Values(&dqu7700Profile(), &testing::secondModelProfile()),
                         [](const auto& info) { return std::string(info.param->model); });

TEST_P(ScopeDataLoaderModels, AFileSetsThePanelAndTheCaptureFrame) {
    testing::writeFile(dir / "scope.txt", file("0.2ms", "2V ", "5mV"));
    std::string message;
    ASSERT_EQ(loader.open(dir / "scope.txt", message), ScopeDataResult::Done) << message;
    auto& s = engine.state();
    auto& controls = engine.frontPanel().controls();
    EXPECT_EQ(s.panel.TimeBaseCode, 89);  // 0.2 ms/div
    // In units of 10 ns, 20000 x 10 ns = 200 us, which is 0.2 ms.
    EXPECT_EQ(s.panel.TimeDiv10ns, 20000);
    EXPECT_TRUE(controls.down("SpeedButton05ms"));
    EXPECT_TRUE(controls.down("SpeedButton14"));  // its span button
    // The last digit of a probe button is the channel: "x101" is x10 on CH1, and "x12" below is x1
    // on CH2.
    EXPECT_TRUE(controls.down("x101"));
    EXPECT_TRUE(controls.down("SpeedButton1p5v1"));  // "2V " with x10 is 0.2 V/div
    EXPECT_EQ(s.panel.Ch1VoltsDivCode, 29);
    EXPECT_TRUE(controls.down("x12"));
    EXPECT_EQ(s.panel.Ch2VoltsDivCode, 6);  // 5 mV/div
    EXPECT_EQ(s.acquisition.LoadedFileName, (dir / "scope.txt").string());
    EXPECT_EQ(s.panel.ReplayingFile, 0);
    // Sample 5 tells the channels apart: the ramps give 5 for CH1 and 105 for CH2.
    EXPECT_EQ(engine.captureBuffers().frame()[kCh1Offset + 5], 5);
    EXPECT_EQ(engine.captureBuffers().frame()[kCh2Offset + 5], 105);
    // The file has no annotation, so an older one on the screen is removed, and the measurement
    // comes last.
    EXPECT_EQ(hooks.calls,
              (std::vector<std::string>{"remove note", "spectrum", "oscilloscope", "measure"}));
}

TEST_F(ScopeDataLoaderTest, ABadFileChangesNothing) {
    auto& s = engine.state();
    auto& frame = engine.captureBuffers().frame();
    frame.fill(7);
    s.acquisition.LoadedFileName = "before.txt";
    const auto code = s.panel.TimeBaseCode;
    // The headings are valid and would change the time base and the CH1 probe. The fault comes
    // only at sample 7, where 300 is above 255, so the test fails if headings are applied before
    // the samples have been checked.
    std::string text = file("5ms", "1V ", "2V");
    text.replace(text.find("\r\n7\t7\t107"), 11, "\r\n7\t300\t107");
    testing::writeFile(dir / "bad.txt", text);

    std::string message;
    EXPECT_EQ(loader.open(dir / "bad.txt", message), ScopeDataResult::NotValid);
    EXPECT_EQ(message, "bad.txt  is not a valid Oskira data file.");
    EXPECT_EQ(loader.open(dir / "missing.txt", message), ScopeDataResult::CannotOpen);
    EXPECT_NE(message.find("missing.txt"), std::string::npos);
    EXPECT_EQ(s.panel.TimeBaseCode, code);
    EXPECT_TRUE(engine.frontPanel().controls().down("x11"));  // the probe stays
    EXPECT_EQ(frame[100], 7);
    EXPECT_EQ(s.acquisition.LoadedFileName, "before.txt");
    EXPECT_TRUE(hooks.calls.empty());
}

// Every time/div button of the model: pressed, Single, saved, another button pressed, opened.
// The file brings back the row it was saved at; the real-time rows below 5 us/div sample
// alike and come back as 5 us/div. The 1 GS/s rows are not saved in demo mode.
TEST_P(ScopeDataLoaderModels, EveryTimeDivisionSavedFromASingleOpensAgain) {
    const ModelProfile& model = *GetParam();
    auto& panel = engine.frontPanel();
    const TimeBaseRow* fiveMicro = model.timeBase(TimeBaseId::T5us);
    ASSERT_NE(fiveMicro, nullptr);
    int saved = 0;
    for (const TimeBaseRow& row : model.timeBaseRows) {
        // Rows without a button cannot be pressed, so they are left out.
        if (row.control.empty()) continue;
        SCOPED_TRACE(std::string(row.caption));
        panel.press(row.control);
        // This local path hides the file() helper for the rest of the loop body.
        const auto file = dir / "capture.txt";
        if (row.kind == TimeBaseKind::EquivalentTime) {
            EXPECT_EQ(loader.save(file), ScopeDataResult::NotSupported);
            panel.press(fiveMicro->control);  // leaves the 1 GS/s mode
            continue;
        }
        ASSERT_TRUE(engine.singleCapture());
        ASSERT_EQ(loader.save(file), ScopeDataResult::Done);
        ++saved;
        // Moves the panel to a different row before opening, or the check would pass even if the
        // open left the time base alone. 1 ms serves for all rows but itself, which uses 2 ms.
        const TimeBaseRow* other =
            model.timeBase(row.id == TimeBaseId::T1ms ? TimeBaseId::T2ms : TimeBaseId::T1ms);
        panel.press(other->control);
        std::string message;
        ASSERT_EQ(loader.open(file, message), ScopeDataResult::Done) << message;
        const TimeBaseRow& expected =
            row.secondsPerDiv < fiveMicro->secondsPerDiv ? *fiveMicro : row;
        EXPECT_TRUE(panel.controls().down(expected.control))
            << testing::readFile(file).substr(0, 40);
    }
    // Guards against a loop that skips nearly all rows and so passes without testing much.
    EXPECT_GT(saved, 15);
}

// Ranges, probes, samples and the annotation of a saved capture come back with it.
TEST_F(ScopeDataLoaderTest, ASavedCaptureOpensWithItsRangesSamplesAndText) {
    auto& s = engine.state();
    auto& panel = engine.frontPanel();
    panel.press("SpeedButton015v1");  // CH1 50 mV/div
    panel.press("x102");              // CH2 x10 probe at 0.1 V/div: "1V "
    panel.press("SpeedButton05v2");
    ASSERT_TRUE(engine.singleCapture());
    auto& frame = engine.captureBuffers().frame();
    // Replaces the captured signal with a known pattern in which neighbouring words differ, so a
    // shifted or dropped sample shows. The values stay within 0 to 255, which the reader requires.
    for (int i = 0; i < kSampleWords; ++i) frame[static_cast<size_t>(i)] = (i * 7) % 256;
    // Supplies an annotation when the loader asks for one; returning true says that there is one
    // to save.
    struct SaveHooks : Hooks {
        bool annotationToSave(Annotation& note) const override {
            note = {{"line one", "two"}, 200, 90, true};
            return true;
        }
    } saveHooks;
    loader.setHooks(&saveHooks);
    ASSERT_EQ(loader.save(dir / "one.txt"), ScopeDataResult::Done);
    // A copy, not a reference, because the frame is cleared on the next line and refilled by the
    // open.
    const auto saved = frame;
    frame.fill(0);
    panel.press("SpeedButton28");
    panel.press("x12");
    panel.press("SpeedButton29");

    // Sends the shown annotation to the fixture's recorder. It also stops the loader from pointing
    // at the local hooks, which are destroyed before it.
    loader.setHooks(&hooks);
    std::string message;
    ASSERT_EQ(loader.open(dir / "one.txt", message), ScopeDataResult::Done) << message;
    EXPECT_EQ(s.panel.Ch1VoltsDivCode, 30);  // 50 mV/div
    EXPECT_EQ(s.panel.Ch2VoltsDivCode, 13);  // "1V " with x10 is 0.1 V/div
    EXPECT_TRUE(panel.controls().down("x102"));
    for (int i = 0; i < kSampleWords; ++i)
        ASSERT_EQ(frame[static_cast<size_t>(i)], saved[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(hooks.shown.lines, (std::vector<std::string>{"line one", "two"}));
    EXPECT_EQ(hooks.shown.x, 200);
    EXPECT_EQ(hooks.shown.transparent, true);
}

TEST_P(ScopeDataLoaderModels, AOneSecondFileOpensOnlyWhereTheModelHasTheRow) {
    testing::writeFile(dir / "one.txt", file("1s", "1V", "1V"));
    // Taken before the open, so the refused case can show that the time base did not move.
    const auto code = engine.state().panel.TimeBaseCode;
    std::string message;
    const auto result = loader.open(dir / "one.txt", message);
    if (GetParam()->timeBase(TimeBaseId::T1s)) {
        EXPECT_EQ(result, ScopeDataResult::Done) << message;
        EXPECT_EQ(engine.state().panel.TimeBaseCode, 16);
    } else {
        EXPECT_EQ(result, ScopeDataResult::NotValid);
        EXPECT_EQ(engine.state().panel.TimeBaseCode, code);
    }
}

TEST_F(ScopeDataLoaderTest, NoSavingInDemoModeAtOneGigasample) {
    // Sets the mode directly, without a button; the fixture has already turned demo mode on. The
    // refusal must come before the file is created, so no empty file is left behind.
    engine.state().panel.EquivalentTimeMode = 1;
    EXPECT_EQ(loader.save(dir / "x.txt"), ScopeDataResult::NotSupported);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
}

}  // namespace
}  // namespace vaskoria
