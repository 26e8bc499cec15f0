#pragma once
// What the circuit analyser's sweep reaches: the oscilloscope (front-panel handlers, one
// single acquisition, the shown channel's RMS, mean and trace level, the phase), the generator
// panel (shape builders, range buttons, apply, read-outs) and its own window. The program
// connects one implementation of each; the sweep reaches the instruments through nothing else.

#include <cstdint>
#include <string>
#include <string_view>

#include "generator/core/bode_tables.h"

namespace vaskoria::bode {

class BodeScopePort {
  public:
    virtual ~BodeScopePort() = default;

    virtual void averagingOff() = 0;  // Off1Click
    // When either frozen shift is nonzero: erase the traces, set both to 0, draw again.
    virtual void clearFrozenShifts() = 0;
    virtual void stopContinuous() = 0;    // release "Run" and run its handler
    virtual void oscilloscopeMode() = 0;  // press "Oscilloscope" when it is up
    virtual void triggerOff() = 0;        // press trigger "Off" and run its handler
    virtual void showCh1() = 0;           // release CH1 "OFF", ch1_dso
    virtual void pressTimeDiv(TimeDiv t) = 0;
    // Whether the scope shows the time/div of that caption: its TimeDiv10ns and, with
    // displayStep, also its PixelsPerSample, as the scope's own row of the caption has them.
    virtual bool timeDivIs(TimeDiv t, bool displayStep) const = 0;
    virtual uint8_t ch1VoltsDivCode() const = 0;
    virtual void pressCh1Range(uint8_t code) = 0;  // the CH1 volts/div button of that code
    virtual double ch1ProbeFactor() const = 0;
    virtual double ch1ProbeDb() const = 0;  // 0 or 20
    virtual bool noScope() const = 0;
    // BodeVRangeLocked: the sweep owns the CH1 volts/div (no redraw of the plot from there).
    virtual void setVRangeLocked(bool locked) = 0;

    virtual void single() = 0;  // SingleClick
    virtual bool acquisitionIdle() const = 0;
    struct Reading {
        double rms = 0;          // RmsValue
        double mean = 0;         // MeanValue
        int32_t traceLevel = 0;  // RmsTraceLevel
    };
    // rms_out of the last capture with ShowRms forced on: CH1, or CH2 with CH1 switched off
    // for the call.
    virtual Reading measure(bool ch1) = 0;
    virtual double phase() = 0;  // calculate_phase: CH1 against CH2, degrees
};

class BodeGeneratorPort {
  public:
    virtual ~BodeGeneratorPort() = default;

    virtual void sineShape() = 0;                 // sine_count
    virtual void dcPlusShape() = 0;               // dcn_count ("+DC")
    virtual void dcMinusShape() = 0;              // dcp_count ("-DC")
    virtual void setFrequency(double value) = 0;  // GenFrequency[0]
    virtual void setWaveform(int32_t code) = 0;   // GenWaveform
    // Frequency slider to 0, then the range button (which applies).
    virtual void pressRange(GenRange range) = 0;
    virtual void pressSine() = 0;  // sine button down and its handler
    virtual void apply() = 0;      // Timer8Timer
    virtual double amplitudeVpp() const = 0;
    // The large read-out Image5 with GenFreqDisplayOn; the small read-out Image9.
    virtual void showLargeReadout(bool shown) = 0;
    virtual void showSmallReadout() = 0;
    virtual void writeLargeReadout(std::string_view text) = 0;  // at (10, 5)
    virtual void setBodeRunning(bool running) = 0;  // the panel pauses after each upload
};

// The window's part of a sweep.
class BodeSweepWindowPort {
  public:
    virtual ~BodeSweepWindowPort() = default;

    virtual void setStatus(const std::string& text) = 0;     // Label1
    virtual void setMessage(const std::string& text) = 0;    // Label5
    virtual void setUnitLabel(const std::string& text) = 0;  // Label3
    // Start steps 5 to 7: graticule and texts (or the full redraw with multiple traces), the
    // frozen frame strips, the controls disabled, "Stop" and "Pause" up.
    virtual void sweepStarting(bool redrawAll) = 0;
    // Finish steps 1 to 3: "Stop" down, strips back, controls enabled.
    virtual void sweepFinished() = 0;
    virtual void redraw() = 0;  // draw
    virtual void setPenColour(uint32_t colour) = 0;
    // One segment of the magnitude (solid) or phase (dotted) trace, in image pixels.
    virtual void traceLine(bool phase, int x0, int y0, int x1, int y1) = 0;
    virtual void tableChanged() = 0;
};

}  // namespace vaskoria::bode
