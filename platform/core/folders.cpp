#include "platform/core/folders.h"

#include <pwd.h>
#include <unistd.h>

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

// XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs.
std::filesystem::path documentsFromUserDirs(const std::filesystem::path& configHome) {
    std::ifstream in(configHome / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            return homeDir() / value.substr(std::min<size_t>(6, value.size()));
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

std::filesystem::path configHome() {
    auto dir = fromEnv("XDG_CONFIG_HOME");
    return dir.empty() ? homeDir() / ".config" : dir;
}

}  // namespace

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
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

bool makeFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

}  // namespace vaskoria
