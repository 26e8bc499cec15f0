#pragma once
// Saving and opening the scope data file against the running oscilloscope. Saving writes the
// capture on screen; opening parses the whole file first and changes nothing unless it is
// valid: then it sets the front panel to the file's time/div, ranges and probes by pressing
// their handlers as clicks would, puts the samples into the capture frame, redraws them
// through Single (with their spectrum) and shows or removes the annotation.

#include <filesystem>
#include <string>

#include "engine/core/annotation_block.h"

namespace vaskoria {

class Acquisition;
struct ScopeDataParse;
class CaptureBuffers;
class FrontPanel;
struct ScopeState;

// What the loader asks of the windows outside the scope engine.
class ScopeDataHooks {
  public:
    virtual ~ScopeDataHooks() = default;
    virtual void showSpectrum() {}      // "Spectrum Analyzer" down, fft1Click
    virtual void showOscilloscope() {}  // "Oscilloscope" down, SpeedButton22Click
    virtual void eraseTraces() {}       // poisto
    virtual void rms_out() {}
    virtual void measure() {}
    // The annotation of the file (replace the memo and show it), or none (remove a shown text).
    virtual void showAnnotation(const AnnotationRead& /*block*/) {}
    virtual void removeAnnotation() {}
    // The annotation to save: filled and true while a text is shown.
    virtual bool annotationToSave(Annotation& /*note*/) const { return false; }
};

enum class ScopeDataResult { Done, NotSupported, CannotWrite, CannotOpen, NotValid };

class ScopeDataLoader {
  public:
    ScopeDataLoader(ScopeState& state, CaptureBuffers& buffers, FrontPanel& panel,
                    Acquisition& acquisition);
    virtual ~ScopeDataLoader() = default;

    void setHooks(ScopeDataHooks* hooks) { hooks_ = hooks ? hooks : &none_; }

    // SaveDSOData1Click after its dialog. NotSupported in demo mode with 1 GS/s sampling.
    virtual ScopeDataResult save(const std::filesystem::path& file);
    // OpenScopeData after its dialog. On failure `message` holds the "File Error" text.
    virtual ScopeDataResult open(const std::filesystem::path& file, std::string& message);

  protected:
    // The settings, samples and annotation of a valid parse of `file`, pressed and replayed.
    void apply(const ScopeDataParse& parse, const std::filesystem::path& file);
    ScopeDataHooks& hooks() const { return *hooks_; }

  private:
    ScopeState& state_;
    CaptureBuffers& buffers_;
    FrontPanel& panel_;
    Acquisition& acquisition_;
    ScopeDataHooks none_;
    ScopeDataHooks* hooks_ = &none_;
};

}  // namespace vaskoria
