/*
 * Works out the per-user folders from environment variables, each with a fallback, so that a
 * missing setting still gives a path. An empty path means "not set" between the helpers, and the
 * public functions test for it before trying the next source. The documents folder has the longest
 * chain: the environment, then the user-dirs.dirs file, then a fixed name under the home folder.
 */
#include "platform/core/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace vaskoria {

namespace {

std::filesystem::path fromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path path(value);
    // The XDG rules ignore relative paths.
    return path.is_absolute() ? path : std::filesystem::path{};
}

// The part of user-dirs.dirs that is read: the file is a few lines long.
constexpr std::size_t kUserDirsReadLimit = 64 * 1024;

std::filesystem::path documentsFromUserDirs(const std::filesystem::path& configHome) {
    std::ifstream in(configHome / "user-dirs.dirs", std::ios::binary);
    std::string text(kUserDirsReadLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the buffer to the bytes really read; a file that could not be opened gives empty text,
    // and so no folder.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return documentsFromUserDirsText(text, homeDir());
}

std::filesystem::path configHome() {
    auto dir = fromEnv("XDG_CONFIG_HOME");
    return dir.empty() ? homeDir() / ".config" : dir;
}

}  // namespace

std::filesystem::path documentsFromUserDirsText(std::string_view text,
                                                const std::filesystem::path& home) {
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // On a last line without a newline, end is npos, so the whole rest is dropped and the loop
        // ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.starts_with(key)) continue;
        std::string_view value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // A name with a NUL in it names no folder.
        if (value.find('\0') != std::string_view::npos) continue;
        if (value == "$HOME") return home;
        // With home /home/u, "$HOME/Docs" loses its first six characters and gives /home/u/Docs. A
        // value of any other relative form falls through, and the search goes on with the next
        // line.
        if (value.starts_with("$HOME/")) return home / value.substr(6);
        if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
    }
    return {};
}

std::filesystem::path homeDir() {
    if (auto home = fromEnv("HOME"); !home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return "/";
}

std::filesystem::path settingsDir() {
    if (auto dir = fromEnv("VASKORIA_CONFIG_DIR"); !dir.empty()) return dir;
    return configHome() / "Orvanta" / "Vaskoria";
}

std::filesystem::path localAppDataDir() {
    auto dir = fromEnv("XDG_DATA_HOME");
    return dir.empty() ? homeDir() / ".local" / "share" : dir;
}

std::filesystem::path documentsDir() {
    if (auto dir = fromEnv("XDG_DOCUMENTS_DIR"); !dir.empty()) return dir;
    if (auto dir = documentsFromUserDirs(configHome()); !dir.empty()) return dir;
    return homeDir() / "Documents";
}

std::filesystem::path programDir() {
    std::error_code ec;
    // The kernel's link names the running executable whatever the working directory is; that
    // directory is only the fallback.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

bool makeFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Asks for the folder's presence because create_directories also returns false when it already
    // existed.
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace vaskoria
