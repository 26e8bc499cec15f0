#pragma once
// The oscilloscope's model state: one object per program, made of plain structs whose member
// initialisers are the documented defaults. The program's context owns it and passes it by
// reference; a test builds a fresh one. Each subsystem keeps its part in its own struct and
// header; this file only gathers them.

#include "engine/core/acquisition_panel_state.h"
#include "engine/core/acquisition_state.h"
#include "engine/core/calibration_state.h"
#include "engine/core/capture_state.h"
#include "engine/core/channel_state.h"
#include "engine/core/command_stream_state.h"
#include "engine/core/demo_state.h"
#include "engine/core/display_state.h"
#include "engine/core/equivalent_time.h"
#include "engine/core/front_panel_state.h"
#include "engine/core/instrument_links_state.h"
#include "engine/core/lifecycle_state.h"
#include "engine/core/program_folders.h"
#include "engine/core/screen_colors.h"
#include "engine/core/screen_draw_state.h"
#include "engine/core/settings_flags.h"
#include "engine/core/spectrum_state.h"
#include "engine/core/window_places.h"

namespace vaskoria {

struct ScopeState {
    LifecycleState lifecycle;
    SettingsFlags flags;
    ProgramFolders folders;
    AcquisitionPanelState panel;
    ChannelState channels;
    CalibrationState calibration;
    DisplayState display;
    ScreenColors colors;
    ScreenDrawState screen;
    WindowPlaces places;
    MenuChecks menu;
    GeneratorLinkState generator;
    CommandStreamState commandStream;
    RecorderLinkState recorder;
    SpectrumState spectrum;
    FrontPanelState frontPanel;
    EquivalentTimeState equivalentTime;
    CaptureState capture;
    DemoState demo;
    AcquisitionState acquisition;
};

}  // namespace vaskoria
