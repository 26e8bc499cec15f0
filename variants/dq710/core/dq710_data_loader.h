#pragma once
// The DQ710 builds' "Save DSO D&ata..." and "Open DSO Data...": the CH1 capture on screen in
// the builds' own file (dq710_data_file.h); a file read whole and parsed first, and only a
// valid parse applied: its time/div and range pressed and its samples replayed through Single
// without a device read, whatever the demo mode. A file that cannot be taken in full changes
// nothing.

#include <filesystem>
#include <string>

#include "engine/core/scope_data_loader.h"

namespace vaskoria {

class ScopeCore;

class Dq710DataLoader final : public ScopeDataLoader {
  public:
    explicit Dq710DataLoader(ScopeCore& core);

    ScopeDataResult save(const std::filesystem::path& file) override;
    ScopeDataResult open(const std::filesystem::path& file, std::string& message) override;

  private:
    ScopeCore& core_;
};

}  // namespace vaskoria
