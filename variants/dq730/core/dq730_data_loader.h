#pragma once
// The DQ730's "Save DSO D&ata..." and "Open DSO Data...": the capture on screen written with the
// DQ730's texts; a file read whole and parsed first, and only a valid parse applied: the file's
// time/div and ranges pressed and its samples replayed through Single, as one operation on the
// oscilloscope. A file that cannot be taken in full changes nothing.

#include <filesystem>
#include <string>

#include "engine/core/scope_data_loader.h"
#include "variants/dq730/core/dq730_data_file.h"

namespace vaskoria {

class ScopeCore;

class Dq730DataLoader final : public ScopeDataLoader {
  public:
    explicit Dq730DataLoader(ScopeCore& core);

    ScopeDataResult save(const std::filesystem::path& file) override;
    ScopeDataResult open(const std::filesystem::path& file, std::string& message) override;

  private:
    ScopeCore& core_;
};

}  // namespace vaskoria
