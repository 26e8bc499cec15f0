#pragma once
// What the DQ730 builds put into the master's windows: the circuit analyser's profile of the
// build, the DQ730's scope data file behind "Save DSO D&ata..." and "Open DSO Data...", the
// colour dialog's one default set and the DQ730's variants of the master's handlers. Made
// after the program's windows and kept while they live.

#include "generator/core/bode_tables.h"
#include "variants/dq730/core/dq730_data_loader.h"
#include "variants/dq730/core/dq730_handlers.h"

namespace vaskoria {

class ScopeCore;
struct ScopeWindows;

class Dq730Windows {
  public:
    Dq730Windows(ScopeCore& core, ScopeWindows& windows, const bode::BodeProfile& analyser);

    Dq730DataLoader& dataLoader() { return dataLoader_; }

  private:
    Dq730DataLoader dataLoader_;
    Dq730Handlers handlers_;
};

}  // namespace vaskoria
