#pragma once
// The windows an oscilloscope build can make beside its main window. A build's profile lists
// the ones it has, in the order the program makes them; the main window offers no menu item
// or button that opens a window the build lacks.

#include <cstdint>

namespace vaskoria {

enum class ProgramWindow : uint8_t {
    About,                   // TAboutBox
    HardwareSetup,           // TBtnBottomDlg
    NoHardware,              // TBtnBottomDlg1 "No hardware response!"
    SamplingNotice,          // TBtnBottomDlg3, the 1 GS/s notice
    Colours,                 // TBtnBottomDlg2 "Color"
    PrintPreview,            // TPreviewForm
    FileError,               // TForm5
    FineTune,                // TForm8
    MoreFunctions,           // TBtnBottomDlg1_fgen
    GeneratorAbout,          // TAboutBox_fgen
    WaveEditor,              // TWave_editor1
    CircuitAnalyser,         // TBode_plot
    CircuitAnalyserPreview,  // TPreview_1Form
    CircuitAnalyserColours,  // TBtnBottomDlg_2
    CircuitAnalyserTraces,   // TBtnBottomDlg_21
    CircuitAnalyserInfo,     // TOKBottomDlg_1
    WaitTime,                // TOKRightDlg_1
    FrequencyStep,           // TOKRightDlg_2
    RecorderFileError,       // TForm5_rec
    RecorderPrintPreview,    // TPreviewForm_rec
    RecorderAbout,           // TAboutBox_rec
    CalibrationResults,      // TBtnBottomDlg_33
    Recorder,                // TForm1_rec "Transient Recorder"
    RecorderAddText,         // Tform_9rec
    AddText,                 // TForm_9
    CircuitAnalyserAddText,  // Tform_9bode
    GeneratorSpeed,          // TBtnBottomDlg_fgen
    Sequencer,               // TForm900 "Wave Sequence"
    CommunicationSettings,   // TCommFrm
    CalibrationTime,         // TForm9 "Extended calibration time"
    WaveformParameters,      // TForm_99
    BigScreen,               // TForm10
    BigScreenControls,       // TForm11
    ProbeWarning,            // TForm12 "Warnings"
    RemoteControl,           // TFormx1 "DQ-I/O"
    ThresholdOptions,        // TOKBottomDlg
    PersistenceOptions,      // TOKRightDlg
    FunctionGenerator,       // TForm1_fgen: made on first use, never at start
};

}  // namespace vaskoria
