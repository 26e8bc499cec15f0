#pragma once
// The circuit analyser's sweep: steps the generator through sine frequencies, takes single
// captures at each and appends one result line per frequency to the table, plotting as it
// goes. A state machine: `start` sets it up, `tick` advances it on the program's one clock,
// each acquisition is waited for with a time limit, and Stop, Pause and the wait timer act at
// the next tick. Finish runs on every way out.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "generator/core/bode_ports.h"
#include "generator/core/bode_settings.h"
#include "generator/core/bode_tables.h"

namespace vaskoria::bode {

class BodeSweep {
  public:
    using Clock = std::chrono::milliseconds;
    // Longest wait for one capture (1 s/div fills the screen in 10 s).
    static constexpr Clock kAcquireLimit{30000};

    BodeSweep(BodeSettings& settings, std::vector<std::string>& table, BodeScopePort& scope,
              BodeGeneratorPort& generator, BodeSweepWindowPort& view, BodeProfile profile = {});

    // "Start" with the plot image's size in pixels.
    void start(int imageWidth, int imageHeight, Clock now);
    void tick(Clock now);
    // "Stop" (also the close of the window).
    void stopClick();
    // The scope's "Transient Recorder": stops like "Stop", and the recorder keeps the CH1
    // range it chose.
    void stopForRecorder();
    void pauseClick(bool down);
    void waitTimerExpired();  // Timer2Timer

    bool running() const { return stage_ != Stage::Idle; }
    double multiplier() const { return m_; }
    const BodeProfile& profile() const { return profile_; }

  private:
    enum class Stage { Idle, Acquire, PauseBeforeScale, PauseAfterPlot };
    enum class Measure { Ac, DcPlus, DcMinus };

    void beginPoint();
    void beginMeasure();
    void beginDcHalf(bool plus);
    void acquire();
    void acquired();
    void acAcquired();
    void dcAcquired();
    void measured();
    void scaleAndPlot();
    void nextPoint();
    void finish();
    std::size_t currentRange();
    int xFor(double m) const;
    double probeFactor() const;
    bool phasePlot() const { return profile_.phase && s_.BodePhasePlot; }
    bool normalize() const { return profile_.normalize && s_.BodeNormalize; }
    // A generator-only installation: no acquisitions, every reading 2.0.
    bool noScope() const { return profile_.noScopeReadings && scope_.noScope(); }

    BodeSettings& s_;
    std::vector<std::string>& table_;
    BodeScopePort& scope_;
    BodeGeneratorPort& gen_;
    BodeSweepWindowPort& view_;
    BodeProfile profile_;

    Stage stage_ = Stage::Idle;
    Measure measure_ = Measure::Ac;
    Clock now_{0};
    Clock acquireDeadline_{0};
    std::optional<Clock> waitDeadline_;
    bool recorderStop_ = false;

    int margin_ = 15, W_ = 500, H_ = 270;
    double m_ = 1.0;
    int decade_ = 0;
    bool rangeChanged_ = false;
    double f_ = 0;
    std::string frequencyText_;
    bool startMillivolts_ = false;
    double startFullScale_ = 1.0;
    std::size_t lastRange_ = 2;  // kept when the scope reports a code not in the table
    uint8_t rememberedCode_ = 0;
    double current_ = 0, previous_ = 0;
    double rmsValue_ = 0;
    int32_t traceLevel_ = 128;
    int acquisitions_ = 0;
    int dcCount_ = 0;
    double dcCh1[2]{}, dcCh2[2]{};
    int pointIndex_ = 0;
    int lastX_ = 0, lastY_ = 0, lastPhaseY_ = 0;
};

}  // namespace vaskoria::bode
