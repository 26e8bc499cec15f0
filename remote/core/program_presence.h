#pragma once
// Whether a program of the suite runs, asking it to close, and starting it: what the libraries
// need of the desktop. A running program is found by its window title through the rendezvous
// it serves (same user only). A program is started by absolute path from the install folder
// that the launcher records, else from the library's own folder: never through a shell, the
// search path or the current folder.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/program_start.h"
#include "platform/core/rendezvous.h"

namespace vaskoria {

// Where the launcher records its install folder: key "Value1" of section "Install" in
// "Vaskoria.ini" of the settings folder.
inline constexpr const char* kInstallRecordFile = "Vaskoria.ini";
inline constexpr const char* kInstallRecordSection = "Install";
inline constexpr const char* kInstallRecordKey = "Value1";

// The recorded install folder; empty when none is recorded or the record is not an absolute
// path of an existing folder.
std::filesystem::path recordedInstallFolder();

// The folder programs are started from: the recorded one, else `libraryFolder`.
std::filesystem::path installFolder(const std::filesystem::path& libraryFolder);

// The first of `names` that is an executable file in `folder` (absolute), if any.
std::optional<std::filesystem::path> findProgram(const std::filesystem::path& folder,
                                                 std::span<const std::string_view> names);

// The folder of the shared object (library or program) that holds `address`, absolute.
std::filesystem::path folderOfObjectAt(const void* address);

class ProgramPresence {
  public:
    virtual ~ProgramPresence() = default;
    virtual bool running(std::string_view title) = 0;
    // True when the close request reached the program.
    virtual bool askToClose(std::string_view title) = 0;
    // Starts the first of `names` found in the install folder; does not wait for it.
    virtual StartResult start(std::span<const std::string_view> names) = 0;
    // The turn of a starter of the program with `title` among processes (see StartLock): false
    // while another process holds it.
    virtual bool lockStarts(std::string_view title) = 0;
    virtual void unlockStarts() = 0;
};

class RendezvousPresence final : public ProgramPresence {
  public:
    explicit RendezvousPresence(std::filesystem::path libraryFolder)
        : libraryFolder_(std::move(libraryFolder)) {}

    bool running(std::string_view title) override;
    bool askToClose(std::string_view title) override;
    StartResult start(std::span<const std::string_view> names) override;
    bool lockStarts(std::string_view title) override;
    void unlockStarts() override;

  private:
    std::filesystem::path libraryFolder_;
    std::unique_ptr<StartLock> startLock_;
};

}  // namespace vaskoria
