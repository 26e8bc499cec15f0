#pragma once
// The DQ730 builds' names, files and colours: what their profile holds beside the tables
// (dq730_tables.h).

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/screen_profile.h"

namespace vaskoria {

inline constexpr std::string_view kDq730Model = "DQ730";
// The application title and the main window's caption carry no model name.
inline constexpr std::string_view kDq730MainCaption = "Oscilloscope";
inline constexpr std::string_view kDq730SectionSuffix = "_730";
inline constexpr std::string_view kDq730RemoteBlock = "ShareDQ730Data";
inline constexpr std::string_view kDq730SnapshotFile = "settings730.ini";
inline constexpr std::string_view kDq730CalibrationResultsCaption = "DQ730 Calibration Results";
inline constexpr std::string_view kDq730About = "Software for Orvanta PC Oscilloscope DQ730";
// Asked at start when the settings say the last run did not close.
inline constexpr std::string_view kDq730OtherCopyQuestion =
    "Other Oskira software may be active.\rSimultaneous use will cause problems.\rRun anyway?";
// Told when the start-up runs in demo mode, also after a port that could not be had; after the
// hardware setup the demo mode is told in lower case at the main window's left + 165.
inline constexpr std::string_view kDq730DemoModeMessage =
    "Software runs now in Demo Mode.\rClick 'Run' to start the demo.";
inline constexpr int kDq730DemoModeMessageDx = 163;
inline constexpr int kDq730DemoChosenMessageDx = 165;
// Asked before "&Calibrate && Exit" calibrates.
inline constexpr std::string_view kDq730DisconnectInputs =
    "Please make sure that all the oscilloscope inputs CH1, CH2 and EXT\rare disconnected from "
    "external circuits.";
// Under "No hardware response!": the instrument hangs on the LPT port, not on a USB cable.
inline constexpr std::array<std::string_view, 4> kDq730NoHardwareLines{
    "  Please make sure that:", "- The right LPT port is selected",
    "- The oscilloscope power is on", "Choose Options | Hardware Setup to select the LPT port."};
// The builds, in the order a client looks for one to start: with the parallel-port generator
// panel, then with the USB generator.
inline constexpr std::array<std::string_view, 2> kDq730Programs{"DQ730", "DQ730DG"};

// Help files in the program's "Info" folder.
inline constexpr std::string_view kDq730Help = "DSO730.chm";
inline constexpr std::string_view kDq730RecorderHelp = "REC730.chm";
inline constexpr std::string_view kDq730DriverHelp = "loaddrv.chm";
inline constexpr int kDq730ParametersHelpTopic = 170;
// A ground marker drawn from an unusable position calibration.
inline constexpr std::string_view kDq730CalibrationWarning =
    "LPT port communication error. Calibration failed.";

// The default colour set, 24-bit values stored blue-green-red as in the settings file.
struct Dq730Colors {
    uint32_t Background = 0x000000;
    uint32_t Ch1 = 0x00FFFF;
    uint32_t Ch2 = 0x00FF00;
    uint32_t Math1 = 0xFFFFFF;
    uint32_t Math2 = 0xFF00FF;
    uint32_t Dark_Grid = 0x800000;
    uint32_t Bright_Grid = 0xFF0000;
    uint32_t Time_Marker = 0xFFFF00;
};
inline constexpr Dq730Colors kDq730DefaultColors{};
// The pens the screen draws that set with: CH1, CH2, the two math traces, the markers.
inline constexpr ScreenDefaultPens kDq730DefaultPens{
    {kDq730DefaultColors.Background, kDq730DefaultColors.Ch1, kDq730DefaultColors.Ch2,
     kDq730DefaultColors.Math1, kDq730DefaultColors.Math2, kDq730DefaultColors.Dark_Grid,
     kDq730DefaultColors.Bright_Grid, kDq730DefaultColors.Time_Marker},
    0x800000,
    0x800080,
    0x000000,
    0x008000,
    0x000080};

// The windows made at start, in order (the generator panel is made on first use).
inline constexpr std::array<std::string_view, 33> kDq730Windows{
    "TForm1",           "TAboutBox",
    "TBtnBottomDlg",    "TBtnBottomDlg1",
    "TBtnBottomDlg3",   "TBtnBottomDlg2",
    "TPreviewForm",     "TForm5",
    "TForm8",           "TBtnBottomDlg1_fgen",
    "TAboutBox_fgen",   "TWave_editor1",
    "TBode_plot",       "TPreview_1Form",
    "TBtnBottomDlg_2",  "TBtnBottomDlg_21",
    "TOKBottomDlg_1",   "TOKRightDlg_1",
    "TOKRightDlg_2",    "TForm5_rec",
    "TPreviewForm_rec", "TAboutBox_rec",
    "TBtnBottomDlg_33", "TForm1_rec",
    "Tform_9rec",       "TForm_9",
    "Tform_9bode",      "TBtnBottomDlg_fgen",
    "TForm900",         "TCommFrm",
    "TForm9",           "TForm_99",
    "TFormx1"};

}  // namespace vaskoria
