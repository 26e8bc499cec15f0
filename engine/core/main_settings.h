#pragma once
// The main settings file "Oskira.ini": every section and key the oscilloscope reads at
// creation and in the second start-up stage, and the write pass at close, in the file's
// fixed order. Values that later index tables are checked as they are read; a value out of
// range takes its default.

#include "engine/core/scope_state.h"
#include "platform/core/ini_file.h"

namespace vaskoria {

struct ModelProfile;

inline constexpr const char* kMainSettingsFile = "Oskira.ini";

// Every function reads or writes the model's sections under the profile's names
// ("Menu_7700"); the sections shared by every build keep their names.

// Creation reads: calibration, main window bounds, menu flags, persistence menu checks,
// hardware and colours (not the running flag).
void readCreationSettings(const IniFile& ini, ScopeState& state, const ModelProfile& profile);

// The running flag: reads [Status] Running into RunningAtStart (a copy holding the instance
// lock elsewhere counts as running), sets RunningFlag and writes Running = 1 at once.
// Returns whether the write reached the file.
bool markRunning(IniFile& ini, ScopeState& state, const ModelProfile& profile);

// Second-stage reads, one function per start-up step that uses them.
void readProbeSettings(const IniFile& ini, ScopeState& state, const ModelProfile& profile);
void readThresholdSettings(const IniFile& ini, ScopeState& state,
                           const ModelProfile& profile);  // and [ThresholdOptions]
void readBigScreenPlace(const IniFile& ini, ScopeState& state, const ModelProfile& profile);
void readPersistenceEdits(const IniFile& ini, ScopeState& state,
                          const ModelProfile& profile);  // Edit1, Edit2
void readPersistenceHighColor(const IniFile& ini, ScopeState& state, const ModelProfile& profile);
void readPersistenceDepths(const IniFile& ini, ScopeState& state,
                           const ModelProfile& profile);  // Duration, Duration2
void readBigScreenPanelPlace(const IniFile& ini, ScopeState& state, const ModelProfile& profile);
void readBigScreenVisible(const IniFile& ini, ScopeState& state, const ModelProfile& profile);
void readDialogPlaces(const IniFile& ini, ScopeState& state,
                      const ModelProfile& profile);  // annotation, parameters

// The write pass of the close. RunningFlag is cleared first unless another copy still holds
// the instance lock, and NoNote takes NoNoteSession. Keys that only the second start-up stage
// reads are left as they are when that stage has not run. Returns whether every write
// reached the file.
bool writeCloseSettings(IniFile& ini, ScopeState& state, const ModelProfile& profile);

}  // namespace vaskoria
