#pragma once
// The help files that come with the instrument, in the folder "Info" of the program folder.
// A help file is opened by its absolute path with the desktop's viewer for its type; no shell
// and no search path are involved.

#include <QString>
#include <filesystem>
#include <functional>
#include <string_view>

class QWidget;

namespace vaskoria {

// Opens a file by absolute path in the desktop's viewer; true when the viewer was started.
using DocumentOpener = std::function<bool(const std::filesystem::path&)>;

// The desktop's viewer (QDesktopServices).
DocumentOpener desktopOpener();

// Opens `name` from `programDir`/"Info". Returns an empty text when the viewer was started,
// else a message for the user: the file missing (or not a plain file), or no viewer for it.
QString openHelpFile(const std::filesystem::path& programDir, std::string_view name,
                     const DocumentOpener& opener);

// The same, showing the message (if any) in a warning box over `parent`.
void openHelpFileOrWarn(QWidget* parent, const std::filesystem::path& programDir,
                        std::string_view name, const DocumentOpener& opener);

}  // namespace vaskoria
