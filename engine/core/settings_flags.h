#pragma once
// Flags and hardware choices kept in the main settings file ([Menu_7700], [Hardware]), as the
// launcher and the previous run left them.

#include <cstdint>

namespace vaskoria {

struct SettingsFlags {
    uint8_t HWdialog = 1;            // calibrate when the device is next configured
    uint8_t FolderCreated = 0;       // the user data folder has been created
    uint8_t NoNote = 0;              // 1 GS/s notice switched off (stored)
    uint8_t NoNoteSession = 0;       // the same for this run; starts equal to NoNote
    uint8_t NoGenerator = 0;         // generator and circuit analyser disabled
    uint8_t HideScope = 0;           // generator-only mode: the scope window stays hidden
    uint8_t NoScope = 0;             // generator-only installation
    uint8_t LptSpeedSlow = 0;        // slow parallel-port timing
    uint8_t ExtendCalTime = 0;       // wait before calibrating
    uint8_t DemoMode = 0;            // run on demo signals
    uint8_t BrightGridRec = 0;       // the recorder's bright grid
    int32_t LptPortIndex = 1;        // parallel-port choice of the generator panel builds
    int32_t LptCustomAddress = 888;  // custom parallel-port address
};

}  // namespace vaskoria
