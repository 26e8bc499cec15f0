/*
 * Finds, starts and closes the suite's programs for the remote libraries. start() takes the
 * recorded install folder or falls back to the library's own, looks there for the first runnable
 * name and launches it by full path. The running and close requests go by window title instead,
 * and the start lock lets callers take turns. Lookups that fail give empty results rather than
 * exceptions.
 */
#include "remote/core/program_presence.h"

#include <dlfcn.h>
#include <unistd.h>

#include <system_error>

#include "platform/core/folders.h"
#include "platform/core/ini_file.h"
#include "platform/core/rendezvous.h"

namespace vaskoria {

std::filesystem::path recordedInstallFolder() {
    const IniFile record(settingsDir() / kInstallRecordFile);
    const std::filesystem::path folder(
        record.readString(kInstallRecordSection, kInstallRecordKey, ""));
    // With an error code, is_directory answers false for an unreadable path instead of throwing.
    std::error_code ec;
    // A relative record would make the program depend on the caller's current folder.
    if (folder.empty() || !folder.is_absolute() || !std::filesystem::is_directory(folder, ec))
        return {};
    return folder;
}

std::filesystem::path installFolder(const std::filesystem::path& libraryFolder) {
    auto recorded = recordedInstallFolder();
    return recorded.empty() ? libraryFolder : recorded;
}

std::optional<std::filesystem::path> findProgram(const std::filesystem::path& folder,
                                                 std::span<const std::string_view> names) {
    // Also covers an empty folder, which is not absolute, so start() then reports that nothing was
    // found.
    if (!folder.is_absolute()) return std::nullopt;
    for (std::string_view name : names) {
        const auto program = folder / name;
        std::error_code ec;
        // Both tests are needed: a directory can pass the execute check, and a plain data file is
        // regular but not runnable. Order in names is the preference.
        if (std::filesystem::is_regular_file(program, ec) && ::access(program.c_str(), X_OK) == 0)
            return program;
    }
    return std::nullopt;
}

std::filesystem::path folderOfObjectAt(const void* address) {
    Dl_info info{};
    // dladdr returns 0 on failure, unlike most calls; an address outside every loaded object ends
    // here with an empty path.
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code ec;
    const auto file = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::filesystem::path() : file.parent_path();
}

bool RendezvousPresence::running(std::string_view title) {
    return findWindow(title);
}

bool RendezvousPresence::askToClose(std::string_view title) {
    // The qualifier reaches the free function; without it the member would be chosen and call
    // itself forever.
    return vaskoria::askToClose(title);
}

bool RendezvousPresence::lockStarts(std::string_view title) {
    if (!startLock_) startLock_ = std::make_unique<StartLock>(title);
    return startLock_->tryLock();
}

void RendezvousPresence::unlockStarts() {
    // Without an earlier lockStarts there is no lock object, and the call does nothing.
    if (startLock_) startLock_->unlock();
}

StartResult RendezvousPresence::start(std::span<const std::string_view> names) {
    const auto folder = installFolder(libraryFolder_);
    const auto program = findProgram(folder, names);
    if (!program) {
        std::string wanted;
        // Joins the candidates for the message: two names A and B read "A or B not found in" and
        // the folder.
        for (std::string_view name : names) {
            if (!wanted.empty()) wanted += " or ";
            wanted += name;
        }
        return {false, wanted + " not found in " +
                           (folder.empty() ? std::string("(no folder)") : folder.string())};
    }
    return startProgram(*program, {});
}

}  // namespace vaskoria
