// The shared blocks as input: any process of the user may write any word of "ShareDQUData" and
// "ShareGenvoData". Each tick of the input writes some words of both blocks (a count byte, then
// for each word its index byte and four value bytes), then runs one tick of the scope's command
// interpreter and one poll of the generator server, each against a recording panel.
// Checked: the scope panel is pressed at most once a tick, only with a value in its control's
// set, and the status words then show the panel; the generator panel gets only a library file
// inside the library folder with a plain name, output values within the generator's limits, and
// the handshake word reads 56 after every poll.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/gen_link_server.h"
#include "engine/core/scope_link_server.h"
#include "fuzz/fuzz_file.h"

namespace {

using namespace vaskoria;

// Ends the process on a failed condition, which libFuzzer reports as a crash along with the input.
// Unlike assert, it still works when NDEBUG is defined.
void check(bool condition) {
    if (!condition) std::abort();
}

// Stands in for the scope's panel. Presses of position, trigger level, trigger source and coupling
// are stored in `panel`, so state() returns them on later ticks; presses of the other controls are
// only checked for range and leave `panel` as it was.
class ScopePanel : public ScopeLinkPanelPort {
  public:
    ScopeLinkPanelState panel;
    bool hold = false;
    int presses = 0;
    ScopeLinkPanelState state() const override { return panel; }
    bool holdCommands() const override { return hold; }
    void press(const ScopePanelPress& p) override {
        using C = ScopePanelPress::Control;
        using B = TScopeLinkBlock;
        // pressing() must be true while a press is being delivered; the main loop checks that it
        // is false again after the tick.
        check(ScopeLinkServer::pressing());
        ++presses;
        const int32_t v = p.value;
        switch (p.control) {
            case C::Ch1VoltsDiv:
            case C::Ch2VoltsDiv:
                check(v >= 0 && v < B::kRangeIndexCount);
                break;
            case C::TimeDiv:
                check(v >= 0 && v < B::kTimeBaseIndexCount);
                // An index inside the range is not enough: remoteTimeBase gives an optional, and a
                // press is accepted only for an index that has a value in this profile.
                check(dqu7700Profile().remoteTimeBase(v).has_value());
                break;
            case C::Ch1Position:
            case C::Ch2Position:
                check(v >= B::kPositionMin && v <= B::kPositionMax);
                (p.control == C::Ch1Position ? panel.ch1Position : panel.ch2Position) = v;
                break;
            case C::TriggerLevel:
                check(v >= 0 && v <= B::kTriggerLevelMax);
                panel.triggerLevel = v;
                break;
            case C::TriggerSource:
                check(v >= 0 && v <= 2);
                panel.triggerSource = v;
                break;
            case C::Ch1Coupling:
            case C::Ch2Coupling:
                check(v >= 0 && v <= 2);
                (p.control == C::Ch1Coupling ? panel.ch1Coupling : panel.ch2Coupling) = v;
                break;
            default:
                // Every control not listed above is taken as a two-state one, so a new control
                // with a wider range needs its own case or the run aborts here.
                check(v == 0 || v == 1);
        }
    }
};

// Stands in for the generator's panel. Its answers come from `created` and `fileOpens`, set from
// the input before each poll; calls that carry a value from the block are checked, the rest do
// nothing.
class GenPanel : public GeneratorPanelPort {
  public:
    std::filesystem::path folder;
    bool created = false;
    bool fileOpens = false;
    bool GeneratorCreated() const override { return created; }
    void setSequenceLibFile(const std::string& path) override {
        // An empty path means no file. It has to leave before the folder check, since its parent
        // path is empty and would not equal `folder`.
        if (path.empty()) return;
        const std::filesystem::path file(path);
        // The comparison is on the path as written, without resolving links, so the file must lie
        // directly in the folder: "library/a/b" has the parent "library/a" and fails.
        check(file.parent_path() == folder);
        const std::string name = file.filename().string();
        // The set of forbidden characters is built with an explicit length of 3, because a plain
        // literal would end at the NUL and leave it out of the search.
        check(!name.empty() && name.size() <= TGenLinkBlock::kNameMax && name != "." &&
              name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos);
    }
    void setButtonDown(Button, bool) override {}
    void clickButton(Button) override {}
    void pressRange(FrequencyRange range) override {
        // Relies on R0_1 having the highest value of the enumeration; a range added after it would
        // abort here.
        check(static_cast<int>(range) <= static_cast<int>(FrequencyRange::R0_1));
    }
    void setVisible(Control, bool) override {}
    void writePreview(int, int, std::string_view) override {}
    void setSweepEdits(const std::string& start, const std::string& stop,
                       const std::string& time) override {
        for (const auto* text : {&start, &stop, &time}) check(!text->empty() && text->size() < 64);
    }
    void setGenOutputOff(bool) override {}
    void setGenWaveform(int32_t waveform) override { check(waveform == 6 || waveform == 7); }
    void setGenNoiseOrSweep(bool) override {}
    void setGenFilterOn(bool) override {}
    void set_fg(const SetFg& v) override {
        // Frequency needs its own finite test as it has no limits here. Offset and amplitude need
        // none, because a NaN fails the comparisons below.
        check(std::isfinite(v.frequency));
        check(v.offset >= -5.0 && v.offset <= 5.0);
        check(v.amplitude >= 0.1 && v.amplitude <= 10.0);
    }
    void Disable() override {}
    void StartSweepClick() override {}
    void Timer8Timer() override {}
    bool file3_count() override { return fileOpens; }
    void startup() override {}
    void laske() override {}
    bool GenBusy() const override { return false; }
    void TrackBar2Change(int) override {}
    void TrackBar4Change(int) override {}
    int trackBarPosition(char) const override { return 0; }
    bool buttonDown(Button) const override { return false; }
    void Calibrate1Click() override {}
    void setMenuItemEnabled(MenuItem, bool) override {}
    void closePanel() override {}
};

// Tests the condition once and returns at once, so a run never sleeps. A condition not yet met
// looks to the server like a wait that timed out.
class NoWait : public EventPump {
  public:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds) override {
        return done();
    }
    void processPending() override {}
};

