/*
 * Each override that records appends one string to its own object's `calls`, and a test reads the
 * result through `called` or from the vector itself. An entry is the method's name, the name of
 * the state asked for ("busy", "hideMainWindow"), or a prefix followed by the text handed over.
 * The window's const queries give fixed answers and leave no entry. Nothing here empties `calls`,
 * so a test that looks at one phase alone has to clear it before that phase.
 */
#pragma once
// Ports of ScopeCore for tests that run the core without windows: a screen and a window that
// record what the core asks of them. Timer6 fires as soon as it is started, so the relays
// settle at once; everything else the window is asked answers "not shown".

#include <functional>
#include <string>
#include <vector>

#include "engine/core/autoset.h"
#include "engine/core/calibration.h"
#include "scope/core/scope_ports.h"

namespace vaskoria::testing {

class RecordingScreenPort : public ScopeScreenPort {
  public:
    // In call order with repeats kept, so a test can check order and count as well as presence.
    std::vector<std::string> calls;
    // Compares whole entries: after TulostaTeksti with "CH1" the entry is "text:CH1", so
    // `called("text:CH1")` is true while `called("TulostaTeksti")` and `called("text:")` are
    // false.
    bool called(std::string_view name) const {
        for (const auto& c : calls)
            if (c == name) return true;
        return false;
    }

    void putsataanko() override { calls.emplace_back("putsataanko"); }
    void poisto() override { calls.emplace_back("poisto"); }
    void piirrot() override { calls.emplace_back("piirrot"); }
    void invalidate() override { calls.emplace_back("invalidate"); }
    void y_viivat() override { calls.emplace_back("y_viivat"); }
    void kursorit() override { calls.emplace_back("kursorit"); }
    void kursorivoltit() override { calls.emplace_back("kursorivoltit"); }
    void tekstit() override { calls.emplace_back("tekstit"); }
    void tekstit_pois() override { calls.emplace_back("tekstit_pois"); }
    void fft_viiva_on() override { calls.emplace_back("fft_viiva_on"); }
    void fft_viiva_off() override { calls.emplace_back("fft_viiva_off"); }
    void fft_kursorit() override { calls.emplace_back("fft_kursorit"); }
    void kursoritaajuus() override { calls.emplace_back("kursoritaajuus"); }
    void kursoridb() override { calls.emplace_back("kursoridb"); }
    // Position and colour are dropped, so the same text drawn at two places gives two equal
    // entries. The text is copied, as a view need not outlive the call.
    void TulostaTeksti(std::string_view text, int, int, ScreenColor) override {
        calls.emplace_back("text:" + std::string(text));
    }
    void kursoriaika() override { calls.emplace_back("kursoriaika"); }
    void rms_out() override { calls.emplace_back("rms_out"); }
    void wipeRmsReadout() override { calls.emplace_back("wipeRmsReadout"); }
    void wipeDbmReadout() override { calls.emplace_back("wipeDbmReadout"); }
    void clearPersistenceImage() override { calls.emplace_back("clearPersistenceImage"); }
    void startPersistenceImage() override { calls.emplace_back("startPersistenceImage"); }
};

class RecordingWindowPort : public ScopeWindowPort {
  public:
    std::vector<std::string> calls;
    // Timer6's tick: the front panel's Timer6Timer (set by the test).
    std::function<void()> timer6Tick;
    bool called(std::string_view name) const {
        for (const auto& c : calls)
            if (c == name) return true;
        return false;
    }

    // The tick runs inside this call, before it returns, and the delay is ignored. A tick that
    // starts the timer again therefore nests, and must stop doing so at some point. Stopping the
    // timer, or starting it with no tick set, does nothing; neither case leaves an entry.
    void setTimer6(bool enabled, std::chrono::milliseconds) override {
        if (enabled && timer6Tick) timer6Tick();
    }
    void showProbeWarning() override { calls.emplace_back("showProbeWarning"); }
    void showEquivalentTimeNotice() override { calls.emplace_back("showEquivalentTimeNotice"); }
    bool bigScreenVisible() const override { return false; }
    bool annotationPlaced() const override { return false; }
    void circuitAnalyserRange(int, bool) override { calls.emplace_back("circuitAnalyserRange"); }
    void recorderPosition(int, int) override { calls.emplace_back("recorderPosition"); }
    void recorderRangeCaptions(int, bool) override { calls.emplace_back("recorderRangeCaptions"); }
    void recorderColours() override { calls.emplace_back("recorderColours"); }
    // The flag picks the entry, so `called("showMainWindow")` stays false when the window was only
    // hidden.
    void showMainWindow(bool show) override {
        calls.emplace_back(show ? "showMainWindow" : "hideMainWindow");
    }
    // The flag is dropped here: enabling and disabling leave the same entry.
    void setAverageMenuEnabled(bool) override { calls.emplace_back("setAverageMenuEnabled"); }
    void setHistorySlidersEnabled(bool) override { calls.emplace_back("setHistorySlidersEnabled"); }
    void setSpectrumItems(bool spectrum) override {
        calls.emplace_back(spectrum ? "spectrumItems" : "scopeItems");
    }
    // Only the first caption is kept; a change in the second alone cannot be seen in the entries.
    void setCaptions(std::string_view main, std::string_view) override {
        calls.emplace_back("caption:" + std::string(main));
    }
    std::string loadedFileName() const override { return {}; }
    bool densityMarkersChecked() const override { return false; }
    void showVectorAverageNote() override { calls.emplace_back("showVectorAverageNote"); }
    void bigScreenMarkerToAxis(bool) override { calls.emplace_back("bigScreenMarkerToAxis"); }
};

// The windows' side of autoset and calibration, recording what the procedures ask.
class RecordingProcedureWindows : public AutosetWindowPort, public CalibrationWindowPort {
  public:
    // One list for both interfaces, so autoset and calibration calls on the same object stand in a
    // single sequence.
    std::vector<std::string> calls;
    bool called(std::string_view name) const {
        for (const auto& c : calls)
            if (c == name) return true;
        return false;
    }

    void showBusy(bool shown) override { calls.emplace_back(shown ? "busy" : "notBusy"); }
    void refreshRms() override { calls.emplace_back("refreshRms"); }
    void wipeHiddenReadouts() override { calls.emplace_back("wipeHiddenReadouts"); }
    // Both overloads of showMessage write the same "message:" prefix, so an entry does not tell
    // which interface it came through.
    void showMessage(std::string_view text) override {
        calls.emplace_back("message:" + std::string(text));
    }
    void begin() override { calls.emplace_back("begin"); }
    // Every question is answered yes, so a procedure run on this class does not take its refusal
    // path.
    bool confirm(std::string_view question, MessagePlace) override {
        calls.emplace_back("confirm:" + std::string(question));
        return true;
    }
    // Leaves no entry, so the recorded sequence does not depend on how often progress is reported.
    void progress(std::string_view) override {}
    void release() override { calls.emplace_back("release"); }
    void showMessage(MessageKind, std::string_view text, MessagePlace) override {
        calls.emplace_back("message:" + std::string(text));
    }
    void end(const CalibrationReport&) override { calls.emplace_back("end"); }
};

}  // namespace vaskoria::testing
