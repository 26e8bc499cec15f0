// The recorder/logger's input reports: any bytes from the recorder (reports of any length and
// counter, silences, lost writes, an unplug) with clicks on Run, Single, the ranges, the
// time/div and the channel switches between them, and ticks at any time. The recording's
// entry, trace end, live points and read-outs stay on the screen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "logger/core/logger_engine.h"

namespace {

using namespace vaskoria::logger;
using std::chrono::milliseconds;

class FuzzDevice final : public LoggerDevice {
  public:
    std::deque<std::vector<uint8_t>> reports;
    bool refuse = false;
    // One flag drives both the refused send() and writeFailed(), so the engine can't see one
    // without the other.
    bool gone = false;
    bool present() const override { return true; }
    bool send(const OutputReport&) override { return !refuse; }
    // Hands out the oldest report first. On an empty queue it returns false and leaves the
    // caller's buffer as it was, which is how a silent recorder looks.
    bool takeReport(std::vector<uint8_t>& report) override {
        if (reports.empty()) return false;
        report = std::move(reports.front());
        reports.pop_front();
        return true;
    }
    void drain() override { reports.clear(); }
    bool lost() const override { return gone; }
    bool writeFailed() const override { return refuse; }
    bool rescan() override { return false; }
    std::vector<std::string> listing() const override { return {"a", "b", "c"}; }
};

class Screen final : public LoggerScreenPort {
  public:
    const LoggerState* state = nullptr;
    void liveStart() override {}
    // Both ends of the segment are checked, with the limits included: 546 columns from kOriginX
    // and 256 rows from kOriginY.
    void liveSegment(int channel, LivePoint from, LivePoint to) override {
        if (channel < 0 || channel >= kChannels) std::abort();
        for (const LivePoint& p : {from, to})
            if (p.x < kOriginX || p.x > kOriginX + 545 || p.y < kOriginY || p.y > kOriginY + 255)
                std::abort();
    }
    void showStored() override {}
    void refresh() override {}
};

class Window final : public LoggerWindowPort {
  public:
    bool answer = false;
    void stateChanged() override {}
    bool askDemoMode(std::string_view) override { return answer; }
    void showMessage(std::string_view) override {}
    void voltmeterDue() override {}
    void readoutsDue() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzDevice device;
    LoggerState state;
    Screen screen;
    Window window;
    // A fixed time text and a plain division (9 gives 3) take the place of outside sources, so the
    // same input bytes replay the same run.
    LoggerEngine engine(
        state, device,
        {[] { return std::string("1.1.2027\t12:00:00"); }, [](int n) { return n / 3; }});
    engine.connectScreen(screen);
    engine.connectWindow(window);
    state.voltmetersShown = true;
    state.voltmeters[1].setMaxChecked(true);
    state.voltmeters[2].setMinChecked(true);
    milliseconds now{0};
    std::size_t i = 0;
    // Past the end it gives 0, so an operation cut off by the end of the input still completes;
    // the loop then stops.
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const uint8_t op = next();
        switch (op % 9) {
            case 0:
            case 1: {  // a report
                // Lengths run from 0 to 11: a byte of 12 gives an empty report, 23 gives one of 11
                // bytes.
                std::vector<uint8_t> report(next() % 12);
                for (auto& b : report) b = next();
                device.reports.push_back(std::move(report));
                // Bounds the queue when the input holds many reports and few ticks; the oldest is
                // dropped.
                if (device.reports.size() > 4096) device.reports.pop_front();
                break;
            }
            case 2:  // up to a third of a second at once
                // A byte of 0 gives 10 ms and 31 gives 320 ms. Time never runs backwards.
                now += milliseconds(10 * (1 + next() % 32));
                engine.tick(now);
                break;
            case 3:
                engine.runClick(!state.recording, now);
                break;
            case 4:
                engine.singleClick(!state.recording, now);
                break;
            case 5: {
                const uint8_t channel = next() % kChannels;
                const uint8_t code = next();
                // The operation's top bit picks the kind of code: 131 (131 % 9 = 5, top bit set)
                // takes one of four table rows, 5 passes the raw byte on, which may match no
                // range.
                engine.rangeClick(channel, op & 0x80 ? kRangeRows[code % 4].code : code);
                break;
            }
            case 6:
                engine.timeDivClick(kTimeDivRows[next() % kTimeDivRows.size()].caption);
                break;
            case 7: {
                const uint8_t channel = next() % kChannels;
                engine.channelClick(channel, !state.channelOn[channel]);
                break;
            }
            case 8:
                switch (next() % 4) {
                    case 0:
                        device.refuse = !device.refuse;
                        break;
                    case 1:
                        device.gone = !device.gone;
                        break;
                    case 2:
                        window.answer = !window.answer;
                        break;
                    case 3:
                        engine.demoModeClick(!state.demoMode);
                        break;
                }
                break;
        }
        // Checked after every operation, not only ticks, since clicks change the state too. The
        // index may stand one past kScreenSamples.
        if (state.sampleIndex < 0 || state.sampleIndex > kScreenSamples + 1) std::abort();
        if (state.traceEnd < 0 || state.traceEnd > kChannelEntries) std::abort();
        if (state.lastStep < 0 || state.lastStep > 273) std::abort();
        for (const auto& points : state.livePoints)
            if (points.size() > kScreenSamples) std::abort();
        for (const auto& text : state.valueReadout)
            if (text.size() > 8) std::abort();
        for (const auto& panel : state.voltmeters)
            for (int d : panel.digits)
                if (d < 0 || d > 9) std::abort();
    }
    // The input can end in the middle of a recording, so the stop path runs for every input.
    engine.stop();
    return 0;
}