// Owns both blocks for the life of the process. The process id in the names keeps fuzzers running
// side by side out of each other's blocks.
struct Blocks {
    std::unique_ptr<SharedBlock> scope, gen;
    std::string scopeName, genName;
    Blocks() {
        const std::string tag = std::to_string(::getpid());
        scopeName = "fuzz-dqu-" + tag;
        genName = "fuzz-genvo-" + tag;
        scope = SharedBlock::openOrCreate(scopeName, TScopeLinkBlock::kBytes);
        gen = SharedBlock::openOrCreate(genName, TGenLinkBlock::kBytes);
    }
    ~Blocks() {
        // Both blocks are released before their names are removed.
        scope.reset();
        gen.reset();
        SharedBlock::unlink(scopeName);
        SharedBlock::unlink(genName);
    }
};

// Reads four bytes, lowest first: 01 02 00 00 gives 513. The widening to uint32_t comes before the
// shift, so a top byte of 0x80 or more does not shift into the sign bit of an int.
int32_t wordAt(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                uint32_t{p[3]} << 24);
}

}  // namespace

// libFuzzer calls this once before the first input, so the runtime folder is in the environment
// before the blocks are created.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The blocks live in a private runtime folder of this process.
    const auto& folder = fuzz::inputFile("runtime");
    std::filesystem::create_directories(folder);
    // A runtime folder is expected to be open to its owner only.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Created on the first input and kept for all later ones. The words are therefore cleared on
    // every run, so that a result depends on its own input alone and a crash can be replayed.
    static Blocks blocks;
    for (std::size_t i = 0; i < TScopeLinkBlock::kWords; ++i) blocks.scope->setWord(i, 0);
    for (std::size_t i = 0; i < TGenLinkBlock::kWords; ++i) blocks.gen->setWord(i, 0);

    ScopePanel scopePanel;
    ScopeLinkServer scopeServer(*blocks.scope, scopePanel, dqu7700Profile());
    GenPanel genPanel;
    genPanel.folder = fuzz::inputFile("library");
    NoWait pump;
    int starts = 0;
    GenLinkServer genServer(
        *blocks.gen, genPanel, pump, [&] { ++starts; }, genPanel.folder);

    size_t pos = 0;
    while (pos < size) {
        // The head byte holds three flags and a count of 0 to 31 in its low five bits. 0x83 sets
        // hold and asks for three writes, so this tick uses 1 + 3 * 5 = 16 bytes.
        const uint8_t head = data[pos++];
        scopePanel.hold = head & 0x80;
        genPanel.created = head & 0x40;
        genPanel.fileOpens = head & 0x20;
        const int writes = head & 0x1F;
        // `pos` never exceeds `size`, so the subtraction cannot wrap. When fewer than five bytes
        // are left the writes stop, and the remaining bytes are read as heads of further ticks.
        for (int w = 0; w < writes && size - pos >= 5; ++w, pos += 5) {
            const int32_t value = wordAt(data + pos + 1);
            // One index byte serves both blocks, reduced to each block's own length. Words stay
            // set from tick to tick within an input.
            blocks.scope->setWord(data[pos] % TScopeLinkBlock::kWords, value);
            blocks.gen->setWord(data[pos] % TGenLinkBlock::kWords, value);
        }

        // The command and the panel state are taken before the tick, since the tick may clear the
        // one and change the other through press().
        const int32_t code = blocks.scope->word(TScopeLinkBlock::kCommand);
        const int pressesBefore = scopePanel.presses;
        const ScopeLinkPanelState before = scopePanel.panel;
        scopeServer.tick();
        check(scopePanel.presses - pressesBefore <= 1);
        // A held command must stay in its word untouched; otherwise the tick must have consumed
        // it, known or not, and left 0.
        check(blocks.scope->word(TScopeLinkBlock::kCommand) == (scopePanel.hold ? code : 0));
        // The status words are compared with the panel as it stood before the tick, so the effect
        // of a press shows only from the next tick on.
        const auto status = scopeLinkStatus(before, dqu7700Profile());
        for (std::size_t i = 0; i < status.size(); ++i)
            check(blocks.scope->word(TScopeLinkBlock::kFirstStatus + i) == status[i]);
        check(!ScopeLinkServer::pressing());

        // Both values are read before the poll, which may change them. A start is expected only
        // when the control word holds the start value and the last control seen was a different
        // one; a start value that merely stays in place must not start again.
        const int32_t lastControl = genServer.state().GenLinkLastControl;
        const int32_t control = blocks.gen->word(TGenLinkBlock::kControl);
        const int startsBefore = starts;
        genServer.poll();
        check(starts - startsBefore ==
              (control == TGenLinkBlock::kControlStart && lastControl != control ? 1 : 0));
        check(blocks.gen->word(TGenLinkBlock::kHandshake) == TGenLinkBlock::kHandshakeReady);
    }
    return 0;
}
