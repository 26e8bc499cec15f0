#pragma once
// Places of the windows and the menu/dialog choices the main settings file keeps. The windows
// copy their current values in before the file is read (a missing key keeps the current
// value) and before it is written, and take the read values back.

#include <cstdint>
#include <string>

namespace vaskoria {

struct WindowBounds {
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

struct WindowPlaces {
    WindowBounds mainWindow{5, 6, 809, 588};     // designed place and size of the main window
    bool mainWindowNormal = true;                // neither minimized nor maximized
    bool mainWindowPlaceStored = false;          // Top or Left read back (else the designed place)
    WindowBounds bigScreen{113, 20, 1009, 630};  // [Big_Screen], designed place and size
    bool bigScreenVisible = false;               // [Big_Screen] Visible, default its visibility
    WindowBounds bigScreenCtrl{751, 20, 0, 0};   // [Big_Screen_ctrl]: under the big screen
    WindowBounds thresholdOptions;               // [ThresholdOptions] Top, Left
    WindowBounds waveParameters;                 // [Wave_Parameters]
    WindowBounds editForm7700;                   // [EditForm_7700] Width, Height
    WindowBounds editForm730rec;                 // [EditForm_730rec] Width, Height
};

// Check marks of menu items and the texts of the persistence dialog's edit boxes.
struct MenuChecks {
    bool BrightGridDso = false;  // main window's "Bright &Grid"
    bool NormalPersistence = true;
    bool PersistenceWithIntensityGrading = false;
    bool VariablePersistence = false;
    std::string NumberOfAcquisitions = "0";  // persistence dialog Edit1
    std::string LowColor = "1";              // Edit2
    std::string HighColor = "32";            // Edit4
};

}  // namespace vaskoria
